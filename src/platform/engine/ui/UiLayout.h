#pragma once
// Where the UI sits in a window. A canvas fills the screen's safe area (Screen.h)
// and takes its aspect, so anchors stretch with the safe area while sizes in
// reference pixels scale by the screen's UI scale: the safe area's height over
// the reference height, or the physical size where the density is known.
//
// The walk visits every active object of every active root canvas in draw
// order: canvases by sorting order (stable), then parents before children in
// scene order. Drawing and pointer hit-testing use the same walk, so what is
// seen is what is pressed.
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/Screen.h"

namespace engine {

class Canvas;
class Engine;

struct CanvasFrame {
    Rect rect;        // the canvas in reference pixels, origin bottom-left
    float scale = 1;  // window pixels per reference pixel
    Vec2 window{0, 0};
    Rect area;        // where the canvas lies in the window, pixels, origin top-left: the safe
                      // area, or the whole window for a whole-screen canvas

    // Window pixels (origin top-left, y down) to reference pixels (origin bottom-left, y up).
    Vec2 toCanvas(Vec2 windowPixel) const;
    // A rectangle in reference pixels to window pixels (origin top-left, y down).
    Rect toWindow(const Rect& canvasRect) const;
};

CanvasFrame canvasFrame(const Canvas& canvas, const Screen& screen);

struct UiElement {
    SceneObject* object = nullptr;
    Rect rect;                 // reference pixels of its canvas
    float alpha = 1;           // product of the widget groups on it and above
    bool interactable = true;  // no widget group on it or above forbids input
    bool catchesPresses = true;
    const CanvasFrame* frame = nullptr;

    // Where it is drawn and pressed, window pixels: an element spanning its whole canvas is
    // a backdrop and reaches the window's edges, past the safe area; any other keeps to it.
    Rect windowRect() const;
};

class UiWalker {
  public:
    // Calls f(const UiElement&) for each element in draw order; `window` is the
    // window size in pixels, on the engine's screen (density, safe area).
    template <class F>
    void walk(const Engine& engine, Vec2 window, F&& f) {
        collectCanvases(engine, window);
        for (std::size_t i = 0; i < canvases_.size(); ++i) {
            UiElement root;
            root.object = canvases_[i].object;
            root.rect = canvases_[i].frame.rect;
            root.frame = &canvases_[i].frame;
            visit(root, f);
        }
    }

  private:
    struct RootCanvas {
        SceneObject* object;
        int drawOrder;
        std::uint64_t attached;
        CanvasFrame frame;
    };
    void collectCanvases(const Engine& engine, Vec2 window);
    static void applyGroup(const SceneObject& object, UiElement& element);

    template <class F>
    void visit(UiElement element, F& f) {
        applyGroup(*element.object, element);
        f(static_cast<const UiElement&>(element));
        const auto& children = element.object->children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            SceneObject* child = children[i].get();
            if (!child->activeInScene()) continue;
            UiElement next = element;
            next.object = child;
            next.rect = childRect(*child, element.rect);
            visit(next, f);
        }
    }
    static Rect childRect(const SceneObject& child, const Rect& parent);

    std::vector<RootCanvas> canvases_;
};

}  // namespace engine
