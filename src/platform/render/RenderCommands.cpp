/*
 * Registers two console commands whose handlers capture nothing: they reach the drawing through
 * the engine in the console context, so one registration holds no renderer state.
 */
#include "platform/render/RenderCommands.h"

#include "platform/engine/Engine.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/render/Drawing.h"

namespace render {

void registerRenderConsoleCommands(engine::ConsoleCommands& commands) {
    commands.add({"screenshot",
                  {{"FILE", engine::ArgKind::Word}},
                  "writes the current frame as a PNG file (offscreen when there is no window)",
                  [](engine::ConsoleContext& c, const engine::ConsoleArgs& a) {
                      std::string error;
                      // Either step can fail, and both report through `error`; only the message
                      // from ensure gets the command's name put in front here.
                      Drawing* drawing = Drawing::ensure(c.engine, error);
                      if (!drawing) return engine::CommandOutcome::failed("screenshot: " + error);
                      if (!drawing->screenshot(c.engine, a[0].text, error))
                          return engine::CommandOutcome::failed(error);
                      return engine::CommandOutcome::done();
                  }});
    commands.add({"show-fps",
                  {},
                  "shows or hides the frame time, draw calls and triangles over the frame",
                  [](engine::ConsoleContext& c, const engine::ConsoleArgs&) {
                      // The new state is the opposite of what Drawing reports now, so the command
                      // takes no argument and stays right if something else changed the setting.
                      const bool on = !Drawing::showsFrameStats(c.engine);
                      Drawing::setShowFrameStats(c.engine, on);
                      c.print(on ? "show-fps: on" : "show-fps: off");
                      return engine::CommandOutcome::done();
                  }});
}

}  // namespace render
