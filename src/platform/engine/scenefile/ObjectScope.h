#pragma once
// Where the object paths of a document are resolved: a scene file's paths start
// at the scene's roots, a prefab's at the prefab's own root ("." is the root),
// the console's at the running scenes. A path that starts with '/' starts at the
// roots of the scene being loaded from anywhere, a prefab too: the HUD prefab's
// "/Player" is the player of whichever scene holds the HUD.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/scenefile/ObjectPath.h"

namespace engine {

class ObjectScope {
  public:
    virtual ~ObjectScope() = default;
    // The object at `path`, inactive ones included; nullptr if none.
    virtual SceneObject* find(std::string_view path) const = 0;
    // Whether "/..." paths reach a scene from here; not from a prefab made on its own.
    virtual bool reachesScene() const { return true; }
};

class RootsScope final : public ObjectScope {
  public:
    explicit RootsScope(const std::vector<std::shared_ptr<SceneObject>>& roots) : roots_(roots) {}
    SceneObject* find(std::string_view path) const override {
        if (path.starts_with('/')) path.remove_prefix(1);
        return findObjectByPath(roots_, path);
    }

  private:
    const std::vector<std::shared_ptr<SceneObject>>& roots_;
};

class SubtreeScope final : public ObjectScope {
  public:
    explicit SubtreeScope(const SceneObject& root) : root_(root) {}
    SceneObject* find(std::string_view path) const override { return findDescendantByPath(root_, path); }

  private:
    const SceneObject& root_;
};

}  // namespace engine
