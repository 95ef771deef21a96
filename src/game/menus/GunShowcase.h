#pragma once
// The shop's gun on its stand: while the gun panel shows, the gun the panel shows turns slowly on
// its stand (a model out of hand, WeaponModel), seen by the menu's camera through the card's
// window, and the menu page the panel covers is put away so that nothing of it shows through
// that window. It lives on the panel, so it follows the panel's showing and hiding.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class UiManager;
class WeaponModel;

class GunShowcase : public engine::Component {
  public:
    engine::Ref<UiManager> menu;             // whose shown gun turns
    engine::Ref<engine::SceneObject> stand;  // shown with the panel: the gun's stand and its backdrop
    engine::Ref<engine::SceneObject> turntable;  // on the stand, turning the model about its up
    engine::Ref<WeaponModel> model;              // on the turntable; out of hand
    engine::Ref<engine::SceneObject> covered;  // hidden while the panel shows
    float degreesPerSecond = 40;

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;

  private:
    void showStand(bool shown);
    int shownGun_ = -1;
    float turned_ = 0;  // degrees, about the turntable's up
};

}  // namespace game
