/*
 * Builds widget trees in code, each helper returning a reference to what it added so that a test
 * can adjust it further. canvas() makes a root, child() hangs objects below it, and place() gives
 * them their rectangle; label() and button() are put together from these.
 */
#pragma once
// A UI kit for tests: widgets placed the way a scene file would place them.
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/WidgetGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

namespace engine::testing {

inline SceneObject& child(SceneObject& parent, const std::string& name) {
    auto o = std::make_shared<SceneObject>(name);
    // Taken before the move, which leaves `o` null; from then on the parent holds the object.
    SceneObject& ref = *o;
    parent.addChild(std::move(o));
    return ref;
}

inline RectLayout& place(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size,
                         Vec2 pivot = {0.5f, 0.5f}) {
    auto& r = o.addComponent<RectLayout>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.offsetFromAnchors = position;
    r.sizeBeyondAnchors = size;
    r.pivot = pivot;
    return r;
}

inline SceneObject& canvas(Scene& scene, const std::string& name, int drawOrder = 0) {
    SceneObject& o = scene.createRoot(name);
    o.addComponent<Canvas>().drawOrder = drawOrder;
    return o;
}

inline Image& image(SceneObject& o, Color color, float cornerRadius = 0) {
    auto& i = o.addComponent<Image>();
    i.color = color;
    i.cornerRadius = cornerRadius;
    return i;
}

inline Text& label(SceneObject& parent, const std::string& text, float size, bool bold = false) {
    SceneObject& o = child(parent, "Text");
    // Anchors at opposite corners with no extra size stretch the text over its whole parent.
    place(o, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& t = o.addComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.bold = bold;
    return t;
}

// A button of `size` at `position` from the centre of `parent`, with a label.
inline Button& button(SceneObject& parent, const std::string& name, const std::string& text, Vec2 position,
                      Vec2 size, Color color = {0.2f, 0.55f, 0.9f, 1}) {
    SceneObject& o = child(parent, name);
    // Both anchors are the same point, so nothing comes from the parent's size and `size` is the
    // whole size.
    place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    image(o, color);
    auto& b = o.addComponent<Button>();
    // Goes under the button's own object, so the text covers the button and moves with it.
    label(o, text, 26, true);
    return b;
}

}  // namespace engine::testing
