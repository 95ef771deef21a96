#pragma once
// A soldier as a player sees it: an articulated figure (head, torso, arms,
// gloved hands, legs, boots, and the kit and gun of his class) made of the
// renderer's shapes on jointed child objects under "Figure", built when the
// component first starts (a pooled soldier keeps his) and moved every frame by
// FigureAnimation. Its animation and a body's fade advance every frame; the figure takes the pose only where a
// camera may see it (nowhere in a headless run), after every camera has moved.
//
// Far away it is drawn in fewer parts: a part narrower on the screen than kSmallestPart pixels
// is left out, and one narrower than kSmallestShadow pixels casts no shadow (the limbs' shadows
// go first, the body's last: far away none is cast). Up close every part draws and casts its
// shadow, as built.
//
// His class follows the NPC weapon's gun: a rifleman in helmet and vest with a
// rifle, a sniper in a wide-brimmed hat and a hooded drape with a long scoped
// rifle, a machine-gunner in a heavier vest with an ammunition belt, a pack and
// a machine gun, a shotgunner in a cap with a bandolier of shells, a pistol
// carrier in a beret. Without a weapon (the player's own body), a rifleman.
// Every kit's parts are built once and those of his kit shown, so a pooled
// soldier handed another gun is dressed for it without building anything.
//
// What it plays: with an animator on the object, its state ("Idle", "Walk",
// "Run", "Aim", "Fire"); without one (the player's own body) aiming while he
// aims, else the figure's speed over the ground. A drop in the NPC damage
// component's hit points flinches it away from where the hit came from; their
// end makes it fall away from the killing hit, pivoting on its feet from where
// the body stood, whatever the damage component did to the body's object. It
// lies as a body, then fades and goes (sooner at a lower look quality); a soldier
// brought back to life stands again.
//
// The uniform takes the colour of the NPC agent's faction (1 the player's
// squad, 2 and 3 the hostile ones), in a camouflage of it and two darker
// colours; without an agent, `ownColor`.
#include <array>

#include "game/looks/FigureAnimation.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/looks/Views.h"

namespace engine {
class Animator;
class MeshRenderer;
}
namespace fps {
class NpcAgent;
class NpcDamage;
class PlayerCharacter;
}  // namespace fps

namespace game {

class SoldierModel : public engine::Component, public engine::Shown {
  public:
    // --- settings ------------------------------------------------------------------------
    engine::Color squadColor{0.30f, 0.42f, 0.22f, 1};  // faction 1: green
    engine::Color enemyColor{0.58f, 0.16f, 0.13f, 1};  // faction 2: red
    engine::Color rivalColor{0.62f, 0.52f, 0.32f, 1};  // faction 3: desert tan
    engine::Color ownColor{0.30f, 0.42f, 0.22f, 1};    // no agent: the player's own body
    engine::Color skinColor{0.82f, 0.64f, 0.50f, 1};
    // Below `walkSpeed` (m/s) a figure without an animator stands, above `runSpeed` it runs.
    float walkSpeed = 0.4f;
    float runSpeed = 4.f;
    float bodySeconds = 10;   // a body lies this long once it is down (at high quality) ...
    float fadeSeconds = 1.5f;  // ... then fades out over this

    void describe(engine::FieldVisitor& v) override;

    // The joints the pose turns, children of "Figure".
    enum class Joint {
        Root,
        Pelvis,
        Spine,
        Neck,
        ShoulderL,
        ElbowL,
        ShoulderR,
        ElbowR,
        Rifle,
        HipL,
        KneeL,
        HipR,
        KneeR
    };
    static constexpr std::size_t kJointCount = 13;
    engine::SceneObject* joint(Joint j) const;

    // What he wears and carries, by his gun.
    enum class Kit { Rifleman, Sniper, MachineGunner, Shotgunner, Pistol };
    Kit kit() const { return kit_; }

    const FigureAnimation& animation() const { return animation_; }
    // Where the rifle's muzzle is (a child of the rifle joint), for the flash; nullptr before start.
    engine::SceneObject* muzzle() const { return muzzle_.get(); }
    engine::Color uniformColor() const;

    static constexpr std::size_t kPartCount = 56;  // of every kit
    // The level of detail: a part's width on the screen, in pixels.
    static constexpr float kSmallestPart = 1.5f;
    static constexpr float kSmallestShadow = 6;

    void bounds(engine::Vec3& centre, float& radius) const override;
    void show(float pixelsPerMetre) override;

  protected:
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onLateUpdate() override;
    // A pooled soldier keeps his figure; it is dressed again for his side when he starts.
    void onReuse() override;

  private:
    struct Part {
        engine::Ref<engine::MeshRenderer> mesh;
        engine::Color color{1};  // as dressed; a fading body goes see-through from it
    };
    void build();
    void dress();
    FigureClip clipNow(float seconds);
    void apply(const FigurePose& pose);
    float yawTowards(const engine::Vec3& world) const;
    void fall(const fps::NpcDamage& damage, double now);
    void revive();
    void fadeBody(double now);
    void showBody(float alpha);
    void chooseDetail(float pixelsPerMetre);
    float figureScale() const;

    FigureAnimation animation_;
    Kit kit_ = Kit::Rifleman;
    std::array<engine::Ref<engine::SceneObject>, kJointCount> joints_;
    std::array<Part, kPartCount> parts_;  // in the order of the plan, every kit's
    engine::Ref<engine::SceneObject> muzzle_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<fps::NpcDamage> damage_;
    engine::Ref<fps::NpcAgent> agent_;
    engine::Ref<fps::PlayerCharacter> player_;  // the player whose body this is, if it is his
    float lastHitPoints_ = 0;
    engine::Vec3 lastPosition_{0, 0, 0};
    engine::Quat aliveRotation_{1, 0, 0, 0};  // the body's turn in the world while it stood
    // The figure's turn within its object standing and fallen, and which way is up there: set at
    // death, from whatever turn the object has by then.
    engine::Quat standing_{1, 0, 0, 0}, fallen_{1, 0, 0, 0};
    engine::Vec3 upInObject_{0, 1, 0};
    double deathTime_ = 0;
    float shownAlpha_ = 1;
    std::size_t viewsPlace_ = engine::Views::kNotListed;
};

}  // namespace game
