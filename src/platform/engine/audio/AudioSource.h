#pragma once
// A sound emitter on a scene object: a clip with its volume, pitch and 3D
// settings, played through the engine's AudioSystem. Sources are often added at
// run time (an NPC's voice and footsteps) and set up field by field.
//
//   play()          (re)starts `clip` from the beginning; a clip still playing is cut off
//   playOnce(c)  plays c once on top, at volume × volumeScale; does not touch `clip`
//   stop()          ends the clip and every one-shot of this source
//   pause() / resume()   hold and resume all of them
//   isPlaying()     the clip (not a one-shot) is playing and not paused
//   time()          seconds into the playing clip
//
// Parameter changes (volume, pitch, loop, mute, 3D settings, the object's
// position) reach playing voices at the end of the frame. Setting `clip` to
// another clip stops the playing one. Disabling the source or deactivating or
// destroying its object stops everything; with playsWhenEnabled set, the clip
// starts whenever the source becomes enabled in an active object (scene start
// included). A disabled source, or a null clip, plays nothing.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioOutput.h"
#include "platform/engine/audio/SpatialAudio.h"

namespace engine {

class AudioSystem;
class ComponentRegistry;

class AudioSource : public Component {
  public:
    AudioClipRef clip;
    float volume = 1;        // 0..1 (clamped when heard)
    float pitch = 1;         // playback rate; 0 or less holds the sound
    float spatialMix = 0;  // 0 plain 2D .. 1 fully 3D
    float dopplerLevel = 1;
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;
    float minDistance = 1;    // world units
    float maxDistance = 500;  // world units
    RolloffMode rolloffMode = RolloffMode::Logarithmic;
    std::vector<float> rolloffCurve;  // gains for RolloffMode::Custom (see distanceGain)
    bool playsWhenEnabled = true;
    bool loop = false;
    bool mute = false;

    void describe(FieldVisitor& v) override;

    void play();
    void playOnce(const AudioClipRef& oneShot, float volumeScale = 1);
    void stop();
    void pause();
    void resume();
    bool isPlaying() const;
    float time() const;
    // Moves the playing clip to `seconds` (clamped into the clip).
    void setTime(float seconds);

    SpatialSettings spatialSettings() const {
        return {spatialMix, rolloffMode, minDistance, maxDistance, rolloffCurve};
    }

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    AudioSystem* audio();
    const AudioSystem* audio() const;

    VoiceId clipVoice_;
    bool toldNoSystem_ = false;
};

// Registers the audio component types; every engine's table starts with them.
void registerAudioComponents(ComponentRegistry& registry);

}  // namespace engine
