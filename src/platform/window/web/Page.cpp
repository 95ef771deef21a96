#include "platform/window/web/Page.h"

#include <emscripten/emscripten.h>

#include <string>
#include <utility>

// The page's side, in its own language (kept as written: the formatter reads it as C++).
// clang-format off
EM_JS(void, pageStoreSaves, (), {
    if (Module["storeSaves"]) Module["storeSaves"]();
});

EM_JS(void, pageShowMessage, (const char* text), {
    if (Module["showMessage"]) Module["showMessage"](UTF8ToString(text));
});

EM_JS(void, pageFirstFrameShown, (), {
    if (Module["firstFrameShown"]) Module["firstFrameShown"]();
});

EM_JS(void, pageWatchHidden, (), {
    const hidden = () => Module["_window_page_hidden"]();
    document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "hidden") hidden();
    });
    // Closing or reloading the tab: the last chance to store the save.
    window.addEventListener("pagehide", hidden);
});
// clang-format on

namespace window::page {

namespace {

struct FrameLoop {
    std::function<bool()> frame;
    std::function<void()> ended;
    bool shown = false;
};

FrameLoop& frameLoop() {
    static FrameLoop loop;
    return loop;
}

std::function<void()>& hiddenHandler() {
    static std::function<void()> handler;
    return handler;
}

void oneFrame() {
    FrameLoop& loop = frameLoop();
    if (!loop.frame()) {
        emscripten_cancel_main_loop();
        if (loop.ended) std::exchange(loop.ended, nullptr)();
        return;
    }
    if (!std::exchange(loop.shown, true)) pageFirstFrameShown();
}

}  // namespace

void runFrames(std::function<bool()> frame, std::function<void()> ended) {
    frameLoop() = {std::move(frame), std::move(ended)};
    // 0 frames a second: the browser's frame callback, at the display's own rate. Not an endless
    // loop: the caller returns to the browser and the frames come after.
    emscripten_set_main_loop(oneFrame, 0, false);
}

void storeSaves() {
    pageStoreSaves();
}

void onHidden(std::function<void()> hidden) {
    const bool watching = static_cast<bool>(hiddenHandler());
    hiddenHandler() = std::move(hidden);
    if (!watching) pageWatchHidden();
}

void showMessage(std::string_view message) {
    pageShowMessage(std::string(message).c_str());
}

}  // namespace window::page

// Called by the page's script.
extern "C" EMSCRIPTEN_KEEPALIVE void window_page_hidden() {
    if (auto& hidden = window::page::hiddenHandler()) hidden();
}
