#pragma once
// The engine's audio: every playing voice (a source's clip or one of its
// one-shots), the listener, and the output they go to.
//
// Voices run on real time, not game time: at time scale 0 (pause and result
// panels) the music goes on and a shot that was fired finishes, as a player
// expects. A voice advances by the unscaled frame time × its pitch at the end of
// each frame after the one it started in, so a 1 s clip started in frame N plays
// through frame N+59 and ends in frame N+60 at 60 frames per second.
//
// Each frame, after objects marked for destruction are gone (the end-of-frame
// phase), the system advances the voices, ends those that played out or whose
// source went away or changed its clip, places the listener on the engine's
// main camera, works out every voice's level and pan (spatialMix) and
// tells the output what changed.
//
// Add one to an engine to have sound: `e.addSystem(std::make_unique<engine::AudioSystem>());`
// records (headless); pass a device output for real sound. Without a system,
// audio sources are silent and say so once in the log.
#include <memory>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/System.h"
#include "platform/engine/audio/AudioOutput.h"
#include "platform/engine/audio/RecordingAudioOutput.h"

namespace engine {

class AudioSource;

// A voice as it reaches the listener this frame: what a person at the speakers hears of it.
struct HeardVoice {
    const AudioClip& clip;
    const AudioSource& source;  // valid during the call only
    bool oneShot = false;
    long long startFrame = 0;
    VoiceParams params;  // gain: the level at the listener; position: where it plays from
};

class AudioSystem final : public System {
  public:
    // Without an output the system records (RecordingAudioOutput).
    explicit AudioSystem(std::unique_ptr<AudioOutput> output = nullptr);

    AudioOutput& output() { return *output_; }
    // Hands the voices to another output (the sound device, once a window is open).
    // Only before anything plays: returns false and keeps the old output otherwise.
    bool setOutput(std::unique_ptr<AudioOutput> output);
    // The output when it is the recording one, else nullptr.
    RecordingAudioOutput* recording() { return recording_; }

    const ListenerPlacement& listener() const { return listener_; }
    // Voices playing or paused.
    std::size_t voiceCount() const { return liveVoices_; }
    // Calls `heard(const HeardVoice&)` for every voice playing (not paused) as of the last
    // end-of-frame phase, in voice order; allocates nothing.
    template <class F>
    void forEachHeard(F&& heard) const {
        for (const Voice& v : voices_) {
            const AudioSource* source = v.source.get();
            if (!v.live || v.paused || !source) continue;
            heard(HeardVoice{*v.clip, *source, v.oneShot, v.startFrame, v.sent});
        }
    }

    void endFrame(Engine& engine) override;

  private:
    friend class AudioSource;

    struct Voice {
        std::uint32_t generation = 1;
        bool live = false;
        bool oneShot = false;
        bool paused = false;
        float volumeScale = 1;
        double time = 0;           // seconds into the clip; double, so that frames add up exactly enough
        long long startFrame = 0;  // the frame it started in (or after) does not advance it
        const AudioSource* owner = nullptr;  // identity only, never dereferenced
        Ref<AudioSource> source;
        AudioClipRef clip;
        VoiceParams sent;
    };

    VoiceId start(AudioSource& source, AudioClipRef clip, bool oneShot, float volumeScale);
    void stop(VoiceId id, VoiceEnd how);
    void stopAll(const AudioSource& source);
    void setPaused(const AudioSource& source, bool paused);
    bool isPlaying(VoiceId id) const;
    float time(VoiceId id) const;
    void seek(VoiceId id, float seconds);

    Voice* voice(VoiceId id);
    const Voice* voice(VoiceId id) const;
    VoiceParams paramsFor(const AudioSource& source, const Voice& v) const;
    void end(std::uint32_t index, VoiceEnd how);
    void placeListener(Engine& engine);

    std::unique_ptr<AudioOutput> output_;
    RecordingAudioOutput* recording_ = nullptr;
    std::vector<Voice> voices_;
    std::vector<std::uint32_t> freeVoices_;
    std::size_t liveVoices_ = 0;
    ListenerPlacement listener_;
    bool listenerSent_ = false;
};

}  // namespace engine
