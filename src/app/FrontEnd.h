#pragma once
// The front end owns the frame loop: headless steps fixed frames as fast as it can;
// the windowed one (when this build has it) also shows the frames and feeds input.
//
//   while (session.beforeFrame()) { session.engine().step(); session.afterFrame(); }
#include <memory>

#include "app/CommandLine.h"

namespace engine {
class Engine;
}

namespace app {

class Session;

class FrontEnd {
  public:
    virtual ~FrontEnd() = default;
    virtual void run(Session& session) = 0;
};

std::unique_ptr<FrontEnd> makeHeadlessFrontEnd();

// The window, when this build has one and it could be opened on the display;
// nullptr otherwise (the run then goes on headless).
std::unique_ptr<FrontEnd> makeWindowedFrontEnd(engine::Engine& engine, const RunOptions& options);

// Headless runs that take a --screenshot draw offscreen; nullptr when no GL
// context can be had (the run then goes on headless and says why).
std::unique_ptr<FrontEnd> makeOffscreenFrontEnd(engine::Engine& engine, const RunOptions& options);

// Whether there is a display to open a window on.
bool hasDisplay();

}  // namespace app
