// Scene fields and the small rules of the UI widgets.
#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/WidgetGroup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

namespace engine {

// The strings are the names the visitor sees, independent of the members: renaming a member needs
// no change here, but changing a string changes the field's name for every visitor.
void RectLayout::describe(FieldVisitor& v) {
    v.field("anchorMin", anchorMin);
    v.field("anchorMax", anchorMax);
    v.field("pivot", pivot);
    v.field("offsetFromAnchors", offsetFromAnchors);
    v.field("sizeBeyondAnchors", sizeBeyondAnchors);
}

// Anchors at (1, 0), pivot (1, 0), offset (-20, 20) and size (200, 80) in a 1280 by 720 parent
// give {1060, 20, 200, 80}, a box 20 in from the bottom-right corner. With anchors 0 to 1 the size
// is added to the parent's: -40 leaves a width of 1240.
Rect RectLayout::resolve(const Rect& parent) const {
    const float left = parent.x + parent.width * anchorMin.x;
    const float right = parent.x + parent.width * anchorMax.x;
    const float bottom = parent.y + parent.height * anchorMin.y;
    const float top = parent.y + parent.height * anchorMax.y;
    const float width = right - left + sizeBeyondAnchors.x;
    const float height = top - bottom + sizeBeyondAnchors.y;
    // The anchor point the pivot sits on, inside the anchored span.
    const float ax = left + (right - left) * pivot.x + offsetFromAnchors.x;
    const float ay = bottom + (top - bottom) * pivot.y + offsetFromAnchors.y;
    return {ax - width * pivot.x, ay - height * pivot.y, width, height};
}

// Works from the reference size, not from the live frame UiWalker uses, so on a screen of another
// shape the two can give different rectangles for one object.
Rect RectLayout::canvasRect() const {
    const SceneObject* parent = object().parent();
    // Stays in use when the object has no parent, or when the parent has no layout and no canvas
    // is found from it.
    Rect parentRect{0, 0, 1280, 720};
    // A canvas is the root of the coordinates, so a layout on the same object is not applied.
    if (const Canvas* canvas = object().getComponent<Canvas>()) {
        return {0, 0, canvas->referenceSize.x, canvas->referenceSize.y};
    }
    if (parent) {
        if (const RectLayout* layout = parent->getComponent<RectLayout>())
            parentRect = layout->canvasRect();
        else if (const Canvas* canvas = parent->findInAncestry<Canvas>())
            parentRect = {0, 0, canvas->referenceSize.x, canvas->referenceSize.y};
    }
    return resolve(parentRect);
}

// UiWalker reads its canvases from this roster, so a root canvas that has left it is neither drawn
// nor hit. Joining and leaving must use the same rosterPlace_.
void Canvas::onEnable() {
    Roster<Canvas>::join(*this, rosterPlace_);
}
void Canvas::onDisable() {
    Roster<Canvas>::leave(*this, rosterPlace_);
}

void Canvas::describe(FieldVisitor& v) {
    v.field("referenceSize", referenceSize);
    v.field("drawOrder", drawOrder);
    v.field("wholeScreen", wholeScreen);
}

void WidgetGroup::describe(FieldVisitor& v) {
    v.field("alpha", alpha);
    v.field("interactable", interactable);
    v.field("catchesPresses", catchesPresses);
}

// The same product the walk builds on its way down, found here from the object upwards for a
// caller that has no walk. A disabled group counts as absent, and one alpha of 0 makes the result
// 0.
float WidgetGroup::effectiveAlpha(const SceneObject& object) {
    float a = 1;
    for (const SceneObject* o = &object; o; o = o->parent())
        if (const WidgetGroup* g = o->getComponent<WidgetGroup>(); g && g->enabled()) a *= g->alpha;
    return a;
}

void Image::describe(FieldVisitor& v) {
    v.field("color", color);
    v.field("type", type);
    v.field("fillMethod", fillMethod);
    v.field("fillAmount", fillAmount);
    v.field("cornerRadius", cornerRadius);
    v.field("clearRadius", clearRadius);
    v.field("rimSoftness", rimSoftness);
    v.field("catchesPresses", catchesPresses);
}

void Text::describe(FieldVisitor& v) {
    v.field("text", text);
    v.field("fontSize", fontSize);
    v.field("color", color);
    v.field("alignment", alignment);
    v.field("bold", bold);
}

void Button::describe(FieldVisitor& v) {
    v.field("interactable", interactable);
    v.field("onClick", onClick);
    v.field("normalColor", normalColor);
    v.field("pressedColor", pressedColor);
    v.field("disabledColor", disabledColor);
}

// Any enabled group above can veto the press, so a HUD hidden by alpha 0 has no live buttons. A
// group's catchesPresses is not asked: it matters to where a pointer lands, not to a press made
// directly.
bool Button::canBePressed() const {
    if (!interactable || !isInPlay()) return false;
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (const WidgetGroup* g = o->getComponent<WidgetGroup>(); g && g->enabled())
            if (!g->interactable || g->alpha <= 0.f) return false;
    return true;
}

bool Button::press() {
    // Checked here too, since press() can be called without going through the event system.
    if (!canBePressed()) return false;
    if (isAttached()) pressedAt_ = engine().clock().unscaledNow();
    // Copy: a handler may change this button's bindings or destroy it.
    const std::vector<ButtonBinding> bindings = onClick;
    Log* log = isAttached() ? &engine().log() : nullptr;
    for (const auto& binding : bindings) {
        // Resolved inside the loop, so a later binding sees what earlier handlers changed.
        SceneObject* target = binding.target.get();
        const ComponentType* type = isAttached() ? engine().components().find(binding.component) : nullptr;
        const BindableOperation* op = type ? type->findOperation(binding.operation) : nullptr;
        Component* component = nullptr;
        // The named target is ignored in this mode, even if one is set.
        if (type && binding.targetByType && isAttached())
            component = firstActiveComponent(engine(), *type);
        else if (type && target)
            component = type->findOn(*target);
        // A binding that cannot be resolved is logged and skipped, and those after it still run.
        if (!component || !op) {
            if (log) {
                // Names the first thing missing. An unregistered component type shows up as
                // "component" when the target exists, because no type means no component was
                // looked for.
                const std::string missing = binding.targetByType
                                                ? (component ? "operation" : "active " + binding.component)
                                            : !target    ? "target object"
                                            : !component ? "component"
                                                         : "operation";
                log->write("button '" + object().path() + "': binding " + binding.component + "." +
                           binding.operation + " has no " + missing);
            }
            continue;
        }
        // The argument is passed whether or not hasArgument is set; it is 0 unless the binding
        // gives one.
        op->invoke(*component, binding.argument);
    }
    // True means the press was accepted, even with no bindings or with some skipped.
    return true;
}

void Slider::describe(FieldVisitor& v) {
    v.field("minValue", minValue);
    v.field("maxValue", maxValue);
    // The visitor gets the field itself, so a value it writes does not pass through the clamp in
    // setValue().
    v.field("value", value);
    v.field("wholeNumbers", wholeNumbers);
    v.field("interactable", interactable);
    v.field("fillColor", fillColor);
    v.field("backgroundColor", backgroundColor);
}

void Slider::setValue(float v) {
    // Ordered first because std::clamp is undefined when the low bound is above the high one, and
    // a slider may run from 10 down to 0.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    value = v;
}

float Slider::normalizedValue() const {
    // An empty range gives 0 instead of dividing by zero. A reversed one works: from 10 to 0, a
    // value of 2 gives -8 / -10 = 0.8. The clamp covers a value assigned directly to the field.
    return maxValue == minValue ? 0.f : std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

// Rounding in setValue() can shift the result: on a whole-number slider from 0 to 5, 0.5 becomes
// 2.5, is stored as 3 and reads back as 0.6.
void Slider::setNormalizedValue(float t) {
    setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f));
}

// Button bindings look component types up by registered name, so a name changed here must change
// in the bindings that use it.
void registerUiComponents(ComponentRegistry& r) {
    r.add<RectLayout>("RectLayout");
    r.add<Canvas>("Canvas");
    r.add<WidgetGroup>("WidgetGroup");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Slider>("Slider");
}

}  // namespace engine
