#include "app/autoplay/BotSenses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "game/looks/SoldierModel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/FpsLayers.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerHud.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/engine/looks/Camera.h"
#include "platform/engine/ui/Image.h"

namespace app {
namespace {

// A standing soldier's figure above his feet (the soldier's hit boxes), world units.
constexpr float kFigureHeight = 1.9f;
constexpr float kHeadHeight = 1.95f;
constexpr float kChestHeight = 1.3f;
constexpr float kShoulderHalfWidth = 0.25f;
constexpr float kBodyHalfWidth = 0.3f;
// Rounds stray this far from the crosshair, degrees: a squad mate that near the line is in it.
constexpr float kLineOfFireMargin = 2;
// The points a glance picks a figure out by, the chest first: the one a hand aims at when it
// shows. The head is looked for apart.
struct BodyPoint {
    float height, across;
};
constexpr std::array<BodyPoint, 5> kBodyPoints{{{kChestHeight, 0},
                                                {kChestHeight, -kShoulderHalfWidth},
                                                {kChestHeight, kShoulderHalfWidth},
                                                {0.9f, 0},
                                                {0.45f, 0}}};
constexpr float kUprightLeast = 0.7f;  // a figure whose up leans further lies on the ground
constexpr float kDefaultFieldOfView = 60;  // vertical, degrees, when the camera has no lens
constexpr float kNearest = 0.3f;       // the camera's near plane: nothing closer is drawn
// Shots sound at full level at one unit and fall off as 1/distance (the NPC guns' voices).
constexpr float kShotFullLevelDistance = 1;

bool isGunshot(std::string_view clip) {
    return clip.starts_with("shot_") || clip == "gunshot";
}

bool within(const engine::SceneObject* object, const engine::SceneObject* tree) {
    for (const engine::SceneObject* o = object; o; o = o->parent())
        if (o == tree) return true;
    return false;
}

// The camera's view: what of the world lands on the screen, and how big.
struct Frustum {
    engine::Vec3 eye, forward, right, up;
    float tanHalfHeight, tanHalfWidth, screenHeight;

    bool onScreen(const engine::Vec3& point) const {
        const engine::Vec3 d = point - eye;
        const float depth = glm::dot(d, forward);
        if (depth < kNearest) return false;
        return std::abs(glm::dot(d, right)) <= depth * tanHalfWidth &&
               std::abs(glm::dot(d, up)) <= depth * tanHalfHeight;
    }
    float pixelsTall(float size, float depth) const {
        return size * screenHeight / (2 * depth * tanHalfHeight);
    }
};

// A clear line from the eye to `point`, or one that first meets the soldier himself.
bool clearLine(const physics::CollisionWorld& world, const engine::Vec3& eye, const engine::Vec3& point,
               const engine::SceneObject& soldier) {
    physics::RayHit hit;
    const physics::QueryFilter filter{fps::kPlayerShotMask, physics::TriggerHits::Ignore, {}};
    if (!world.linecast(eye, point, filter, &hit) || !hit.collider) return true;
    return within(&hit.collider->object(), &soldier);
}

// A uniform the player knows as his own side's: anyone else is taken for an enemy.
bool friendlyUniform(const game::SoldierModel& model) {
    return model.uniformColor() == model.squadColor;
}

}  // namespace

bool BotSenses::findPlayer(engine::Engine& engine) {
    if (character_ && look_ && camera_ && camera_->activeInScene()) return true;
    fps::CameraRig* rig = fps::CameraRig::find(engine);
    engine::SceneObject* player = rig ? rig->playerObj.get() : nullptr;
    if (!player) return false;
    camera_ = engine::Ref<engine::SceneObject>(&rig->object());
    character_ = engine::Ref<fps::PlayerCharacter>(player->getComponent<fps::PlayerCharacter>());
    look_ = engine::Ref<fps::PlayerLook>(player->findInTree<fps::PlayerLook>());
    lastHealth_ = -1;
    return character_ && look_;
}

// The health bar, the clip and the hit marker, as the HUD shows them.
void BotSenses::readHud(engine::Engine& engine, BotView& view) {
    const fps::PlayerCharacter& character = *character_.get();
    view.health = character.hitPoints;
    view.maxHealth = character.maxHitPoints;
    if (lastHealth_ >= 0 && view.health < lastHealth_) view.hurtTime = view.now;
    lastHealth_ = view.health;

    if (!hud_) hud_ = engine::Ref<fps::PlayerHud>(engine.findComponent<fps::PlayerHud>());
    view.hitSide = HitSide::None;
    if (const fps::PlayerHud* hud = hud_.get()) {
        float brightest = 0;
        for (std::size_t i = 0; i < hud->hitIndicators.size() && i < 4; ++i)
            if (const engine::Image* marker = hud->hitIndicators[i].get(); marker && marker->color.a > brightest) {
                brightest = marker->color.a;
                view.hitSide = static_cast<HitSide>(i);
            }
    }

    const engine::SceneObject* weapons = character.weaponObj.get();
    const fps::WeaponInventory* inventory = weapons ? weapons->getComponent<fps::WeaponInventory>() : nullptr;
    if (const fps::WeaponController* gun = inventory ? inventory->current() : nullptr) {
        view.ammo = gun->ammo;
        view.clipSize = std::max(1, gun->stats.clipSize);
        view.reloading = gun->reloading;
        view.automatic = gun->stats.automatic;
    }
}

void BotSenses::seeSoldiers(engine::Engine& engine, BotView& view) {
    if (!registry_) registry_ = fps::NpcRegistry::inScene(engine);
    const fps::NpcRegistry* registry = registry_.get();
    auto* physicsSystem = engine.system<physics::PhysicsSystem>();
    if (!registry || !physicsSystem) return;
    const physics::CollisionWorld& world = physicsSystem->world();

    const engine::SceneObject& cameraObject = *camera_.get();
    const engine::Transform& camera = cameraObject.transform();
    const engine::Camera* lens = cameraObject.getComponent<engine::Camera>();
    const engine::Vec2 screen = engine.eventSystem().screenSize();
    const float aspect = screen.y > 0 ? screen.x / screen.y : 16.f / 9.f;
    const float tanHalfHeight = std::tan(glm::radians((lens ? lens->fieldOfView : kDefaultFieldOfView) / 2));
    const Frustum frustum{view.eye,       camera.forward(), camera.right(), camera.up(), tanHalfHeight,
                          tanHalfHeight * aspect, screen.y};

    for (const fps::NpcAgent* agent : registry->agents()) {
        const engine::SceneObject& soldier = agent->object();
        if (!agent->isInPlay()) continue;
        const game::SoldierModel* model = soldier.getComponent<game::SoldierModel>();
        if (!model) continue;
        const bool friendly = friendlyUniform(*model);
        const engine::Transform& body = soldier.transform();
        if (body.up().y < kUprightLeast) continue;
        const engine::Vec3 feet = body.position();
        const engine::Vec3 chest = feet + engine::Vec3{0, kChestHeight, 0};
        // Behind the camera, or too small on the screen to pick out, judged at his middle.
        const float depth = glm::dot(chest - view.eye, frustum.forward);
        if (depth < kNearest || frustum.pixelsTall(kFigureHeight, depth) < kLeastPixels) continue;
        // Sideways across the view, so the shoulders are the ones the camera sees.
        const engine::Vec3 flat{chest.x - view.eye.x, 0, chest.z - view.eye.z};
        const engine::Vec3 across =
            glm::length(flat) > 1e-3f ? glm::normalize(glm::cross(engine::kUp, flat)) : frustum.right;
        SeenSoldier seen;
        bool shows = false;
        for (const BodyPoint& p : kBodyPoints) {
            const engine::Vec3 point = feet + engine::Vec3{0, p.height, 0} + across * p.across;
            if (!frustum.onScreen(point) || !clearLine(world, view.eye, point, soldier)) continue;
            seen.aimPoint = point;
            shows = true;
            break;
        }
        seen.head = feet + engine::Vec3{0, kHeadHeight, 0};
        seen.headShows = frustum.onScreen(seen.head) && clearLine(world, view.eye, seen.head, soldier);
        if (!shows && !seen.headShows) continue;
        if (!shows) seen.aimPoint = seen.head;
        seen.id = &soldier;
        seen.feet = feet;
        seen.distance = glm::distance(view.eye, chest);
        seen.width = 2 * glm::degrees(std::atan2(kBodyHalfWidth, std::max(seen.distance, 1.f)));
        if (friendly) {
            // A mate is no target; one the crosshair rests on is a reason to hold fire.
            const float offLine = glm::degrees(std::acos(std::clamp(
                glm::dot(glm::normalize(chest - view.eye), frustum.forward), -1.f, 1.f)));
            if (offLine < seen.width / 2 + kLineOfFireMargin)
                view.friendInLineOfFire = std::min(view.friendInLineOfFire, seen.distance);
            continue;
        }
        view.soldiers.push_back(seen);
    }
    std::sort(view.soldiers.begin(), view.soldiers.end(),
              [](const SeenSoldier& a, const SeenSoldier& b) { return a.distance < b.distance; });
}

// The loudest gunshot at the listener: its direction, and a distance from its level.
void BotSenses::hearShots(engine::Engine& engine, BotView& view) const {
    const auto* audio = engine.system<engine::AudioSystem>();
    if (!audio) return;
    const engine::ListenerPlacement& listener = audio->listener();
    if (!listener.present) return;
    const engine::SceneObject* player = &character_->object();
    float loudest = kFaintestShot;
    audio->forEachHeard([&](const engine::HeardVoice& voice) {
        if (voice.params.gain < loudest || !isGunshot(voice.clip.name())) return;
        if (within(&voice.source.object(), player)) return;  // his own gun
        const engine::Vec3 to = voice.params.position - listener.position;
        if (std::hypot(to.x, to.z) < 1e-3f) return;
        loudest = voice.params.gain;
        view.gunfire = HeardShot{glm::degrees(std::atan2(to.x, to.z)), kShotFullLevelDistance / loudest};
    });
}

void BotSenses::sense(engine::Engine& engine, BotView& view) {
    view.soldiers.clear();
    view.gunfire.reset();
    view.friendInLineOfFire = kNoFriendInLine;
    view.now = engine.clock().now();
    view.frameTime = engine.options().fixedFrameTime;
    view.playing = false;
    if (!findPlayer(engine)) return;
    const fps::PlayerCharacter& character = *character_.get();
    const fps::PlayerLook& look = *look_.get();
    const engine::Transform& camera = camera_->transform();

    view.playing = !character.isDead() && engine.clock().timeScale() > 0 && look.isInPlay();
    view.eye = camera.position();
    view.feet = character.transform().position();
    const engine::Vec3 forward = camera.forward();
    view.viewYaw = glm::degrees(std::atan2(forward.x, forward.z));
    view.viewPitch = glm::degrees(std::atan2(-forward.y, std::hypot(forward.x, forward.z)));
    view.lookDegreesPerUnit = look.sensitivity * look.degreesPerUnit;
    readHud(engine, view);
    seeSoldiers(engine, view);
    hearShots(engine, view);
}

}  // namespace app
