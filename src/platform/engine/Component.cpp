/*
 * Forwards a component's timed work to the engine's sequence runner and scheduler, naming itself
 * as the owner. While it is detached, starting, stopping and scheduling do nothing and the queries
 * answer false, so callers need no check of their own.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"

namespace engine {

Transform& Component::transform() const {
    return object_->transform();
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Until onCreate has begun only the flag changes; activation calls syncEnabled right after
    // creation and picks the flag up then.
    if (engine_ && created_) engine_->syncEnabled(*this);
}

bool Component::isInPlay() const {
    return enabled_ && object_ && object_->activeInScene();
}

SequenceHandle Component::startSequence(Name name, Sequence sequence) {
    if (!engine_) return {};  // a detached component cannot run sequences
    return engine_->sequences().start(*this, name, std::move(sequence));
}

void Component::stopSequence(Name name) {
    if (engine_) engine_->sequences().stop(*this, name);
}

void Component::stopAllSequences() {
    if (engine_) engine_->sequences().stopAll(*this);
}

bool Component::isSequenceRunning(Name name) const {
    return engine_ && engine_->sequences().isRunning(*this, name);
}

void Component::scheduleCall(Name name, float delaySeconds, ScheduledOperation operation) {
    if (engine_) engine_->scheduler().schedule(*this, name, delaySeconds, operation);
}

void Component::cancelScheduled(Name name) {
    if (engine_) engine_->scheduler().cancel(*this, name);
}

void Component::cancelAllScheduled() {
    if (engine_) engine_->scheduler().cancelAll(*this);
}

bool Component::isScheduled(Name name) const {
    return engine_ && engine_->scheduler().isScheduled(*this, name);
}

}  // namespace engine
