/*
 * Keeps a tree of scene objects consistent while tags, active flags, components and parents
 * change. Each object caches its scene, its engine and whether it is active in the hierarchy, so a
 * change at one node has to be pushed down its subtree. Changes made while an engine is set are
 * also handed to that engine; without one, only the local fields change. Reparenting ties these
 * together: detach, relink, update the scene pointers, settle the transform, then join the engine
 * or refresh activation.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

// Children are shared pointers and may outlive this object, so their raw back pointers are
// cleared.
SceneObject::~SceneObject() {
    for (auto& child : children_) child->parent_ = nullptr;
}

bool SceneObject::isGone(const Component& c) {
    return c.isDestroyed();
}

void SceneObject::setTag(std::string tag) {
    tag_ = std::move(tag);
    mainCameraTagged_ = tag_ == kMainCameraTag;
    if (engine_) engine_->relistMainCamera(*this);
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::out_of_range("layer " + std::to_string(layer) + " is not in 0..31");
    layer_ = layer;
}

// Lists an object before its descendants, and only if its effective flag flipped. Switching off a
// parent with one active and one already inactive child lists the parent and the active child.
void SceneObject::refreshActiveInHierarchy(bool parentActive, std::vector<SceneObject*>& changed) {
    const bool now = parentActive && ownActive_;
    if (now != activeInScene_) {
        activeInScene_ = now;
        changed.push_back(this);
    }
    for (auto& child : children_) child->refreshActiveInHierarchy(now, changed);
}

void SceneObject::refreshActivation() {
    if (engine_) return engine_->refreshActivation(*this);
    std::vector<SceneObject*> changed;  // detached: flags only, no hooks
    // A detached root has no parent to ask, so its own flag alone decides.
    refreshActiveInHierarchy(parent_ ? parent_->activeInScene_ : true, changed);
}

void SceneObject::setActive(bool active) {
    // Compares the object's own flag, so a call under an inactive parent is still remembered for
    // when that parent comes on.
    if (active == ownActive_) return;
    ownActive_ = active;
    refreshActivation();
}

void SceneObject::attachComponent(std::shared_ptr<Component> component) {
    component->object_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    if (engine_) engine_->registerComponent(c);
    // On an inactive object the component is registered but not yet created or enabled.
    if (engine_ && activeInScene_) {
        engine_->ensureCreated(c);
        engine_->syncEnabled(c);
    }
}

std::shared_ptr<SceneObject> SceneObject::detachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it =
            std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; });
        // Copied before the erase, which could otherwise drop the last owner and destroy this
        // object mid-call.
        std::shared_ptr<SceneObject> self = *it;
        siblings.erase(it);
        parent_ = nullptr;
        return self;
    }
    if (scene_) return scene_->removeRoot(*this);
    return shared_from_this();
}

void SceneObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->setSceneRecursive(scene);
}

void SceneObject::addChild(std::shared_ptr<SceneObject> child, bool keepWorldPlacement) {
    if (!child) return;
    child->setParent(this, keepWorldPlacement);
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPlacement) {
    if (newParent == parent_ && (newParent || scene_)) return;
    // Starts at newParent itself, so parenting an object to itself throws too, before anything has
    // been changed.
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) throw std::logic_error("'" + name_ + "' cannot become a child of its own descendant");
    // Read before detaching, while the old parent chain still determines them. Scale is not
    // preserved.
    const Vec3 worldPosition = transform_.position();
    const Quat worldRotation = transform_.rotation();
    Engine* engine = engine_;
    std::shared_ptr<SceneObject> self = detachFromParent();
    Scene* targetScene = newParent ? newParent->scene_ : scene_;
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(self);
    } else if (targetScene) {
        targetScene->roots_.push_back(self);
    }
    setSceneRecursive(targetScene);
    if (keepWorldPlacement) {
        transform_.setPosition(worldPosition);
        transform_.setRotation(worldRotation);
    } else {
        transform_.invalidate();
    }
    // A tree built outside the engine joins it when it is put under an attached parent.
    Engine* parentEngine = newParent ? newParent->engine_ : engine;
    if (!engine && parentEngine && targetScene) {
        parentEngine->attachTree(*this, *targetScene);
        return;
    }
    refreshActivation();
}

SceneObject* SceneObject::findChild(std::string_view path) const {
    const SceneObject* current = this;
    // "Panel/Button" looks for Panel among the direct children, then Button below it. The first
    // sibling with a matching name is taken, with no backtracking; an empty path gives nullptr.
    while (!path.empty() && current) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : current->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current == this ? nullptr : current);
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

std::string SceneObject::path() const {
    std::string out;
    writePath(out);
    return out;
}

void SceneObject::writePath(std::string& out) const {
    if (parent_) {
        // Recursion reaches the root first, which clears the buffer; names are then appended on
        // the way back down.
        parent_->writePath(out);
        out += '/';
    } else {
        out.clear();
    }
    out += name_;
}

}  // namespace engine
