#pragma once
// Where the audio system's voices go: a device output (with the window) or the
// recording output of headless runs. The system owns the voices and their
// clock; an output only hears about them, always on the main thread:
//   voiceStarted   a clip starts on a source (params as they are at that moment)
//   voiceChanged   after the frame, for a voice whose parameters changed
//   voiceSeek      the source's playback position was set
//   voiceEnded     stopped, played out, or its source went away
//   listenerMoved  the listener's placement changed
//   endFrame       once per frame after all of the above: a device output hands
//                  the frame's changes to its mixing thread here, in one go
#include <cstdint>

#include "platform/engine/Math.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/SpatialAudio.h"

namespace engine {

class AudioSource;

// A voice of the audio system; a stale id (its voice ended) never matches a newer voice.
struct VoiceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no voice
    bool valid() const { return generation != 0; }
    friend bool operator==(VoiceId, VoiceId) = default;
};

// Everything a device needs to render a voice.
struct VoiceParams {
    float volume = 1;  // the source's volume × the one-shot's scale, in [0, 1]; 0 while muted
    float pitch = 1;   // playback rate; 0 or less holds the voice
    float gain = 1;    // volume × spatial gain: the level that reaches the speakers
    float pan = 0;     // -1 left .. 1 right
    Vec3 position{0};  // world position of the source
    float spatialMix = 0;
    float dopplerLevel = 1;
    bool loop = false;
    bool paused = false;
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;
    friend bool operator==(const VoiceParams&, const VoiceParams&) = default;
};

struct VoiceStart {
    VoiceId id;
    const AudioClip& clip;
    const AudioSource& source;  // valid during the call only
    bool oneShot = false;
    double gameTime = 0;  // the game clock when it started
    long long frame = 0;
    VoiceParams params;
    // The same clip as a shared reference: an output that plays it on another
    // thread copies this to keep the clip alive for as long as it mixes it.
    const AudioClipRef& clipRef;
};

enum class VoiceEnd { Stopped, Finished, SourceGone };

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void voiceStarted(const VoiceStart& start) = 0;
    virtual void voiceChanged(VoiceId id, const VoiceParams& params) = 0;
    virtual void voiceSeek(VoiceId id, float clipSeconds) = 0;
    virtual void voiceEnded(VoiceId id, VoiceEnd how) = 0;
    virtual void listenerMoved(const ListenerPlacement& listener) = 0;
    virtual void endFrame() {}
};

}  // namespace engine
