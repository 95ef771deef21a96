/*
 * Runs a session's frames in a bare loop, one engine step between the session's two hooks, and
 * tells from the environment whether a display is named.
 */
#include <cstdlib>

#include "app/FrontEnd.h"
#include "app/Session.h"
#include "platform/engine/Engine.h"

namespace app {
namespace {

class HeadlessFrontEnd final : public FrontEnd {
  public:
    void run(Session& session) override {
        while (session.beforeFrame()) {
            session.engine().step();
            session.afterFrame();
        }
    }
};

}  // namespace

std::unique_ptr<FrontEnd> makeHeadlessFrontEnd() {
    return std::make_unique<HeadlessFrontEnd>();
}

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as unset.
    return (x && *x) || (wayland && *wayland);
}

}  // namespace app
