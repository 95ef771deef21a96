#include "platform/engine/anim/AnimationSystem.h"

#include "platform/engine/Engine.h"
#include "platform/engine/anim/Animator.h"

namespace engine {

void AnimationSystem::simulate(Engine& engine) {
    const float seconds = engine.clock().frameTime();
    // Stepping calls no game code, so the list cannot change under the loop.
    for (Animator* a : animators_) a->step(seconds);
}

void AnimationSystem::add(Animator& animator) {
    animators_.add(animator, animator.systemPlace_);
}

void AnimationSystem::remove(Animator& animator) {
    animators_.remove(animator, animator.systemPlace_);
}

}  // namespace engine
