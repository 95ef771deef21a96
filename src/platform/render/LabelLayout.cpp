#include "platform/render/LabelLayout.h"

#include <algorithm>

namespace render {

namespace {

bool overlaps(const engine::Rect& a, const engine::Rect& b, float gap) {
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

// What `box` would cover first: a rectangle to keep clear, or a label placed before it.
const engine::Rect* firstInTheWay(const engine::Rect& box, std::span<const LabelPlace> placed,
                                  std::span<const engine::Rect> keepClear, float gap) {
    for (const engine::Rect& r : keepClear)
        if (overlaps(box, r, gap)) return &r;
    for (const LabelPlace& p : placed)
        if (p.shown && overlaps(box, p.box, gap)) return &p.box;
    return nullptr;
}

// Slides `box` up (direction -1) or down (+1) past whatever it meets until it is free; false when
// it leaves the window first. Each step passes one rectangle for good, so the walk is bounded.
bool slide(engine::Rect& box, float direction, std::span<const LabelPlace> placed,
           std::span<const engine::Rect> keepClear, engine::Vec2 window, float gap) {
    const std::size_t steps = placed.size() + keepClear.size() + 1;
    for (std::size_t i = 0; i < steps; ++i) {
        if (box.y < 0 || box.y + box.height > window.y) return false;
        const engine::Rect* in = firstInTheWay(box, placed, keepClear, gap);
        if (!in) return true;
        box.y = direction < 0 ? in->y - gap - box.height : in->y + in->height + gap;
    }
    return false;
}

}  // namespace

void placeLabels(std::span<LabelPlace> labels, std::span<const engine::Rect> keepClear, engine::Vec2 window,
                 float gap) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        LabelPlace& label = labels[i];
        const std::span<const LabelPlace> placed = labels.first(i);
        engine::Rect& box = label.box;
        label.shown = false;
        if (box.width > window.x || box.height > window.y) continue;
        // Inside the window first: a soldier near an edge keeps his label on the screen.
        box.x = std::clamp(box.x, 0.f, window.x - box.width);
        box.y = std::clamp(box.y, 0.f, window.y - box.height);
        engine::Rect up = box;
        if (slide(up, -1, placed, keepClear, window, gap)) {
            box = up;
            label.shown = true;
            continue;
        }
        engine::Rect down = box;
        if (slide(down, 1, placed, keepClear, window, gap)) {
            box = down;
            label.shown = true;
        }
    }
}

}  // namespace render
