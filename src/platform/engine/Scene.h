#pragma once
// A scene: a named set of root objects. A scene is first built detached (on the
// loader's thread, touching no engine state), then attached by the engine at a
// frame boundary on the main thread.
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"

namespace engine {

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::shared_ptr<SceneObject>>& roots() const { return roots_; }

    // Adds a new root object (of a detached scene, or of the attached one at run time
    // through Engine::createObject).
    SceneObject& createRoot(std::string name);
    void addRoot(std::shared_ptr<SceneObject> root);
    // A root by name, or a path from the roots ("UI Canvas/TopLeftPanel"); inactive
    // objects included. nullptr if there is none.
    SceneObject* findByPath(std::string_view path) const;

    template <class F>
    void forEachObject(F&& f) const {
        for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->forEachInTree(f);
    }

  private:
    friend class Engine;
    friend class SceneObject;
    std::shared_ptr<SceneObject> removeRoot(SceneObject& root);

    std::string name_;
    std::vector<std::shared_ptr<SceneObject>> roots_;
};

// A scene that cannot be built: the message names the file, the place and why.
class SceneError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Progress of one step of a scene load, 0..1 within that step; thread-safe.
class ProgressReporter {
  public:
    virtual ~ProgressReporter() = default;
    virtual void report(float fractionOfStep) = 0;
};

// How a registered scene is built. Runs on the loader's thread for asynchronous
// loads; throws SceneError when the scene's data is bad.
using SceneBuilder = std::function<std::unique_ptr<Scene>(ProgressReporter&)>;

// The running state of an asynchronous load, as the game sees it.
class SceneLoad {
  public:
    explicit SceneLoad(std::string sceneName) : sceneName_(std::move(sceneName)) {}
    const std::string& sceneName() const { return sceneName_; }
    // 0 to 0.9 while the scene is prepared, 1 once it is the active scene. A load that
    // fails, or is replaced by a newer request, ends done and failed.
    float progress() const { return progress_.load(std::memory_order_relaxed); }
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    bool failed() const { return failed_.load(std::memory_order_acquire); }

  private:
    friend class AsyncSceneLoad;
    std::string sceneName_;
    std::atomic<float> progress_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
};

}  // namespace engine
