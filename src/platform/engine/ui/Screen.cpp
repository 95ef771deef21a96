/*
 * Derives the usable area and the UI scales from the frame's size, insets and density.
 */
#include "platform/engine/ui/Screen.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kPhoneHeightUnits = 360;  // a landscape phone's height, the layout's design size
}

Rect Screen::safeArea() const {
    // Capping at one pixel short of the edge leaves room for the minimum size below.
    const float left = std::clamp(insets.left, 0.f, pixels.x - 1), top = std::clamp(insets.top, 0.f, pixels.y - 1);
    const float width = std::max(1.f, pixels.x - left - std::max(0.f, insets.right));
    const float height = std::max(1.f, pixels.y - top - std::max(0.f, insets.bottom));
    return {left, top, width, height};
}

float Screen::uiScale(float referenceHeight) const {
    const float height = safeArea().height;
    const float fitting = referenceHeight > 0 ? height / referenceHeight : 1.f;
    if (dotsPerInch <= 0) return fitting;
    // For example, 1080 pixels over 720 reference pixels fit at 1.5, but 400 dots per inch give
    // 1.25, which wins.
    return std::min(fitting, dotsPerInch / kReferencePixelsPerInch);
}

float Screen::pixelsPerUnit() const {
    if (dotsPerInch > 0) return dotsPerInch / kUnitsPerInch;
    return safeArea().height / kPhoneHeightUnits;
}

}  // namespace engine
