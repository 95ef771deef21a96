/*
 * Draws the traces of shots from two separate inputs. roundStruck() is called by the RoundImpacts
 * feed for each impact and starts a puff, debris and a mark; onLateUpdate() watches the current
 * gun's shot counter and starts tracers, the flash and the spent case. Both take slots from pools
 * that build() fills in onStart(). After any new shot, onLateUpdate() ages all the pools and
 * refreshes the shown counts, so an effect's whole course follows from its start time and the
 * settings.
 */
#include "game/looks/ShotEffects.h"

#include <algorithm>

#include "game/looks/ImpactLook.h"
#include "game/looks/SoldierModel.h"
#include "game/looks/WeaponModel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/looks/LookQuality.h"
#include "platform/engine/looks/MeshRenderer.h"
#include "platform/engine/looks/PointLight.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"

namespace game {

namespace {

using engine::SceneObject;
using engine::Vec3;
using Shape = engine::MeshRenderer::Shape;

// A puff starts this big (of its full size) and rises a little as it fades, as dust does.
constexpr float kPuffStart = 0.3f;
// A share of puffSize, not metres: at a size of 0.6 the puff climbs 0.15 by its end.
constexpr float kPuffRise = 0.25f;
// Puffs sit this far back from the struck surface toward the gun, so they are not half inside it.
constexpr float kPuffStandOff = 0.12f;
constexpr float kThirdPersonFlash = 0.22f;

// Calls setActive only on a change, as fade() asks this of the flash every frame.
void setShown(SceneObject& o, bool shown) {
    if (o.ownActive() != shown) o.setActive(shown);
}

}  // namespace

// The puff's colour: the dust of what was struck, lighter than the surface; a grey haze off steel;
// the soldier's blood.
engine::Color ShotEffects::puffColorOf(const ImpactLook& look) const {
    const engine::Color& s = look.surface;
    switch (look.kind) {
        case ImpactKind::Blood:
            return fleshColor;
        case ImpactKind::Sparks:
            return {0.55f, 0.55f, 0.55f, 0.6f};
        case ImpactKind::Dust:
            // Plain is also what a look without a mesh keeps, so bare ground takes the set
            // dustColor. Sand, asphalt and camo go on to the mix below.
            if (look.material == engine::MeshRenderer::Material::Plain) return dustColor;
            break;
        case ImpactKind::Chips:
        case ImpactKind::Splinters:
            break;
    }
    // Each channel goes 30% of the way to white, so 0.4 becomes 0.58; the alpha is dustColor's,
    // whatever the surface's own.
    return {s.r + (1 - s.r) * 0.3f, s.g + (1 - s.g) * 0.3f, s.b + (1 - s.b) * 0.3f, dustColor.a};
}

namespace {

}  // namespace

void ShotEffects::describe(engine::FieldVisitor& v) {
    v.field("weapons", weapons);
    v.field("viewModel", viewModel);
    v.field("bodyModel", bodyModel);
    v.field("rig", rig);
    v.field("tracerCount", tracerCount);
    v.field("puffCount", puffCount);
    v.field("markCount", markCount);
    v.field("debrisCount", debrisCount);
    v.field("shellCount", shellCount);
    v.field("markSeconds", markSeconds);
    v.field("tracerSeconds", tracerSeconds);
    v.field("tracerWidth", tracerWidth);
    v.field("tracerGap", tracerGap);
    v.field("puffSeconds", puffSeconds);
    v.field("puffSize", puffSize);
    v.field("flashSeconds", flashSeconds);
    v.field("tracerColor", tracerColor);
    v.field("dustColor", dustColor);
    v.field("fleshColor", fleshColor);
    // The counts are visited like the settings, but each late update writes them anew, so a value
    // put in from outside does not last.
    v.field("tracersShown", tracersShown);
    v.field("puffsShown", puffsShown);
    v.field("marksShown", marksShown);
    v.field("debrisShown", debrisShown);
    v.field("shellsShown", shellsShown);
}

void ShotEffects::onEnable() {
    fps::RoundImpacts::of(engine()).add(*this);
}

void ShotEffects::onDisable() {
    // The feed is asked for as a pointer here and passed over when there is none.
    if (auto* feed = engine().system<fps::RoundImpacts>()) feed->remove(*this);
}

void ShotEffects::onStart() {
    build();
}

void ShotEffects::build() {
    engine::Engine& e = engine();
    SceneObject& root = e.createObject("Shot Effects");
    const auto make = [&](const char* name, Shape shape, engine::Color color, bool lit) {
        SceneObject& o = e.createObject(name, &root);
        auto& mesh = o.addComponent<engine::MeshRenderer>();
        mesh.shape = shape;
        mesh.color = color;
        mesh.lit = lit;
        o.setActive(false);
        return Effect{&o, &mesh, color};
    };
    tracers_.clear();
    puffs_.clear();
    // At least one tracer and one puff are made even for a count of 0: showShot() takes a tracer
    // slot without testing for an empty pool, and roundStruck() reads an empty puffs_ as not
    // started.
    for (int i = 0; i < std::max(tracerCount, 1); ++i)
        tracers_.push_back(make("Tracer", Shape::Box, tracerColor, false));
    for (int i = 0; i < std::max(puffCount, 1); ++i)
        puffs_.push_back(make("Impact Puff", Shape::Sphere, dustColor, false));
    flash_ = make("Muzzle Flash", Shape::Sphere, engine::Color{1, 0.85f, 0.35f, 1}, false);
    if (SceneObject* flash = flash_.object.get()) {
        // The light sits on the flash's own object, so showing or hiding that object governs both.
        auto& light = flash->addComponent<engine::PointLight>();
        light.color = {1, 0.82f, 0.32f, 1};
        light.intensity = 1.6f;
        light.range = 6;
    }
    // Each ring is sized from the list it indexes, so this must follow the filling of both lists.
    tracerRing_ = EffectRing(tracers_.size());
    puffRing_ = EffectRing(puffs_.size());
    marks_.make(e, root, markCount);
    debris_.make(e, root, debrisCount);
    shells_.make(e, root, shellCount);
}

void ShotEffects::onLateUpdate() {
    const double now = engine().clock().now();
    const fps::WeaponInventory* inventory = weapons.get();
    fps::WeaponController* gun = inventory ? inventory->current() : nullptr;
    if (gun != seenGun_.get()) {
        // A gun newly in hand: its earlier shots are not this frame's.
        seenGun_ = gun;
        // Taking over the counter as it stands keeps a weapon change from drawing a shot: a gun
        // drawn with 30 shots behind it starts at 30, and only the 31st shows.
        seenShots_ = gun ? gun->shotsFired : 0;
    }
    // One call covers the frame, however far the counter moved, and draws the rays of lastShot().
    if (gun && gun->shotsFired != seenShots_) {
        seenShots_ = gun->shotsFired;
        showShot(*gun, now);
    }
    // Runs after showShot(), so a tracer or flash begun this frame is counted and placed in the
    // same frame.
    fade(now);
    const float seconds = engine().clock().frameTime();
    const engine::LookQuality quality = engine::LookSettings::of(engine());
    // Below high quality a mark holds for half the time, 10 seconds instead of 20. The setting is
    // read each frame, so a change also reaches marks already left.
    marks_.fade(now, quality == engine::LookQuality::High ? markSeconds : markSeconds * 0.5f);
    debris_.step(now, seconds);
    shells_.step(now, seconds);
    marksShown = marks_.shown();
    debrisShown = debris_.shown();
    shellsShown = shells_.shown();
}

// The world position shots are drawn from. Without a model or muzzle for the view in use it falls
// back to the current gun's own position, and with no gun to this component's; it does not try the
// other view's model.
Vec3 ShotEffects::muzzle(bool thirdPerson) const {
    if (thirdPerson) {
        if (const SoldierModel* body = bodyModel.get())
            if (const SceneObject* m = body->muzzle()) return m->transform().position();
    } else if (const WeaponModel* view = viewModel.get()) {
        if (const SceneObject* m = view->muzzle()) return m->transform().position();
    }
    return seenGun_ ? seenGun_->transform().position() : transform().position();
}

// The rays of the gun's last shot: one tracer each from the muzzle (their puffs come as impacts).
void ShotEffects::showShot(const fps::WeaponController& gun, double now) {
    const fps::CameraRig* view = rig.get();
    const bool thirdPerson = view && view->thirdPersonActive;
    const Vec3 from = muzzle(thirdPerson);
    for (const fps::ShotResult& ray : gun.lastShot()) {
        const Vec3 along = ray.point - from;
        const float length = glm::length(along);
        // A ray that ends within the gap has nothing left to draw. This also keeps the division by
        // length below away from zero.
        if (length > tracerGap + 0.01f) {
            const Effect& tracer = tracers_[tracerRing_.take(now)];
            if (SceneObject* o = tracer.object.get()) {
                const Vec3 start = from + along * (tracerGap / length);
                // The box is centred between its two ends and stretched along its z axis. For a
                // hit 10 m away with a gap of 0.4, it starts at 0.4, is centred at 5.2 and is 9.6
                // long.
                o->transform().setPositionAndRotation((start + ray.point) * 0.5f,
                                                      engine::lookRotation(along));
                o->transform().setLocalScale({tracerWidth, tracerWidth, length - tracerGap});
                setShown(*o, true);
            }
        }
    }
    // Only the time is noted; fade() places and shows the flash. A silenced gun sets none.
    if (thirdPerson && !gun.silent) flashStart_ = now;
    if (engine::LookSettings::atLeast(engine(), engine::LookQuality::High)) throwCase(gun, thirdPerson, now);
}

// The spent case out of the port of the gun in view (first person) or of the drawn rifle, to
// the floor the player stands on.
void ShotEffects::throwCase(const fps::WeaponController& gun, bool thirdPerson, double now) {
    const fps::PlayerCharacter* player = object().findInAncestry<fps::PlayerCharacter>();
    // With no player above this object in the scene, the floor is taken as 1.6 m below it.
    const float floor = player ? player->transform().position().y : transform().position().y - 1.6f;
    if (!thirdPerson) {
        // A view gun without an ejection port does not end the search: the case then comes from
        // the drawn body's rifle, as in third person.
        if (const WeaponModel* view = viewModel.get())
            if (const SceneObject* port = view->ejectionPort()) {
                shells_.eject(gun.stats.weaponClass, port->transform().position(), port->transform().rotation(),
                              floor, now);
                return;
            }
    }
    if (const SoldierModel* body = bodyModel.get())
        if (const SceneObject* m = body->muzzle()) {
            const engine::Transform& at = m->transform();
            // The body offers only a muzzle, so the port is put 0.45 m back along the barrel.
            shells_.eject(gun.stats.weaponClass, at.position() - at.forward() * 0.45f, at.rotation(), floor, now);
        }
}

// Where a round struck: a puff of what it struck a little back toward where it came from, and at
// medium quality and up the bits it throws out and the mark it leaves.
void ShotEffects::roundStruck(const fps::RoundImpact& impact) {
    if (puffs_.empty()) return;  // not started yet
    const double now = engine().clock().now();
    const ImpactLook look = impactLookOf(impact);
    Effect& puff = puffs_[puffRing_.take(now)];
    // The full colour is kept in the slot because fade() works each frame's alpha from it.
    puff.color = puffColorOf(look);
    const Vec3 back = impact.from - impact.point;
    const float length = glm::length(back);
    // When the round's start and the impact nearly coincide there is no direction to step back in,
    // and the puff sits on the point itself.
    puff.at = impact.point + (length > 0.01f ? back / length * kPuffStandOff : Vec3{0});
    if (SceneObject* o = puff.object.get()) {
        o->transform().setPosition(puff.at);
        o->transform().setLocalScale(Vec3{puffSize * kPuffStart});
        setShown(*o, true);
    }
    const engine::LookQuality quality = engine::LookSettings::of(engine());
    if (quality == engine::LookQuality::Low) return;
    // The face's normal, turned to the shooter (a hit box's may point anywhere).
    Vec3 normal = impact.normal;
    // A negative dot product means the normal points away from the shooter. Bits and marks are
    // both set off along the normal, so left unturned they would go into the surface.
    if (length > 0.01f && glm::dot(normal, back) < 0) normal = -normal;
    const bool high = quality == engine::LookQuality::High;
    // Sparks wait for high quality, while other kinds throw 3 bits at medium and 5 at high.
    if (look.kind != ImpactKind::Sparks || high) debris_.burst(impact.point, normal, look, high ? 5 : 3, now);
    // Called for blood too; leave() turns it away by look.leavesMark.
    marks_.leave(impact.point, normal, look, now);
}

// Tracers vanish after their moment; puffs grow, rise and fade; the third-person flash follows
// the rifle while it shows.
void ShotEffects::fade(double now) {
    tracersShown = 0;
    for (std::size_t i = 0; i < tracers_.size(); ++i) {
        SceneObject* o = tracers_[i].object.get();
        if (!o || !o->ownActive()) continue;
        if (tracerRing_.age(i, now) >= tracerSeconds)
            o->setActive(false);
        else
            ++tracersShown;
    }
    puffsShown = 0;
    for (std::size_t i = 0; i < puffs_.size(); ++i) {
        Effect& puff = puffs_[i];
        SceneObject* o = puff.object.get();
        if (!o || !o->ownActive()) continue;
        // A puffSeconds of 0 counts as finished, which avoids the division and hides the puff at
        // once.
        const float t = puffSeconds > 0 ? static_cast<float>(puffRing_.age(i, now) / puffSeconds) : 1.f;
        if (t >= 1) {
            o->setActive(false);
            continue;
        }
        ++puffsShown;
        // Halfway through, with the default settings, the puff is 0.6 * (0.3 + 0.35) = 0.39
        // across, has half its alpha and has risen 0.075.
        const float size = puffSize * (kPuffStart + (1 - kPuffStart) * t);
        o->transform().setLocalScale({size, size, size});
        if (engine::MeshRenderer* mesh = puff.mesh.get()) {
            mesh->color = puff.color;
            // Worked from the stored alpha, not the mesh's current one, or the fade would compound
            // from frame to frame.
            mesh->color.a = puff.color.a * (1 - t);
        }
        o->transform().setPosition(puff.at + Vec3{0, kPuffRise * puffSize * t, 0});
    }
    if (SceneObject* flash = flash_.object.get()) {
        // flashStart_ begins far in the past, so no flash shows before the first shot.
        const bool shown = now - flashStart_ < flashSeconds;
        if (shown) {
            flash->transform().setPosition(muzzle(true));
            flash->transform().setLocalScale(Vec3{kThirdPersonFlash});
        }
        setShown(*flash, shown);
    }
}

}  // namespace game
