// What the page's canvas learns from the browser around it.
#include <emscripten/emscripten.h>

#include "platform/window/Window.h"

// The safe-area insets (left, top, right, bottom) in CSS pixels, which the page reads from the
// CSS env() values whenever the window's size changes (the phone turned, the address bar came
// or went).
// clang-format off
EM_JS(void, readSafeAreaInsets, (float* out), {
    const insets = (Module["safeAreaInsets"] && Module["safeAreaInsets"]()) || [ 0, 0, 0, 0 ];
    for (let i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = insets[i] || 0;
});
// clang-format on

namespace window {

bool Window::displayPresent() {
    return true;  // the page's canvas
}

std::optional<engine::ScreenInsets> Window::safeAreaInsets() const {
    float css[4];
    readSafeAreaInsets(css);
    int cssWidth = 0, cssHeight = 0, width = 0, height = 0;
    windowSize(cssWidth, cssHeight);
    drawableSize(width, height);
    const float x = cssWidth > 0 ? float(width) / float(cssWidth) : 1.f;
    const float y = cssHeight > 0 ? float(height) / float(cssHeight) : 1.f;
    return engine::ScreenInsets{css[0] * x, css[1] * y, css[2] * x, css[3] * y};
}

}  // namespace window
