#pragma once
// The UI's event system: which object is selected (the last pressed button) and
// the one way a press happens, for pointer input and scenario clicks alike.
//
// Screen layers are drawn by systems outside the scene over its UI (ads). A layer
// that covers the screen takes every input while it does: no press, drag or game
// input reaches what lies behind it. The layers register here so that every input
// path and the renderer ask one place.
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/RectLayout.h"

namespace engine {

class Button;
class Engine;

// A panel a screen layer draws, in window pixels (origin top-left, y down).
struct LayerPanel {
    Rect rect;
    Color color;
    std::string_view caption;  // valid until the layer's next panels() call
};

class ScreenLayer {
  public:
    virtual ~ScreenLayer() = default;
    // Covering the whole screen now: while it does, input reaches only this layer.
    virtual bool coversScreen() const = 0;
    // What a player sees covering the screen, for messages ("a full-screen ad").
    virtual const char* describeCover() const = 0;
    // Appends what it draws now in a window of `window` pixels, bottom first.
    virtual void panels(Vec2 window, std::vector<LayerPanel>& out) = 0;
};

class EventSystem {
  public:
    // The selected object of the running engine's UI, or nullptr.
    static SceneObject* currentSelected();

    SceneObject* selected() const { return selected_.get(); }
    void setSelected(SceneObject* object) { selected_ = object; }

    // Selects the button's object and runs its bindings; false if it cannot be pressed
    // or a layer covers the screen.
    bool press(Button& button);

    // Layers stay registered until removed; a layer outlives its registration.
    void addLayer(ScreenLayer& layer);
    void removeLayer(const ScreenLayer& layer);
    const std::vector<ScreenLayer*>& layers() const { return layers_; }
    // The layer covering the screen now, or nullptr: while one does, input reaches nothing else.
    const ScreenLayer* coverUp() const;
    bool takesInput() const { return coverUp() == nullptr; }

  private:
    Ref<SceneObject> selected_;
    std::vector<ScreenLayer*> layers_;
};

// Registers the UI component types with the component registry.
void registerUiComponents();

}  // namespace engine
