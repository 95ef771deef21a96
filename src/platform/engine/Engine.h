#pragma once
// The engine: owns the clock, the scenes and every attached object, and runs one
// frame as a fixed order of named phases:
//   1 advance the clock          2 finish a pending scene change
//   3 start new components       4 sample input
//   5 per-frame hooks            6 scheduled calls that are due
//   7 timed sequences that are due
//   8 simulation (navigation, physics proxies)
//   9 late per-frame hooks       10 destroy what was marked; hand prefs to the writer;
//                                   show what the cameras see
//   11 draw
// What is added to a pass while it runs waits for the next pass.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FrameStats.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/ScratchPool.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/System.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/looks/Views.h"
#include "platform/engine/ui/EventSystem.h"

namespace engine {

class AsyncSceneLoad;
class ObjectSnapshot;
class Prefs;

struct EngineOptions {
    float fixedFrameTime = 1.f / 60.f;  // what step() advances by
    std::uint64_t seed = 0;
    bool quietLog = false;
    // Headless runs: an asynchronous load's worker moves one step (the build, then
    // each system's preparation) per frame, in lock-step with the frame loop, so a
    // load finishes at the same frame on every run. The work stays on the worker.
    bool deterministicLoads = false;
    // Off where there are no threads (a browser's page): an asynchronous load then runs on the
    // main thread, one step per frame, and ends at the frame it would in lock-step.
    bool workerThreads = true;
};

class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Application& app() { return app_; }
    EventSystem& eventSystem() { return eventSystem_; }
    const EventSystem& eventSystem() const { return eventSystem_; }
    // What the cameras see: looks that only an onlooker notices are brought up to date there.
    Views& views() { return views_; }
    const Views& views() const { return views_; }
    // The sound clips of this run: scene files, guns and voices name them.
    AudioClipLibrary& clips() { return clips_; }
    Prefs& prefs() { return *prefs_; }
    void setPrefs(std::unique_ptr<Prefs> prefs);
    SequenceRunner& sequences() { return sequences_; }
    Scheduler& scheduler() { return scheduler_; }
    const EngineOptions& options() const { return options_; }
    // Chosen once the front end is known: headless runs step loads in lock-step.
    void setDeterministicLoads(bool on) { options_.deterministicLoads = on; }

    // The component types scene files, bindings and the console name, and the console's
    // commands: this engine's own, made with the engine's types and commands in them. The
    // layers above add theirs (app::registerAll) before the first scene loads; a scene loader
    // or a parsed script keeps a reference, so the tables outlive both.
    ComponentRegistry& components() { return components_; }
    const ComponentRegistry& components() const { return components_; }
    ConsoleCommands& commands() { return commands_; }
    const ConsoleCommands& commands() const { return commands_; }

    // One frame of `unscaledFrameTime` seconds; step() uses the fixed frame time.
    void frame(float unscaledFrameTime);
    void step() { frame(options_.fixedFrameTime); }
    void stepFrames(int count);
    void stepSeconds(float unscaledSeconds);  // whole frames, at least one

    // Frame statistics (--stats): off by default, when frames read no clock.
    void setStatsEnabled(bool on);
    const FrameStats* stats() const { return stats_.get(); }

    // Systems, stepped in the order they were added.
    template <class T>
    T& addSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systemsByType_[typeid(T)] = system.get();
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* system() const {
        auto it = systemsByType_.find(typeid(T));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Scenes. The first registered scene is the start-up scene.
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    const std::vector<std::string>& sceneNames() const { return sceneOrder_; }
    // Replaces the active scene at the start of the next frame.
    void loadScene(std::string_view name);
    // Prepares the scene on a worker thread; it becomes active at a frame boundary
    // once ready. Returns nullptr (and logs) for an unknown scene.
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    bool isLoading() const;
    // The scene a direct load asked for switches to at the next frame; empty when none.
    const std::string& pendingSceneName() const { return pendingDirect_; }
    // Where a scene that fails to build falls back to (the main menu).
    void setFallbackScene(std::string name) { fallbackScene_ = std::move(name); }
    const std::string& activeSceneName() const;
    Scene* activeScene() const { return activeScene_.get(); }
    Scene& keptScene() { return *keptScene_; }
    // Moves a root object of the active scene into the scene that is never unloaded.
    void keepAcrossScenes(SceneObject& object);

    // Objects created at run time go into the active scene (or under `parent`).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Adds an already built tree (a prefab instance) to the active scene.
    SceneObject& addObject(std::shared_ptr<SceneObject> root, SceneObject* parent = nullptr);
    // Deferred to the end of the frame; Refs read none from then on.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // Takes the tree of `asMade` out of play, to be handed out again as a fresh one (a pooled
    // soldier): its components are disabled and destroyed as for destroy() (their hooks run,
    // their sequences and scheduled calls end), every object and component in it starts a new
    // incarnation (Refs taken before read none), `asMade` is put back, each component's
    // onReuse() resets its own run-time state, and the tree is handed back detached. Set up as
    // a new one and added with addObject, it then runs its creation, enable and start hooks as a
    // new tree does. Nothing is freed and, once the tree has been through it, nothing allocated.
    std::shared_ptr<SceneObject> recycle(const ObjectSnapshot& asMade);

    // The main camera: the active object tagged kMainCameraTag, or nullptr. The engine keeps it
    // as objects are tagged, switched on and off, added and destroyed, so asking searches no
    // scene (the player's aim, every shot and the sound's listener ask every frame). With several
    // at once (a cut from one view to another) it is the first a search finds.
    SceneObject* mainCamera() const;

    // Searches of the loaded scenes; active objects only.
    SceneObject* findObject(std::string_view nameOrPath) const;
    SceneObject* findTagged(std::string_view tag) const;
    void findAllTagged(std::string_view tag, std::vector<SceneObject*>& out) const;
    template <class T>
    T* findComponent() const {
        T* found = nullptr;
        forEachActiveObject([&](SceneObject& o) {
            if (!found) found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    void findComponents(std::vector<T*>& out) const {
        forEachActiveObject([&](SceneObject& o) {
            o.getComponents(out);
            return true;
        });
    }
    // Calls f(object) for each active object, parents first, kept scene first;
    // stops when f returns false.
    template <class F>
    void forEachActiveObject(F&& f) const {
        bool go = true;
        for (Scene* scene : {keptScene_.get(), activeScene_.get()}) {
            if (!scene) continue;
            for (std::size_t i = 0; go && i < scene->roots_.size(); ++i) walkActive(*scene->roots_[i], f, go);
        }
    }

    std::size_t componentCount() const { return liveComponents_; }

    // Class-wide instances of the game (its mission controller, its ad manager) are held here,
    // one per engine, so that two runs in one process never hand out each other's.
    // The slot is weak: it reads none once the instance is destroyed.
    template <class T>
    T* classInstance() const {
        auto it = classInstances_.find(typeid(T));
        return it == classInstances_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    void setClassInstance(T* instance) {
        classInstances_[typeid(T)] = static_cast<Component*>(instance);
    }

    // State that a layer above keeps for one run (scripted fingers, a warning given once per
    // scene): made on first use, gone with the engine, so nothing of a run outlives it.
    template <class T>
    T& runState() {
        std::shared_ptr<void>& slot = runState_[typeid(T)];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    // The run state of type T if it was ever made, else nullptr.
    template <class T>
    const T* runStateIfAny() const {
        auto it = runState_.find(typeid(T));
        return it == runState_.end() ? nullptr : static_cast<const T*>(it->second.get());
    }

  private:
    friend class SceneObject;
    friend class Component;

    template <class F>
    static void walkActive(SceneObject& o, F& f, bool& go) {
        if (!go || !o.activeInScene()) return;
        if (!f(o)) return void(go = false);
        for (std::size_t i = 0; go && i < o.children().size(); ++i) walkActive(*o.children()[i], f, go);
    }

    // Lifecycle plumbing.
    // Marks a tree as this engine's and registers its components, appending its objects
    // (parents first) to `objects`; no hook runs.
    void adoptTree(SceneObject& root, Scene& scene, std::vector<SceneObject*>& objects);
    void attachTree(SceneObject& root, Scene& scene);
    void registerComponent(Component& c);
    void activateObjects(const std::vector<SceneObject*>& objects);
    void deactivateObjects(const std::vector<SceneObject*>& objects);
    // Brings the active-in-scene flags under `object` up to date and runs the hooks.
    void refreshActivation(SceneObject& object);
    void hierarchyActivationChanged(const std::vector<SceneObject*>& changed);
    // Puts `object` on the list of main cameras or takes it off, as its tag, its activation and
    // its destruction now say.
    void relistMainCamera(SceneObject& object);
    void ensureCreated(Component& c);
    void syncEnabled(Component& c);
    void destroyNow(SceneObject& object);
    void destroyComponentNow(Component& c);
    void tearDown(Component& c);
    // The common part of a destroy and a recycle: the hooks that end its life, then its passes,
    // sequences and scheduled calls.
    void endHooks(Component& c);
    void leaveEngine(Component& c);
    void destroyPending();
    void joinUpdates(Component& c);
    void leavePhases(Component& c);

    // Scene plumbing.
    void finishPendingSceneChange();
    void activateScene(std::unique_ptr<Scene> scene, std::vector<std::unique_ptr<ScenePreparation>>& preps);
    void unloadActiveScene();
    void failLoad(const std::string& name, const std::string& why);
    void dropPendingLoad();

    template <class Mark>
    void runPhases(float unscaledFrameTime, Mark&& mark);
    void startPending();
    void runUpdates(bool late);

    EngineOptions options_;
    ComponentRegistry components_;
    ConsoleCommands commands_;
    Clock clock_;
    Log log_;
    AudioClipLibrary clips_;  // before the systems: a loader's look-up reads it
    Random random_;
    Application app_;
    EventSystem eventSystem_;
    Views views_;
    std::unique_ptr<Prefs> prefs_;
    SequenceRunner sequences_;
    Scheduler scheduler_;
    std::vector<std::unique_ptr<System>> systems_;
    std::unordered_map<std::type_index, System*> systemsByType_;

    std::unordered_map<std::string, SceneBuilder> sceneBuilders_;
    std::vector<std::string> sceneOrder_;
    std::string fallbackScene_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> keptScene_;
    std::string pendingDirect_;
    std::unique_ptr<AsyncSceneLoad> pendingAsync_;

    // The components one pass calls, in attach order: so a frame costs what is active
    // and has work, however many components the loaded scenes hold.
    class PhaseList {
      public:
        explicit PhaseList(int phase) : phase_(phase) {}
        void add(Component& c);
        void remove(Component& c);  // leaves a gap, so a running pass is not disturbed
        // Closes the gaps and restores attach order; between passes only.
        void tidy();
        std::size_t size() const { return entries_.size(); }
        Component* operator[](std::size_t i) const { return entries_[i]; }

      private:
        int phase_;
        std::vector<Component*> entries_;
        std::uint64_t lastOrder_ = 0;
        bool gaps_ = false;
        bool unordered_ = false;
    };
    PhaseList starting_{0};      // enabled in an active object, not yet started
    PhaseList updating_{1};      // started, enabled, active, with a per-frame hook
    PhaseList lateUpdating_{2};  // the same, with a late per-frame hook
    std::size_t liveComponents_ = 0;
    std::uint64_t nextAttachOrder_ = 1;
    ScratchPool<SceneObject*> objectLists_;
    ScratchPool<Component*> componentLists_;
    std::unique_ptr<FrameStats> stats_;
    FrameStats::Clock::time_point firstMeasuredFrame_;
    std::vector<SceneObject*> mainCameras_;  // active, tagged kMainCameraTag, not destroyed
    std::vector<std::weak_ptr<SceneObject>> destroyObjects_;
    std::vector<std::weak_ptr<Component>> destroyComponents_;
    std::unordered_map<std::type_index, Ref<Component>> classInstances_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> runState_;
};

}  // namespace engine
