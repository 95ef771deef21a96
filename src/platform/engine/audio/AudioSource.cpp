/*
 * Turns calls on a scene object's sound emitter into requests to the engine's AudioSystem, which
 * owns the voices and their clock. The source holds just the id of its clip's voice, so one-shots
 * are reached by handing the system the source itself. An id whose voice has ended matches
 * nothing, which lets queries and seeks go through without a check here.
 */
#include "platform/engine/audio/AudioSource.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/audio/AudioSystem.h"

namespace engine {

void AudioSource::describe(FieldVisitor& v) {
    v.field("clip", clip);
    v.field("volume", volume);
    v.field("pitch", pitch);
    v.field("spatialMix", spatialMix);
    v.field("dopplerLevel", dopplerLevel);
    v.field("bypassEffects", bypassEffects);
    v.field("bypassListenerEffects", bypassListenerEffects);
    v.field("bypassReverbZones", bypassReverbZones);
    v.field("minDistance", minDistance);
    v.field("maxDistance", maxDistance);
    v.field("rolloffMode", rolloffMode);
    v.field("rolloffCurve", rolloffCurve);
    v.field("playsWhenEnabled", playsWhenEnabled);
    v.field("loop", loop);
    v.field("mute", mute);
}

// The flag keeps a source that plays every frame from repeating the message. The const overload
// cannot set it and stays quiet.
AudioSystem* AudioSource::audio() {
    if (!isAttached()) return nullptr;
    AudioSystem* system = engine().system<AudioSystem>();
    if (!system && !toldNoSystem_) {
        toldNoSystem_ = true;
        engine().log().write("AudioSource on '" + object().path() +
                             "': the engine has no AudioSystem, so nothing is heard");
    }
    return system;
}

const AudioSystem* AudioSource::audio() const {
    return isAttached() ? engine().system<AudioSystem>() : nullptr;
}

void AudioSource::play() {
    if (!isInPlay()) return;
    AudioSystem* system = audio();
    if (!system) return;
    // Comes before the clip check, so play() with a null clip still cuts off the old sound.
    // One-shots go on.
    system->stop(clipVoice_, VoiceEnd::Stopped);
    clipVoice_ = {};
    if (clip) clipVoice_ = system->start(*this, clip, false, 1);
}

// The returned id is dropped: isPlaying(), time() and setTime() never see a one-shot, and stop()
// finds it by its owner.
void AudioSource::playOnce(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot || !isInPlay()) return;
    if (AudioSystem* system = audio()) system->start(*this, oneShot, true, volumeScale);
}

void AudioSource::stop() {
    if (AudioSystem* system = audio()) system->stopAll(*this);
    clipVoice_ = {};
}

// Holds the voices that exist now; one started later begins unpaused.
void AudioSource::pause() {
    if (AudioSystem* system = audio()) system->setPaused(*this, true);
}

void AudioSource::resume() {
    if (AudioSystem* system = audio()) system->setPaused(*this, false);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* system = audio();
    return system && system->isPlaying(clipVoice_);
}

float AudioSource::time() const {
    const AudioSystem* system = audio();
    return system ? system->time(clipVoice_) : 0.f;
}

// Needs a live clip voice: a time set before play() is lost, as each start begins at 0.
void AudioSource::setTime(float seconds) {
    if (AudioSystem* system = audio()) system->seek(clipVoice_, seconds);
}

void AudioSource::onEnable() {
    if (playsWhenEnabled && clip) play();
}

void AudioSource::onDisable() {
    // Quietly: a source torn down with its scene must not complain about a missing system.
    if (AudioSystem* system = engine().system<AudioSystem>()) system->stopAll(*this);
    clipVoice_ = {};
}

void registerAudioComponents(ComponentRegistry& registry) {
    registry.add<AudioSource>("AudioSource")
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop)
        .op("Pause", &AudioSource::pause)
        .op("Resume", &AudioSource::resume);
}

}  // namespace engine
