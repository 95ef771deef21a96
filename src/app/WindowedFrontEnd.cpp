// The window: the render layer's front end driving the session's frames, with
// the debug console on the scenario commands and sound on the device. Also the
// offscreen front end of headless runs that take a --screenshot.
#include <string>

#include "app/FrontEnd.h"
#include "app/Session.h"
#include "platform/engine/Engine.h"
#include "platform/render/ConsoleBridge.h"
#include "platform/render/FrontEnd.h"
#include "platform/render/SdlAudioOutput.h"

namespace app {
namespace {

// Writes the --screenshot picture once the run has gone --at seconds (real time
// in a window, fixed frames headless); true when it is done and the run ends.
class ScreenshotWhenDue {
  public:
    explicit ScreenshotWhenDue(const RunOptions& options) : options_(options) {}
    bool check(Session& session, render::FrontEnd& front) {
        if (!options_.screenshot || session.engine().clock().unscaledNow() + 1e-9 < options_.screenshotAt)
            return false;
        std::string error;
        if (!front.screenshot(options_.screenshot->string(), error)) session.fail("deathmode: " + error);
        session.engine().app().quit();
        return true;
    }

  private:
    const RunOptions& options_;
};

class WindowedFrontEnd final : public FrontEnd {
  public:
    WindowedFrontEnd(std::unique_ptr<render::FrontEnd> window, const RunOptions& options)
        : window_(std::move(window)), screenshot_(options) {}
    void run(Session& session) override {
        window_->run({.beforeFrame = [&] { return session.beforeFrame(); },
                      .afterFrame =
                          [&] {
                              session.afterFrame();
                              screenshot_.check(session, *window_);
                          }});
    }

  private:
    std::unique_ptr<render::FrontEnd> window_;
    ScreenshotWhenDue screenshot_;
};

class OffscreenFrontEnd final : public FrontEnd {
  public:
    OffscreenFrontEnd(render::FrontEnd& front, const RunOptions& options)
        : front_(front), screenshot_(options) {}
    void run(Session& session) override {
        while (session.beforeFrame()) {
            session.engine().step();
            session.afterFrame();
            screenshot_.check(session, front_);
        }
    }

  private:
    render::FrontEnd& front_;  // kept by the engine
    ScreenshotWhenDue screenshot_;
};

}  // namespace

std::unique_ptr<FrontEnd> makeWindowedFrontEnd(engine::Engine& engine, const RunOptions& options) {
    std::string error;
    auto window = render::FrontEnd::openWindow(engine, {}, error);
    if (!window) {
        engine.log().write("no window (" + error + "): running headless");
        return nullptr;
    }
    window->setConsoleRunner(
        [&engine](std::string_view line) { return render::runConsoleLine(engine, line); });
    render::installDeviceSound(engine);
    return std::make_unique<WindowedFrontEnd>(std::move(window), options);
}

std::unique_ptr<FrontEnd> makeOffscreenFrontEnd(engine::Engine& engine, const RunOptions& options) {
    std::string error;
    render::FrontEnd* front = render::FrontEnd::ensure(engine, error);
    if (!front) {
        engine.log().write("no offscreen drawing for --screenshot (" + error + ")");
        return nullptr;
    }
    return std::make_unique<OffscreenFrontEnd>(*front, options);
}

}  // namespace app
