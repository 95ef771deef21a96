#pragma once
// The engine's event system: raw input arrives here and nowhere else, and it
// alone presses buttons and drags sliders.
//
// Screen layers are drawn by systems outside the scene over its UI (ads). A layer
// that covers the screen takes every input while it does: no press, drag or game
// input reaches what lies behind it. The layers register here so that every input
// path and the renderer ask one place.
//
// The window (or a test) posts input events between frames; at the frame's
// input phase they become the frame's events, in arrival order, for components
// to read, and the held keys, buttons and this frame's mouse motion and wheel
// are brought up to date. Pointer presses (the left mouse button or a touch)
// go to the UI first: a press on a button runs it when the pointer comes up
// over the same button, a press on a slider drags it; such presses are marked
// `onUi` so that world controls leave them alone.
//
// While a layer covers the screen, every event is marked `onUi` (the layer has
// it), presses of keys and buttons do not count as held (releases do), and no
// button is pressed; a drag under way ends. Pointer presses and releases go to
// the covering layer instead (an ad's close control).
//
// It also keeps the selected object (the last pressed button) and the one way
// a press happens, for pointer input and scenario clicks alike.
#include <bitset>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/input/InputEvent.h"

namespace engine {

class Button;
class ComponentRegistry;
class Engine;
class PointerInput;
class Slider;

// A panel a screen layer draws, in window pixels (origin top-left, y down).
struct LayerPanel {
    Rect rect;
    Color color;
    std::string_view caption;  // valid until the layer's next panels() call
    float radius = 0;          // corner radius, pixels; 0: square corners
};

class ScreenLayer {
  public:
    virtual ~ScreenLayer() = default;
    // Covering the whole screen now: while it does, input reaches only this layer.
    virtual bool coversScreen() const = 0;
    // What a player sees covering the screen, for messages ("a full-screen ad").
    virtual const char* describeCover() const = 0;
    // Appends what it draws now on `screen`, bottom first.
    virtual void panels(const Screen& screen, std::vector<LayerPanel>& out) = 0;
    // A pointer press or release (the left mouse button, a touch) while this layer covers
    // the screen: the cover's own controls take it here.
    virtual void pointer(const InputEvent& /*event*/, const Screen& /*screen*/) {}
};

class EventSystem {
  public:
    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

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

    // --- input

    // Queues an event for the next frame's input phase.
    void post(const InputEvent& event);
    // Frame phase 4: the queued events become this frame's, the UI takes its presses.
    void sampleInput(Engine& engine);

    // This frame's events, in the order they arrived.
    std::span<const InputEvent> events() const { return frameEvents_; }
    bool keyHeld(Key key) const { return keysHeld_.test(static_cast<std::size_t>(key)); }
    bool mouseHeld(MouseButton button) const { return mouseHeld_.test(static_cast<std::size_t>(button)); }
    // Sum of this frame's mouse motion in pixels (moves of a locked pointer too).
    Vec2 mouseMotion() const { return mouseMotion_; }
    // Sum of this frame's wheel steps.
    float wheel() const { return wheel_; }
    // Where the mouse was last seen, frame pixels.
    Vec2 mousePosition() const { return mousePosition_; }

    // The frame the UI is laid out in, pixels (the window's drawable size; a
    // phone-sized frame headless). Pointer positions are in this frame.
    Vec2 screenSize() const { return screen_.pixels; }
    void setScreenSize(Vec2 pixels);
    // The screen's size, density and safe area (Screen.h), which the UI keeps to.
    const Screen& screen() const { return screen_; }
    // Pixels per inch (0: not known) and the safe area's insets, kept across size changes.
    void setScreenDensity(float dotsPerInch);
    void setSafeInsets(ScreenInsets insets);

    // The button a pointer holds down right now (drawn pressed), or nullptr.
    Button* heldButton() const;
    Slider* draggedSlider() const;

  private:
    void pointerToUi(Engine& engine, InputEvent& event);
    ScreenLayer* coveringLayer() const;

    Ref<SceneObject> selected_;
    std::vector<ScreenLayer*> layers_;
    std::vector<InputEvent> pending_, frameEvents_;
    std::bitset<kKeyCount> keysHeld_;
    std::bitset<kMouseButtonCount> mouseHeld_;
    Vec2 mouseMotion_{0, 0};
    float wheel_ = 0;
    Vec2 mousePosition_{0, 0};
    Screen screen_;
    std::unique_ptr<PointerInput> pointer_;
};

// Registers the UI component types; every engine's table starts with them.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace engine
