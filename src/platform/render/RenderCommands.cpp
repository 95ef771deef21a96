#include "platform/render/RenderCommands.h"

#include "platform/engine/Engine.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/render/Drawing.h"

namespace render {

void registerRenderConsoleCommands() {
    engine::ConsoleCommands::global().add(
        {"screenshot",
         {{"FILE", engine::ArgKind::Word}},
         "writes the current frame as a PNG file (offscreen when there is no window)",
         [](engine::ConsoleContext& c, const engine::ConsoleArgs& a) {
             std::string error;
             Drawing* drawing = Drawing::ensure(c.engine, error);
             if (!drawing) return engine::CommandOutcome::failed("screenshot: " + error);
             if (!drawing->screenshot(c.engine, a[0].text, error))
                 return engine::CommandOutcome::failed(error);
             return engine::CommandOutcome::done();
         }});
}

}  // namespace render
