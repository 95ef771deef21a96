#pragma once
// A scene object: name, tag, layer, its own active flag, a transform, components
// and children. "Active in the scene" means its own flag and every parent's are
// set. Objects are owned by their parent (or their scene, for roots); everything
// else holds a Ref.
#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace engine {

class Component;
class Engine;
class Scene;

// The tag of the main camera: the object the scene is seen and heard from and the player's shots
// leave from. Engine::mainCamera() keeps it at hand.
inline constexpr const char* kMainCameraTag = "MainCamera";

class SceneObject : public Destroyable, public std::enable_shared_from_this<SceneObject> {
  public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool hasTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);  // 0..31

    bool ownActive() const { return ownActive_; }
    bool activeInScene() const { return activeInScene_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Hierarchy. A child is owned by its parent.
    SceneObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    // Makes `child` (a root of the same scene, or a child elsewhere) a child of this object.
    void addChild(std::shared_ptr<SceneObject> child, bool keepWorldPlacement = false);
    // Moves this object under `newParent` (nullptr: to the root of its scene).
    void setParent(SceneObject* newParent, bool keepWorldPlacement = true);
    // A descendant by path ("Panel/Button"), inactive ones included; nullptr if none.
    SceneObject* findChild(std::string_view path) const;
    bool isChildOf(const SceneObject& ancestor) const;
    // Path from the scene root, "UI Canvas/TopLeftPanel".
    std::string path() const;
    // The same path written into `out` (cleared first), which keeps its capacity: no
    // allocation once `out` has held a path as long.
    void writePath(std::string& out) const;

    // Components.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attachComponent(std::move(component));
        return ref;
    }
    void attachComponent(std::shared_ptr<Component> component);
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(*c)) return t;
        return nullptr;
    }
    template <class T>
    void getComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(*c)) out.push_back(t);
    }
    // This object first, then its descendants depth first. Inactive objects are
    // skipped unless includeInactive.
    template <class T>
    T* findInTree(bool includeInactive = false) const {
        if (!includeInactive && !activeInScene_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const auto& c : children_)
            if (T* t = c->findInTree<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void collectInTree(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInScene_) return;
        getComponents(out);
        for (const auto& c : children_) c->collectInTree(out, includeInactive);
    }
    // The same walk calling f(T&) for each instead of listing them, for paths that must not
    // allocate; f must not add or remove components or children.
    template <class T, class F>
    void forEachComponentInTree(F&& f, bool includeInactive = false) const {
        if (!includeInactive && !activeInScene_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(*c)) f(*t);
        for (const auto& c : children_) c->forEachComponentInTree<T>(f, includeInactive);
    }
    template <class T>
    T* findInAncestry() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }

    Engine* engine() const { return engine_; }
    Scene* scene() const { return scene_; }
    bool isAttached() const { return engine_ != nullptr; }

    // Visits this object and its descendants, parents first.
    template <class F>
    void forEachInTree(F&& f) {
        f(*this);
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->forEachInTree(f);
    }

  private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    static bool isGone(const Component& c);
    void refreshActiveInHierarchy(bool parentActive, std::vector<SceneObject*>& changed);
    void refreshActivation();
    std::shared_ptr<SceneObject> detachFromParent();
    void setSceneRecursive(Scene* scene);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool ownActive_ = true;
    bool activeInScene_ = true;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Engine* engine_ = nullptr;
    bool markedForDestroy_ = false;
    bool mainCameraTagged_ = false;    // tag_ is kMainCameraTag, compared once when it is set
    bool listedAsMainCamera_ = false;  // on the engine's list of main cameras
    std::vector<std::shared_ptr<SceneObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace engine
