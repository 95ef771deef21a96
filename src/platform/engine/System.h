#pragma once
// An engine system (physics, navigation, input, audio, drawing) steps at fixed
// phases of the frame and may prepare a scene on the loader's thread.
#include <memory>

namespace engine {

class Engine;
class Scene;
class ProgressReporter;

// Work prepared off the main thread, applied on it just before the scene attaches.
class ScenePreparation {
  public:
    virtual ~ScenePreparation() = default;
    virtual void apply(Engine& engine) = 0;
};

class System {
  public:
    virtual ~System() = default;

    virtual void sampleInput(Engine&) {}  // frame phase 4
    virtual void simulate(Engine&) {}     // phase 8, after timed sequences
    virtual void endFrame(Engine&) {}     // phase 10, after destruction
    virtual void draw(Engine&) {}         // phase 11

    // Share of a scene load's progress that this system's preparation takes
    // (the scene build itself weighs 1).
    virtual float preparationWeight() const { return 0; }
    // Called on the loader's thread with the detached scene: read it, never change it.
    virtual std::unique_ptr<ScenePreparation> prepareScene(const Scene&, ProgressReporter&) {
        return nullptr;
    }
    virtual void sceneUnloading(Engine&, Scene&) {}
    virtual void sceneActivated(Engine&, Scene&) {}
};

}  // namespace engine
