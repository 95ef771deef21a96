/*
 * Keeps one body in the collision world in step with a component's fields and transform. Enabling
 * creates the body and records what was sent; sync() later compares the current values with that
 * record and passes on just the differences. Disabling unlists the collider and destroys the body.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/physics/PhysicsSystem.h"

namespace physics {

void Collider::describe(engine::FieldVisitor& v) {
    v.field("isTrigger", isTrigger);
    v.field("center", center);
}

CollisionWorld* Collider::world() const {
    return body_ && system_ ? &system_->world() : nullptr;
}

void Collider::appendWorldTriangles(std::vector<engine::Vec3>&, std::vector<std::uint32_t>&) const {}

void Collider::onEnable() {
    system_ = engine().system<PhysicsSystem>();
    if (!system_) {
        // Enabling goes on without a body: world() then returns null and onDisable() has nothing
        // to undo.
        engine().log().write("collider on '" + object().path() +
                             "': the engine has no PhysicsSystem, so nothing collides");
        return;
    }
    const engine::Transform& t = transform();
    BodyDef def;
    def.shape = shape();
    def.center = center;
    def.position = t.position();
    def.rotation = t.rotation();
    def.scale = t.worldScale();
    def.layer = object().layer();
    def.isTrigger = isTrigger;
    def.owner = this;
    body_ = system_->world().createBody(def);
    // These copies match what createBody was given, so the first sync() sends nothing unless
    // something has changed since.
    seenTransform_ = t.version();
    seenLayer_ = def.layer;
    seenTrigger_ = isTrigger;
    sentShape_ = def.shape;
    sentCenter_ = center;
    system_->add(*this);
}

void Collider::onDisable() {
    if (!system_) return;
    // Unlist first, so the system no longer holds a collider whose body is gone; sync() uses
    // system_ unchecked.
    system_->remove(*this);
    system_->world().destroyBody(body_);
    body_ = {};
    system_ = nullptr;
}

void Collider::sync() {
    CollisionWorld& w = system_->world();
    const engine::Transform& t = transform();
    if (!shapeIs(sentShape_) || center != sentCenter_) {
        sentShape_ = shape();
        sentCenter_ = center;
        w.setShape(body_, sentShape_, center);
    }
    if (t.version() != seenTransform_) {
        seenTransform_ = t.version();
        // An unchanged scale returns early in the world, so a plain move costs one setPose and no
        // shape rebuild.
        w.setScale(body_, t.worldScale());
        w.setPose(body_, t.position(), t.rotation());
    }
    if (object().layer() != seenLayer_) {
        seenLayer_ = object().layer();
        w.setLayer(body_, seenLayer_);
    }
    if (isTrigger != seenTrigger_) {
        seenTrigger_ = isTrigger;
        w.setTrigger(body_, isTrigger);
    }
}

}  // namespace physics
