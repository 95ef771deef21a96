#pragma once
// Base of every component. The engine calls the hooks at fixed moments:
//   onCreate   when its object first becomes active in a loaded scene (all
//              creation hooks of a scene run before any start)
//   onEnable   each time it becomes enabled and its object active in the scene
//   onStart    once, before its first frame
//   onUpdate / onLateUpdate   every frame, also at time scale 0
//   onDisable  each time it stops being enabled and active
//   onDestroy  when it or its object is destroyed (if it was created)
//   onReuse    when its tree is recycled to be handed out as a fresh one (after onDestroy)
// `enabled` is the component's own switch. Constructors and scene fields must not
// touch the engine: scenes are built on a worker thread before they are attached.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/engine/Name.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Sequence.h"

namespace engine {

class Engine;
class FieldVisitor;
class SceneObject;
class Transform;

class Component : public Destroyable, public std::enable_shared_from_this<Component> {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    // The engine this component is attached to. Only valid once attached (from
    // onCreate on); use `isAttached()` to check.
    Engine& engine() const { return *engine_; }
    bool isAttached() const { return engine_ != nullptr; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and its object active in the scene.
    bool isInPlay() const;
    bool hasStarted() const { return started_; }
    // Components are numbered as they attach: a loaded scene's in the order of its tree,
    // parents first, so this orders them as a walk of the scene would.
    std::uint64_t attachOrder() const { return attachOrder_; }

    // Scene fields, described once for the scene loader, the console and tests.
    virtual void describe(FieldVisitor&) {}

    // Timed sequences owned by this component.
    SequenceHandle startSequence(Name name, Sequence sequence);
    void stopSequence(Name name);
    void stopAllSequences();
    bool isSequenceRunning(Name name) const;

    // Scheduled calls: `schedule("AutoFireOn", 5.f, &Gameplay1::AutoFireOn)`.
    template <class T>
    void schedule(Name name, float delaySeconds, void (T::*operation)()) {
        static_assert(std::is_base_of_v<Component, T>);
        scheduleCall(name, delaySeconds, ScheduledOperation::of(operation));
    }
    void cancelScheduled(Name name);
    void cancelAllScheduled();
    bool isScheduled(Name name) const;

  protected:
    // Overrides need not call these. The per-frame hooks left as they are tell the
    // engine, on their first call, that this component has no per-frame work, and it
    // is then left out of those passes.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() { noUpdateHook_ = true; }
    virtual void onLateUpdate() { noLateUpdateHook_ = true; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // The engine reuses this component for a fresh one (Engine::recycle): its scene fields are
    // back as made; put the run-time state back as construction left it, keeping what is only
    // capacity or a part it made and can use again (a sound source it added, a built figure:
    // Refs to those need renew()). No engine access: the tree is detached.
    virtual void onReuse() {}

  private:
    friend class Engine;
    friend class SceneObject;
    friend class SequenceRunner;
    friend class Scheduler;
    void scheduleCall(Name name, float delaySeconds, ScheduledOperation operation);

    SceneObject* object_ = nullptr;
    Engine* engine_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
    bool markedForDestroy_ = false;
    bool noUpdateHook_ = false;
    bool noLateUpdateHook_ = false;
    std::uint64_t attachOrder_ = 0;  // passes run in this order
    // Places in the engine's start, per-frame and late passes.
    std::size_t phasePlace_[3] = {kNotInPhase, kNotInPhase, kNotInPhase};
    static constexpr std::size_t kNotInPhase = ~std::size_t{0};
    Sequence::Handle firstSequence_;  // its running sequences, linked by the runner
    std::uint32_t firstCall_ = 0;     // its scheduled calls, linked by the scheduler (0: none)
};

}  // namespace engine
