#pragma once
// The screen the UI is laid out on: the frame's size in pixels, how dense its pixels
// are, and its safe area, the part of a phone's screen that no camera cut-out, rounded
// corner or gesture bar covers. The UI, the touch controls and the ads keep to the safe
// area; backdrops that span a whole canvas still reach the screen's edges, and a
// whole-screen canvas (Canvas.h) is laid out on all of it.
//
// Sizes. A canvas's reference pixels are laid out for a landscape phone: 720 of them
// are a screen 2.25 inches (360 density-independent units) high, so a reference pixel
// is 1/320 inch. With a known density the UI keeps that physical size, so a button is
// as big under the thumb on every phone, and a taller screen gets more room; it never
// grows past what fits the safe area's height. With no density known (a desktop
// window) the UI scales with the safe area's height.
#include "platform/engine/Math.h"
#include "platform/engine/ui/RectLayout.h"

namespace engine {

// Pixels of the frame's edges that the safe area leaves out.
struct ScreenInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const ScreenInsets&, const ScreenInsets&) = default;
};

struct Screen {
    static constexpr float kReferencePixelsPerInch = 320;
    static constexpr float kUnitsPerInch = 160;  // density-independent units (the ads' sizes)

    Vec2 pixels{1280, 720};
    float dotsPerInch = 0;  // pixels per inch; 0: not known
    ScreenInsets insets;

    // The safe area in pixels, origin top-left, y down; at least a pixel each way.
    Rect safeArea() const;
    // Pixels per reference pixel of a layout `referenceHeight` reference pixels high.
    float uiScale(float referenceHeight) const;
    // Pixels per density-independent unit: from the density, else the safe area's height
    // taken as a phone's 360 units.
    float pixelsPerUnit() const;
};

}  // namespace engine
