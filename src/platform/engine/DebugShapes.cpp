/*
 * Collects a frame's debug shapes in flat buffers: segments, labels, and one string shared by the
 * text of the labels. A label refers to its text by offset and length, not by pointer, so it stays
 * right when the string reallocates; clear must therefore empty labels and text together.
 */
#include "platform/engine/DebugShapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

void DebugShapes::line(const Vec3& from, const Vec3& to, Color color) {
    segments_.push_back({from, to, color});
}

// Three circles, one in each axis plane: reads as a ball from any side.
void DebugShapes::sphere(const Vec3& center, float radius, Color color) {
    // With 12 segments a step is 30 degrees, and one sphere adds 36 segments.
    constexpr float kStep = 2.f * glm::pi<float>() / kSphereSegments;
    for (int axis = 0; axis < 3; ++axis) {
        auto at = [&](int i) {
            const float a = kStep * static_cast<float>(i);
            const float c = std::cos(a) * radius, s = std::sin(a) * radius;
            if (axis == 0) return center + Vec3{0, c, s};
            if (axis == 1) return center + Vec3{c, 0, s};
            return center + Vec3{c, s, 0};
        };
        for (int i = 0; i < kSphereSegments; ++i) segments_.push_back({at(i), at(i + 1), color});
    }
}

void DebugShapes::label(const Vec3& at, std::string_view text, Color color) {
    text = text.substr(0, std::min(text.size(), kMaxLabelLength));
    // The offset is the text size before the append: with "abc" stored, "de" gets begin 3 and
    // length 2.
    labels_.push_back({at, color, static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(text.size())});
    text_.append(text);
}

void DebugShapes::clear() {
    segments_.clear();
    labels_.clear();
    text_.clear();
}

}  // namespace engine
