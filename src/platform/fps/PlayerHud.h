#pragma once
// What the HUD tells the player about his gun and his health, on the HUD canvas:
//   - the crosshair, its four bars pushed apart by the gun's spread cone;
//   - a hit marker for a moment after a shot strikes an NPC (brighter for a kill);
//   - the kill confirmation for a while after a shot kills one ("ENEMY DOWN", "HEADSHOT" for a
//     head shot), fading out;
//   - the health bar of the hostile soldier under the aim, over his head, and of no one else;
//     these four only while the game is played, since they may lie on a canvas of their own;
//   - the ammunition, clip / reserve (MAX for a reserve kept endless), and the gun's name;
//   - the reload's progress while the gun reloads;
//   - a marker on the side a hit came from (front, right, back, left), fading out;
//   - the scope overlay while a scoped gun is aimed, the view model hidden behind it;
//   - the view model (the first-person gun) only while the rig shows first person and the game
//     is played (not under the pause or a result panel).
// Every widget is optional: what the scene leaves out is not shown. The numbers (how long a
// marker lasts, the view's field of view the cone is measured against) are scene fields.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Image;
class RectLayout;
class Text;
}  // namespace engine

namespace fps {

class CameraRig;
class PlayerCharacter;
class WeaponController;

class PlayerHud : public engine::Component {
  public:
    // --- settings ------------------------------------------------------------------------
    engine::Ref<PlayerCharacter> player;
    float viewFieldOfView = 60;     // vertical, degrees, not aiming: how the cone becomes pixels
    float referenceHeight = 720;    // the canvas's reference height, pixels
    float crosshairGap = 6;         // pixels between the centre and a bar with no spread
    float hitMarkerSeconds = 0.25f;
    float hitIndicatorSeconds = 1.2f;
    engine::Ref<engine::RectLayout> crossTop, crossBottom, crossLeft, crossRight;
    engine::Ref<engine::SceneObject> crosshair;
    engine::Ref<engine::SceneObject> hitMarker;
    engine::Ref<engine::Text> hitMarkerText;
    float killConfirmSeconds = 1.4f;
    engine::Ref<engine::Text> killConfirm;
    // The aimed soldier's bar: on a whole-screen canvas, placed by its bottom-left anchor over
    // the point `enemyBarHeight` above his feet; the fill shows the health he has left.
    float enemyBarHeight = 2.1f;
    engine::Ref<engine::RectLayout> enemyBar;
    engine::Ref<engine::Image> enemyBarFill;
    engine::Ref<engine::Text> ammoText;
    engine::Ref<engine::Text> weaponName;
    engine::Ref<engine::SceneObject> reloadPanel;
    engine::Ref<engine::Image> reloadFill;
    std::vector<engine::Ref<engine::Image>> hitIndicators;  // front, right, back, left
    engine::Ref<engine::SceneObject> scopeOverlay;
    engine::Ref<engine::SceneObject> weaponModel;  // the first-person gun in view
    engine::Ref<CameraRig> rig;  // whose view it is; none: the gun shows in either view

    // --- run-time ------------------------------------------------------------------------
    float crossOffset = 0;  // pixels from the centre to each bar this frame
    float aimedHealth = -1;  // the aimed soldier's health left (0..1) the bar shows; -1: none

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onLateUpdate() override;

  private:
    void showHitDirection(const PlayerCharacter& who, float now);
    void showKill(const WeaponController* gun, bool playing, float now);
    void showAimedEnemy(const PlayerCharacter& who, bool playing);
    int shownAmmo_ = -1, shownReserve_ = -1;  // the ammunition text is rebuilt only on change
};

}  // namespace fps
