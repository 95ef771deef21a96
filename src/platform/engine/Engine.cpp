/*
 * Drives the game frame by frame and moves objects and components through their lives. Trees come
 * in through adoptTree, which registers them, and activateObjects, which runs the creation and
 * enable hooks; they go out through tearDown, either at the end of a frame or with their scene. In
 * between, syncEnabled decides which components stand in the start, update and late lists that the
 * frame walks. Scene requests wait in pendingDirect_ or pendingAsync_ until phase 2 swaps the
 * scenes. Hooks may call back into nearly all of this, so state is changed before a hook runs and
 * lists are copied or walked by index.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/engine/AllocationCount.h"
#include "platform/engine/AsyncSceneLoad.h"
#include "platform/engine/ObjectSnapshot.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/looks/LookComponents.h"
#include "platform/engine/ui/EventSystem.h"

namespace engine {

namespace {
// Activation changes nest a few deep; each level lends two lists of the objects it changed.
constexpr std::size_t kScratchLists = 8;
constexpr std::size_t kScratchRoom = 256;
}  // namespace

Engine::Engine(EngineOptions options)
    : options_(options),
      random_(options.seed),
      app_(log_),
      prefs_(Prefs::inMemory()),
      sequences_(clock_.nowRef(), clock_.frameCountRef(), &log_),
      scheduler_(clock_.nowRef()),
      keptScene_(std::make_unique<Scene>("Kept Objects")) {
    log_.setQuiet(options.quietLog);
    registerUiComponents(components_);
    registerAudioComponents(components_);
    registerAnimationComponents(components_);
    registerLookComponents(components_);
    registerConsoleCommands(commands_);
    objectLists_.prepare(kScratchLists, kScratchRoom);
    componentLists_.prepare(kScratchLists, kScratchRoom);
}

Engine::~Engine() {
    pendingAsync_.reset();  // joins a running loader
    unloadActiveScene();
    std::vector<SceneObject*> kept;
    // The roots are copied out first, since destroyNow detaches each one and its hooks may alter
    // the list being walked.
    for (auto& root : keptScene_->roots_) kept.push_back(root.get());
    for (auto* root : kept) destroyNow(*root);
    keptScene_->roots_.clear();
    // Comes after the destroy hooks, so prefs they change are committed too.
    if (prefs_) prefs_->commitNow();
}

void Engine::setPrefs(std::unique_ptr<Prefs> prefs) {
    prefs_ = std::move(prefs);
}

void Engine::stepFrames(int count) {
    for (int i = 0; i < count; ++i) step();
}

void Engine::stepSeconds(float unscaledSeconds) {
    // Rounds up to whole frames, with a small allowance for float error: at a frame time of 0.02,
    // 0.11 s gives 5.5 and so 6 frames, while 0.1 s stays at 5 even if the division lands a hair
    // above it. Zero seconds still runs one frame.
    const int frames =
        std::max(1, static_cast<int>(std::ceil(unscaledSeconds / options_.fixedFrameTime - 1e-4f)));
    stepFrames(frames);
}

// ---------------------------------------------------------------------------
// The frame

template <class Mark>
void Engine::runPhases(float unscaledFrameTime, Mark&& mark) {
    clock_.advance(unscaledFrameTime);  // 1
    mark(FramePhase::Clock);
    // Before the start phase, so a scene activated here gets its onStart hooks in this same frame.
    finishPendingSceneChange();  // 2
    mark(FramePhase::SceneChange);
    startPending();  // 3
    mark(FramePhase::Start);
    eventSystem_.sampleInput(*this);  // 4
    for (auto& s : systems_) s->sampleInput(*this);
    mark(FramePhase::Input);
    runUpdates(false);  // 5
    mark(FramePhase::Update);
    scheduler_.runDue();  // 6
    mark(FramePhase::Scheduled);
    sequences_.resumeDue();  // 7
    mark(FramePhase::Sequences);
    for (auto& s : systems_) s->simulate(*this);  // 8
    mark(FramePhase::Simulation);
    runUpdates(true);  // 9
    mark(FramePhase::LateUpdate);
    // Objects marked during the frame stay whole until here, so the passes above can still use
    // them; the end-of-frame and draw calls below come after they are gone.
    destroyPending();  // 10
    prefs_->flush();
    if (views_.anyoneLooks()) views_.showSeen(*this);  // every camera has moved by now
    for (auto& s : systems_) s->endFrame(*this);
    mark(FramePhase::EndOfFrame);
    for (auto& s : systems_) s->draw(*this);  // 11
    mark(FramePhase::Draw);
}

void Engine::frame(float unscaledFrameTime) {
    if (!stats_) return runPhases(unscaledFrameTime, [](FramePhase) {});
    using WallClock = FrameStats::Clock;
    const WallClock::time_point start = WallClock::now();
    if (stats_->frames() == 0) firstMeasuredFrame_ = start;
    const double gameBefore = clock_.now();
    const std::optional<std::uint64_t> allocationsBefore = allocationsOnThisThread();
    WallClock::time_point last = start;
    // Each phase is charged the time since the previous mark, so the phases add up to the whole
    // frame with no gap between them.
    runPhases(unscaledFrameTime, [&](FramePhase phase) {
        const WallClock::time_point now = WallClock::now();
        stats_->addPhase(phase, now - last);
        last = now;
    });
    std::optional<std::uint64_t> allocations;
    if (allocationsBefore) allocations = *allocationsOnThisThread() - *allocationsBefore;
    stats_->addFrame(last - start, clock_.now() - gameBefore, allocations);
    // Measured from the start of the first counted frame, so time spent between frames is
    // included, unlike in the sum of the frame times.
    stats_->setWallSeconds(std::chrono::duration<double>(last - firstMeasuredFrame_).count());
}

void Engine::setStatsEnabled(bool on) {
    // Switching off discards the figures; switching on while already on keeps them.
    if (!on)
        stats_.reset();
    else if (!stats_)
        stats_ = std::make_unique<FrameStats>();
}

void Engine::startPending() {
    starting_.tidy();
    // The size is fixed before the loop: a component enabled by one of these start hooks is
    // appended past it and starts next frame. Entries are only blanked meanwhile, so the indices
    // hold.
    const std::size_t count = starting_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = starting_[i];
        if (!c) continue;
        // Out of the list, marked started and entered for updates before the hook runs. If onStart
        // disables the component, syncEnabled can take it out of the update lists again, and
        // enabling it later does not start it twice.
        starting_.remove(*c);
        c->started_ = true;
        joinUpdates(*c);
        c->onStart();
    }
}

void Engine::runUpdates(bool late) {
    PhaseList& list = late ? lateUpdating_ : updating_;
    list.tidy();
    // Components that join during the pass are appended beyond this count and get their first call
    // in the next pass of this kind.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c) continue;
        if (late)
            c->onLateUpdate();
        else
            c->onUpdate();
        // Still in its place means still alive: leaving the list clears the entry.
        if (list[i] == c && (late ? c->noLateUpdateHook_ : c->noUpdateHook_)) list.remove(*c);
    }
}

void Engine::joinUpdates(Component& c) {
    // The flags outlast a disable, so a component once found to have no per-frame work is not
    // listed again when it comes back.
    if (!c.noUpdateHook_) updating_.add(c);
    if (!c.noLateUpdateHook_) lateUpdating_.add(c);
}

void Engine::leavePhases(Component& c) {
    starting_.remove(c);
    updating_.remove(c);
    lateUpdating_.remove(c);
}

void Engine::PhaseList::add(Component& c) {
    // The component remembers its own index in the list, which makes adding twice harmless and
    // removal possible without a search.
    std::size_t& place = c.phasePlace_[phase_];
    if (place != Component::kNotInPhase) return;
    // Appending is enough while orders rise. With 3 and 7 listed, adding 5 falls below lastOrder_
    // 7, so the next tidy sorts the list to 3, 5, 7.
    if (c.attachOrder_ < lastOrder_) unordered_ = true;
    lastOrder_ = std::max(lastOrder_, c.attachOrder_);
    place = entries_.size();
    entries_.push_back(&c);
}

void Engine::PhaseList::remove(Component& c) {
    std::size_t& place = c.phasePlace_[phase_];
    if (place == Component::kNotInPhase) return;
    // Blanked rather than erased: a pass may be walking the list, and the other components' stored
    // places must stay true.
    entries_[place] = nullptr;
    place = Component::kNotInPhase;
    gaps_ = true;
}

void Engine::PhaseList::tidy() {
    if (!gaps_ && !unordered_) return;
    // Blanks go before the sort, whose comparison reads through every pointer.
    if (gaps_) std::erase(entries_, nullptr);
    if (unordered_)
        std::sort(entries_.begin(), entries_.end(),
                  [](const Component* a, const Component* b) { return a->attachOrder_ < b->attachOrder_; });
    // Entries have moved, so their stored places are written anew: in {A, null, C}, C goes from
    // place 2 to 1.
    for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i]->phasePlace_[phase_] = i;
    lastOrder_ = entries_.empty() ? 0 : entries_.back()->attachOrder_;
    gaps_ = unordered_ = false;
}

// ---------------------------------------------------------------------------
// Lifecycle

void Engine::registerComponent(Component& c) {
    // A component already attached keeps its order and is not counted twice. One that was recycled
    // has no engine, so it gets a fresh number here.
    if (c.engine_) return;
    c.engine_ = this;
    c.attachOrder_ = nextAttachOrder_++;
    ++liveComponents_;
}

void Engine::adoptTree(SceneObject& root, Scene& scene, std::vector<SceneObject*>& objects) {
    // The list may already hold the trees of earlier roots, as when a scene is activated; only the
    // part added here is handled below.
    const std::size_t first = objects.size();
    root.forEachInTree([&](SceneObject& o) {
        o.engine_ = this;
        o.scene_ = &scene;
        objects.push_back(&o);
    });
    for (std::size_t i = first; i < objects.size(); ++i)
        for (auto& c : objects[i]->components_) {
            c->object_ = objects[i];
            registerComponent(*c);
        }
    // Active-in-hierarchy flags of a tree built detached are brought up to date here.
    ScratchPool<SceneObject*>::Lease ignored(objectLists_);
    // A root without a parent counts as standing under an active one. The list of changed objects
    // is not needed, because the caller's activateObjects visits the whole tree.
    root.refreshActiveInHierarchy(root.parent_ ? root.parent_->activeInScene_ : true, *ignored);
    // Last, because relisting reads both the engine pointer and the active flag set above.
    for (std::size_t i = first; i < objects.size(); ++i)
        if (objects[i]->mainCameraTagged_) relistMainCamera(*objects[i]);
}

void Engine::attachTree(SceneObject& root, Scene& scene) {
    ScratchPool<SceneObject*>::Lease objects(objectLists_);
    // The whole tree is registered before the first hook runs, so a hook can already use the
    // engine through any component in it.
    adoptTree(root, scene, *objects);
    activateObjects(*objects);
}

void Engine::activateObjects(const std::vector<SceneObject*>& objects) {
    // Hooks may activate, deactivate or destroy objects further down the list;
    // every step checks the state as it is then.
    ScratchPool<Component*>::Lease batch(componentLists_);
    for (SceneObject* o : objects) {
        if (!o->activeInScene_ || o->destroyed_) continue;
        batch->clear();
        // A hook may add components to this object, so the walk goes over a copy of the list.
        for (auto& c : o->components_) batch->push_back(c.get());
        for (Component* c : *batch) {
            // A hook has switched the object off; its remaining components are left for the next
            // activation.
            if (!o->activeInScene_) break;
            // Each component gets onCreate and then at once its onEnable, before the next
            // component's onCreate.
            ensureCreated(*c);
            syncEnabled(*c);
        }
    }
}

void Engine::deactivateObjects(const std::vector<SceneObject*>& objects) {
    for (SceneObject* o : objects)
        for (auto& c : o->components_) {
            // The active flag is already false by now, so this runs onDisable for components that
            // were enabled. Scheduled calls are not cancelled here.
            syncEnabled(*c);
            // Deactivating an object stops its sequences; disabling a component does not.
            sequences_.stopAll(*c);
        }
}

void Engine::refreshActivation(SceneObject& object) {
    ScratchPool<SceneObject*>::Lease changed(objectLists_);
    object.refreshActiveInHierarchy(object.parent_ ? object.parent_->activeInScene_ : true, *changed);
    if (!changed->empty()) hierarchyActivationChanged(*changed);
}

void Engine::hierarchyActivationChanged(const std::vector<SceneObject*>& changed) {
    ScratchPool<SceneObject*>::Lease activated(objectLists_), deactivated(objectLists_);
    // The hooks below see the main camera as the new flags make it.
    for (SceneObject* o : changed)
        if (o->mainCameraTagged_) relistMainCamera(*o);
    // Sorted into two lists before any hook runs, since hooks may flip the flags again.
    for (SceneObject* o : changed) (o->activeInScene_ ? *activated : *deactivated).push_back(o);
    deactivateObjects(*deactivated);
    activateObjects(*activated);
}

void Engine::ensureCreated(Component& c) {
    if (c.created_ || c.destroyed_ || !c.object_->activeInScene_) return;
    // Set before the hook, so an activation change inside onCreate cannot run it a second time.
    c.created_ = true;
    c.onCreate();
}

void Engine::syncEnabled(Component& c) {
    const bool shouldRun = c.created_ && !c.destroyed_ && c.enabled_ && c.object_->activeInScene_;
    // enableCalled_ holds which hook ran last, so onEnable and onDisable strictly alternate. A
    // component that disables itself in onCreate finds both sides false and gets neither.
    if (shouldRun == c.enableCalled_) return;
    // Recorded, like the list changes below, before the hook: calling setEnabled(false) inside
    // onEnable then runs a complete disable in the middle of it, and the lists end up right.
    c.enableCalled_ = shouldRun;
    if (shouldRun) {
        if (c.started_)
            joinUpdates(c);
        else
            starting_.add(c);
        c.onEnable();
    } else {
        // Left before the hook, so a pass now under way no longer reaches this component.
        leavePhases(c);
        c.onDisable();
    }
}

void Engine::destroy(SceneObject& object) {
    if (object.markedForDestroy_ || object.destroyed_) return;
    object.markedForDestroy_ = true;
    // Held weakly: if the object is freed some other way before the end of the frame,
    // destroyPending just skips it.
    destroyObjects_.push_back(object.weak_from_this());
}

void Engine::destroy(Component& component) {
    if (component.markedForDestroy_ || component.destroyed_) return;
    component.markedForDestroy_ = true;
    destroyComponents_.push_back(component.weak_from_this());
}

void Engine::endHooks(Component& c) {
    // Hooks are paired: onDisable answers an onEnable, and onDestroy an onCreate. A component
    // whose object was never active gets neither.
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        leavePhases(c);
        c.onDisable();
    }
    if (c.created_) c.onDestroy();
}

void Engine::leaveEngine(Component& c) {
    leavePhases(c);  // a destroy hook may have enabled it again
    sequences_.stopAll(c);
    scheduler_.cancelAll(c);
    // Undoes the count made by registerComponent, and only for a component registered with this
    // engine.
    if (c.engine_ == this) --liveComponents_;
}

void Engine::tearDown(Component& c) {
    if (c.destroyed_) return;
    endHooks(c);
    // Set after the hooks, so they still see a component that is not yet destroyed; from here on
    // syncEnabled cannot enable it.
    c.destroyed_ = true;
    leaveEngine(c);
}

std::shared_ptr<SceneObject> Engine::recycle(const ObjectSnapshot& asMade) {
    SceneObject& root = asMade.root();
    ScratchPool<SceneObject*>::Lease tree(objectLists_);
    root.forEachInTree([&](SceneObject& o) { tree->push_back(&o); });
    // Children first, as a destroy goes.
    for (auto it = tree->rbegin(); it != tree->rend(); ++it)
        for (const auto& c : (*it)->components_) {
            endHooks(*c);
            leaveEngine(*c);
            // Without an engine, the component is registered and numbered anew when the tree is
            // attached again. destroyed_ stays false, as the tree lives on; incarnation_ goes up
            // instead.
            c->engine_ = nullptr;
            c->created_ = c->started_ = c->enableCalled_ = c->markedForDestroy_ = false;
            ++c->incarnation_;
        }
    // Holds the tree once its parent or scene has let go; the caller receives this ownership.
    std::shared_ptr<SceneObject> owned = root.detachFromParent();
    for (SceneObject* o : *tree) {
        o->engine_ = nullptr;
        o->scene_ = nullptr;
        o->markedForDestroy_ = false;
        ++o->incarnation_;
    }
    // Only after the whole tree is detached, so setting fields back cannot reach the engine, and
    // before onReuse, which counts on the restored fields.
    asMade.restore();
    for (SceneObject* o : *tree)
        for (const auto& c : o->components_) c->onReuse();
    return owned;
}

void Engine::destroyComponentNow(Component& c) {
    tearDown(c);
    auto& list = c.object_->components_;
    // The object lets go of the component here; destroyPending's locked pointer keeps it alive
    // until this returns.
    std::erase_if(list, [&](const auto& p) { return p.get() == &c; });
}

void Engine::destroyNow(SceneObject& object) {
    if (object.destroyed_) return;
    // Destroy hooks may add objects or components to the tree that is going; another
    // pass takes those too, so nothing freed with the tree stays registered.
    std::vector<SceneObject*> tree;
    // Repeats until a pass finds nothing left to tear down. A tree with one component takes two
    // passes: the first runs its hooks, the second confirms that they added nothing.
    for (bool tornDown = true; tornDown;) {
        tornDown = false;
        tree.clear();
        object.forEachInTree([&](SceneObject& o) { tree.push_back(&o); });
        // Children go first, so that a parent's onDestroy still sees nothing half-gone above it.
        for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
            const auto& components = (*it)->components_;
            // By index with the size read anew each time, because a hook may add a component and
            // make the vector move.
            for (std::size_t i = 0; i < components.size(); ++i)
                if (!components[i]->destroyed_) {
                    tearDown(*components[i]);
                    tornDown = true;
                }
            (*it)->destroyed_ = true;
            // With destroyed_ set this can only take the object off the camera list, which must
            // not keep a pointer to it once it is freed.
            if ((*it)->mainCameraTagged_) relistMainCamera(**it);
        }
    }
    // May be the last owner of the tree, so it has to last until the loop below has cleared the
    // engine pointers.
    std::shared_ptr<SceneObject> keepAlive = object.detachFromParent();
    for (SceneObject* o : tree) o->engine_ = nullptr;
}

void Engine::destroyPending() {
    // Destroy hooks may mark more; they go in the same pass.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Taken out before any hook runs, so newly marked items go into fresh lists instead of the
        // ones being walked; the outer loop then collects them.
        auto objects = std::move(destroyObjects_);
        auto components = std::move(destroyComponents_);
        destroyObjects_.clear();
        destroyComponents_.clear();
        // Single components go before whole objects, so one marked along with its object is torn
        // down here and no longer found in the object's list below.
        for (auto& w : components)
            if (auto c = w.lock()) destroyComponentNow(*c);
        for (auto& w : objects)
            if (auto o = w.lock()) destroyNow(*o);
    }
}

// ---------------------------------------------------------------------------
// Objects and searches

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    return addObject(std::make_shared<SceneObject>(std::move(name)), parent);
}

SceneObject& Engine::addObject(std::shared_ptr<SceneObject> root, SceneObject* parent) {
    SceneObject& ref = *root;
    // Objects may be made before any scene is loaded; they then live in an unnamed scene that the
    // first load unloads.
    if (!activeScene_) activeScene_ = std::make_unique<Scene>("");
    if (parent) {
        parent->children_.push_back(root);
        ref.parent_ = parent;
        ref.setSceneRecursive(parent->scene_);
        // Anything the transform worked out while the tree had no parent no longer holds.
        ref.transform_.invalidate();
        // Under a parent that is itself detached no hook runs yet; the tree is adopted together
        // with that parent later.
        if (parent->engine_) attachTree(ref, *parent->scene_);
    } else {
        activeScene_->addRoot(std::move(root));
        attachTree(ref, *activeScene_);
    }
    return ref;
}

void Engine::keepAcrossScenes(SceneObject& object) {
    // Only a root can change scenes, so the whole tree around the object is kept, not just its own
    // branch.
    SceneObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == keptScene_.get()) return;
    std::shared_ptr<SceneObject> owned = root->detachFromParent();
    keptScene_->addRoot(std::move(owned));
}

SceneObject* Engine::findObject(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        // The active scene is tried first. If the path leads to an inactive object there, the
        // search goes on to the kept scene.
        for (Scene* scene : {activeScene_.get(), keptScene_.get()})
            if (scene)
                if (SceneObject* o = scene->findByPath(nameOrPath); o && o->activeInScene()) return o;
        return nullptr;
    }
    SceneObject* found = nullptr;
    forEachActiveObject([&](SceneObject& o) {
        if (o.name() == nameOrPath) found = &o;
        return found == nullptr;
    });
    return found;
}

void Engine::relistMainCamera(SceneObject& object) {
    // Worked out from the present state each time, so this may be called after any change to the
    // tag, activation or life of an object, and a repeat does nothing.
    const bool listed =
        object.mainCameraTagged_ && object.activeInScene_ && !object.destroyed_ && object.engine_ == this;
    if (listed == object.listedAsMainCamera_) return;
    object.listedAsMainCamera_ = listed;
    if (listed)
        mainCameras_.push_back(&object);
    else
        std::erase(mainCameras_, &object);
}

SceneObject* Engine::mainCamera() const {
    // With one candidate no walk is needed. With several, the list is in the order they were
    // listed, not scene order, so the tagged search decides which comes first.
    if (mainCameras_.size() == 1) return mainCameras_.front();
    return mainCameras_.empty() ? nullptr : findTagged(kMainCameraTag);
}

SceneObject* Engine::findTagged(std::string_view tag) const {
    SceneObject* found = nullptr;
    forEachActiveObject([&](SceneObject& o) {
        if (o.tag() == tag) found = &o;
        return found == nullptr;
    });
    return found;
}

void Engine::findAllTagged(std::string_view tag, std::vector<SceneObject*>& out) const {
    // Matches are appended; what out already holds is kept.
    forEachActiveObject([&](SceneObject& o) {
        if (o.tag() == tag) out.push_back(&o);
        return true;
    });
}

// ---------------------------------------------------------------------------
// Scenes

void Engine::registerScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder but keeps its place in the order.
    if (!sceneBuilders_.count(name)) sceneOrder_.push_back(name);
    sceneBuilders_[std::move(name)] = std::move(builder);
}

bool Engine::hasScene(std::string_view name) const {
    return sceneBuilders_.count(std::string(name)) != 0;
}

const std::string& Engine::activeSceneName() const {
    // A reference is returned, so the empty name needs storage that outlasts the call.
    static const std::string none;
    return activeScene_ ? activeScene_->name() : none;
}

void Engine::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log_.error("cannot load scene '" + std::string(name) + "': no scene of that name in the build");
        return;
    }
    // Only noted here: the current scene runs on to phase 2 of the next frame, and a later request
    // replaces this one. An unknown name above leaves an earlier request standing.
    pendingDirect_ = std::string(name);
}

bool Engine::isLoading() const {
    return !pendingDirect_.empty() || pendingAsync_ != nullptr;
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(std::string_view name) {
    if (!hasScene(name)) {
        log_.error("cannot load scene '" + std::string(name) + "': no scene of that name in the build");
        return nullptr;
    }
    // The newest request wins, so a direct load not yet carried out is forgotten.
    pendingDirect_.clear();
    std::vector<AsyncSceneLoad::Step> steps;
    for (auto& s : systems_)
        if (s->preparationWeight() > 0) steps.push_back({s.get(), s->preparationWeight()});
    // The old load's worker is joined in there, before the new one is created, so two loads do not
    // prepare scenes with the same systems at once.
    dropPendingLoad();  // a newer request replaces an older one
    // Without worker threads the load is sliced, whatever deterministicLoads says.
    const LoadPace pace = !options_.workerThreads       ? LoadPace::Sliced
                          : options_.deterministicLoads ? LoadPace::LockStep
                                                        : LoadPace::Free;
    pendingAsync_ = std::make_unique<AsyncSceneLoad>(std::string(name), sceneBuilders_.at(std::string(name)),
                                                     std::move(steps), pace);
    return pendingAsync_->status();
}

// A load replaced by a newer request ends as failed, so nothing waits on it forever.
void Engine::dropPendingLoad() {
    if (!pendingAsync_) return;
    std::unique_ptr<AsyncSceneLoad> load = std::move(pendingAsync_);
    load->end(false);
}

void Engine::failLoad(const std::string& name, const std::string& why) {
    log_.error("scene '" + name + "' failed to load: " + why);
    // The fallback is not tried when it is the scene that failed or is already active, which would
    // otherwise retry a broken scene every frame. It is loaded at the next phase 2.
    if (!fallbackScene_.empty() && fallbackScene_ != name && hasScene(fallbackScene_) &&
        activeSceneName() != fallbackScene_) {
        log_.warning("falling back to '" + fallbackScene_ + "'");
        pendingDirect_ = fallbackScene_;
    }
}

void Engine::finishPendingSceneChange() {
    if (!pendingDirect_.empty()) {
        const std::string name = std::move(pendingDirect_);
        // Cleared before the work, so a scene requested by a hook during activation, or the
        // fallback set by failLoad, is kept for the next frame.
        pendingDirect_.clear();
        dropPendingLoad();
        std::vector<std::unique_ptr<ScenePreparation>> preps;
        std::unique_ptr<Scene> scene;
        // Building and preparing finish before the old scene is touched, so a failure leaves it
        // running.
        try {
            StepProgress none(nullptr, 0, 0);
            scene = sceneBuilders_.at(name)(none);
            if (!scene) throw SceneError("scene '" + name + "' built nothing");
            for (auto& s : systems_)
                if (auto prep = s->prepareScene(*scene, none)) preps.push_back(std::move(prep));
        } catch (const std::exception& e) {
            failLoad(name, e.what());
            return;
        }
        activateScene(std::move(scene), preps);
        return;
    }
    if (!pendingAsync_) return;
    if (pendingAsync_->publishProgress()) {
        // Moved out first, so a creation hook of the new scene can start another load without this
        // one in its place.
        std::unique_ptr<AsyncSceneLoad> load = std::move(pendingAsync_);
        std::unique_ptr<Scene> scene = load->takeScene();
        if (!scene) {
            load->end(false);
            failLoad(load->name(), load->error());
            return;
        }
        activateScene(std::move(scene), load->preparations());
        // Reported only after activation: whoever waits on the status sees it done once the
        // creation hooks have run.
        load->end(true);
    }
}

void Engine::unloadActiveScene() {
    if (!activeScene_) return;
    // Systems are told while the scene's objects are still intact.
    for (auto& s : systems_) s->sceneUnloading(*this, *activeScene_);
    // Destroy hooks may create objects in the scene being unloaded; they go with it,
    // torn down like the rest rather than freed behind the engine's back.
    std::vector<SceneObject*> roots;
    do {
        roots.clear();
        for (auto& root : activeScene_->roots_)
            if (!root->destroyed_) roots.push_back(root.get());
        for (SceneObject* root : roots) {
            // Destroying detaches the root, so it is held until the call is over.
            std::shared_ptr<SceneObject> keep = root->shared_from_this();
            destroyNow(*root);
        }
    } while (!roots.empty());
    activeScene_->roots_.clear();
    activeScene_.reset();
}

void Engine::activateScene(std::unique_ptr<Scene> scene,
                           std::vector<std::unique_ptr<ScenePreparation>>& preps) {
    unloadActiveScene();
    // Saved progress is committed at every scene change, behind the frame's back.
    prefs_->checkpointSoon();
    // Applied after the old scene is gone and before any creation hook, so those hooks find the
    // systems already set up for the new scene.
    for (auto& prep : preps) prep->apply(*this);
    activeScene_ = std::move(scene);
    // Set before the creation hooks, which therefore read a time since scene load of zero.
    clock_.sceneLoaded();
    std::vector<SceneObject*> roots;
    for (auto& root : activeScene_->roots_) roots.push_back(root.get());
    // Every object of the scene is adopted before any creation hook runs, and the
    // creation hooks of the whole scene run here; start hooks come in phase 3.
    std::vector<SceneObject*> objects;
    for (SceneObject* root : roots) adoptTree(*root, *activeScene_, objects);
    activateObjects(objects);
    // Runs after the creation hooks, so systems also find the objects those hooks made.
    for (auto& s : systems_) s->sceneActivated(*this, *activeScene_);
}

}  // namespace engine
