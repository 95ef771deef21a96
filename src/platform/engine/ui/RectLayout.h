#pragma once
// Placement of a UI object inside its parent's rectangle, in reference pixels of
// the canvas: anchors (0..1 of the parent), pivot (0..1 of itself), the offset of
// the pivot from the anchor point, and the size added to the anchored span.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x right, y up, from the bottom-left corner
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectLayout : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offsetFromAnchors{0, 0};
    Vec2 sizeBeyondAnchors{100, 100};

    void describe(FieldVisitor& v) override;

    // This rectangle inside `parent`.
    Rect resolve(const Rect& parent) const;
    // The rectangle in canvas reference pixels, through the parents' layouts up to the
    // canvas (whose rectangle is its reference resolution).
    Rect canvasRect() const;
};

}  // namespace engine
