#pragma once
// Steps every enabled Animator once per frame by the game frame time, in the
// simulation phase (after timed sequences, before late per-frame hooks). Stepping
// calls no game code, so the order among animators does not matter. Add one to an
// engine to have animators advance:
// `e.addSystem(std::make_unique<engine::AnimationSystem>());`.
#include "platform/engine/IndexedList.h"
#include "platform/engine/System.h"

namespace engine {

class Animator;

class AnimationSystem final : public System {
  public:
    void simulate(Engine& engine) override;
    std::size_t animatorCount() const { return animators_.size(); }

  private:
    friend class Animator;
    void add(Animator& animator);
    void remove(Animator& animator);

    IndexedList<Animator> animators_;  // enabled ones; each removes itself when disabled
};

}  // namespace engine
