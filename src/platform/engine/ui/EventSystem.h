#pragma once
// The UI's event system: which object is selected (the last pressed button) and
// the one way a press happens, for pointer input and scenario clicks alike.
//
// A screen cover (a full-screen ad) takes every input while it is up: no press,
// drag or game input reaches what lies behind it. The covers register here so
// that every input path asks one place.
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace engine {

class Button;
class Engine;

// Something drawn over the whole screen that keeps input to itself while it is up.
class ScreenCover {
  public:
    virtual ~ScreenCover() = default;
    virtual bool isUp() const = 0;
    // What a player sees covering the screen, for messages ("a full-screen ad").
    virtual const char* describeCover() const = 0;
};

class EventSystem {
  public:
    // The selected object of the running engine's UI, or nullptr.
    static SceneObject* currentSelected();

    SceneObject* selected() const { return selected_.get(); }
    void setSelected(SceneObject* object) { selected_ = object; }

    // Selects the button's object and runs its bindings; false if it cannot be pressed
    // or a cover is up.
    bool press(Button& button);

    // Covers stay registered until removed; a cover outlives its registration.
    void addCover(const ScreenCover& cover);
    void removeCover(const ScreenCover& cover);
    // The cover that is up now, or nullptr: while one is up, input reaches nothing else.
    const ScreenCover* coverUp() const;
    bool takesInput() const { return coverUp() == nullptr; }

  private:
    Ref<SceneObject> selected_;
    std::vector<const ScreenCover*> covers_;
};

// Registers the UI component types with the component registry.
void registerUiComponents();

}  // namespace engine
