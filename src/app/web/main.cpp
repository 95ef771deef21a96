// The game in a browser's page. The page's script hands over the command line (OpenGL ES, which
// WebGL 2 is; the save in the browser's storage; the assets package); the frames come from the
// browser's frame callback; the save is stored in the browser's storage after each write and whenever the
// page is hidden, so a closed tab or a killed browser loses no more than a killed game on the
// desktop.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/console/ConsoleLine.h"
#include "platform/window/web/Page.h"

namespace {

std::unique_ptr<app::GameRun>& gameRun() {
    static std::unique_ptr<app::GameRun> run;
    return run;
}

}  // namespace

// The debug console's commands, for the page's script (and the browser test driving it): what
// the console would show for `line`. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* deathmode_console(const char* line) {
    static std::string shown;
    shown = gameRun() ? engine::runConsoleLine(gameRun()->engine(), line) : "the game is not running";
    return shown.c_str();
}

// The top of the heap, which only rises: the most memory the game has held so far, for the
// page's budget (tests/web/measure.mjs).
extern "C" EMSCRIPTEN_KEEPALIVE std::size_t deathmode_heap_peak() {
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

int main(int argc, char** argv) {
    const std::vector<const char*> args(argv + 1, argv + argc);
    int status = 0;
    // The UI's font is packed with the assets (cmake/Web.cmake puts it in /fonts).
    const app::RunTarget target{
        .threads = false,
        .savesWritten = &window::page::storeSaves,
        .fontFiles = render::FontFiles{"/fonts/DejaVuSans.ttf", "/fonts/DejaVuSans-Bold.ttf"}};
    gameRun() = app::GameRun::start(args, std::cout, std::cerr, nullptr, target, status);
    if (!gameRun()) {
        window::page::showMessage("The game could not start (status " + std::to_string(status) +
                                  "); the browser's console says why.");
        return status;
    }
    // The browser may end a hidden page without another frame: what is waiting is saved now.
    window::page::onHidden([] { gameRun()->engine().prefs().commitNow(); });
    window::page::runFrames(
        [] { return gameRun()->frame(); },
        [] {
            const int ended = gameRun()->finish();
            gameRun().reset();
            window::page::showMessage(ended == 0 ? "The game has ended. Reload the page to play again."
                                                 : "The game stopped with an error; the browser's "
                                                   "console says why. Reload the page to play again.");
        });
    return 0;
}
