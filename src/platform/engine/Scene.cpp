/*
 * Keeps a scene's list of root objects: adding a root stamps the scene onto its whole tree,
 * removing one hands ownership back to the caller, and a path lookup starts among the roots and
 * goes on through findChild().
 */
#include "platform/engine/Scene.h"

#include <algorithm>

namespace engine {

Scene::~Scene() = default;

SceneObject& Scene::createRoot(std::string name) {
    auto root = std::make_shared<SceneObject>(std::move(name));
    SceneObject& ref = *root;
    addRoot(std::move(root));
    return ref;
}

void Scene::addRoot(std::shared_ptr<SceneObject> root) {
    root->setSceneRecursive(this);
    roots_.push_back(std::move(root));
}

std::shared_ptr<SceneObject> Scene::removeRoot(SceneObject& root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == &root; });
    if (it == roots_.end()) return root.shared_from_this();
    std::shared_ptr<SceneObject> out = *it;
    roots_.erase(it);
    return out;
}

SceneObject* Scene::findByPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) return root.get();
        // A miss does not end the search: another root of the same name may hold the rest of the
        // path.
        if (SceneObject* found = root->findChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace engine
