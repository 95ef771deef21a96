/*
 * Computes where each canvas and element lies, for drawing and hit-testing alike. A walk first
 * gathers the root canvases with their frames, then goes down the tree, where childRect() places
 * each child in its parent and applyGroup() narrows what was inherited. Elements point to frames
 * inside canvases_, so they last until the same walker's next walk, and a callback must not start
 * one.
 */
#include "platform/engine/ui/UiLayout.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/WidgetGroup.h"
#include "platform/engine/ui/EventSystem.h"

namespace engine {

// With an area at x 100, 720 high from y 0, and scale 1.5, pixel (250, 570) becomes (100, 100).
Vec2 CanvasFrame::toCanvas(Vec2 windowPixel) const {
    return {(windowPixel.x - area.x) / scale, (area.y + area.height - windowPixel.y) / scale};
}

Rect CanvasFrame::toWindow(const Rect& r) const {
    return {area.x + r.x * scale, area.y + area.height - (r.y + r.height) * scale, r.width * scale,
            r.height * scale};
}

CanvasFrame canvasFrame(const Canvas& canvas, const Screen& screen) {
    CanvasFrame frame;
    frame.area = canvas.wholeScreen ? Rect{0, 0, screen.pixels.x, screen.pixels.y} : screen.safeArea();
    frame.scale = screen.uiScale(canvas.referenceSize.y);
    // Written as a negation so that NaN is caught as well as zero; the scale is a divisor below.
    if (!(frame.scale > 0)) frame.scale = 1;
    // The reference width plays no part: an area of 2160 by 1080 at scale 1.5 gives a canvas of
    // 1440 by 720.
    frame.rect = {0, 0, frame.area.width / frame.scale, frame.area.height / frame.scale};
    frame.window = screen.pixels;
    return frame;
}

Rect UiElement::windowRect() const {
    // An exact comparison: an element even slightly smaller than the canvas is placed by the safe
    // area instead.
    if (rect == frame->rect) return {0, 0, frame->window.x, frame->window.y};
    return frame->toWindow(rect);
}

void UiWalker::collectCanvases(const Engine& engine, Vec2 window) {
    Screen screen = engine.eventSystem().screen();
    screen.pixels = window;
    canvases_.clear();
    for (const Canvas* canvas : Roster<Canvas>::members(engine)) {
        // A canvas inside another is drawn as part of the outer one.
        const SceneObject* parent = canvas->object().parent();
        if (parent && parent->findInAncestry<Canvas>()) continue;
        canvases_.push_back(
            {&canvas->object(), canvas->drawOrder, canvas->attachOrder(), canvasFrame(*canvas, screen)});
    }
    // Equal draw orders keep the scene's order, as a search of the scene found them.
    std::sort(canvases_.begin(), canvases_.end(), [](const RootCanvas& a, const RootCanvas& b) {
        // std::sort is not stable, so the attach order has to break ties.
        return a.drawOrder != b.drawOrder ? a.drawOrder < b.drawOrder : a.attached < b.attached;
    });
}

void UiWalker::applyGroup(const SceneObject& object, UiElement& element) {
    const WidgetGroup* group = object.getComponent<WidgetGroup>();
    if (!group || !group->enabled()) return;
    // The element arrives with its parent's values, so groups add up: 0.5 above and 0.5 here give
    // 0.25. A switch turned off above cannot be turned on again below.
    element.alpha *= group->alpha;
    element.interactable = element.interactable && group->interactable;
    element.catchesPresses = element.catchesPresses && group->catchesPresses;
}

Rect UiWalker::childRect(const SceneObject& child, const Rect& parent) {
    const RectLayout* layout = child.getComponent<RectLayout>();
    // Without a layout the child takes the parent's whole rectangle, so directly under a canvas it
    // counts as a backdrop in windowRect().
    return layout ? layout->resolve(parent) : parent;
}

}  // namespace engine
