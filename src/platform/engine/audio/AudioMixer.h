#pragma once
// Mixes the audio system's voices into a stereo float stream. The main thread
// changes voices only through apply() (under the device's lock, once a frame);
// mix() runs on the device's thread and neither allocates nor locks.
#include <cstdint>
#include <vector>

#include "platform/engine/audio/AudioOutput.h"

namespace engine {

class AudioMixer {
  public:
    explicit AudioMixer(int deviceRate) : deviceRate_(deviceRate) { voices_.reserve(64); }

    // What the main thread tells the mixer, queued until the frame's end.
    struct Change {
        enum class Kind { Start, Params, Seek, End } kind;
        VoiceId id;
        AudioClipRef clip;   // Start
        VoiceParams params;  // Start, Params
        float seconds = 0;           // Seek
    };
    void apply(const std::vector<Change>& changes);

    // Adds the voices into `out` (interleaved left/right, `frames` frames), which
    // it first clears; voices that played out end here.
    void mix(float* out, int frames);

    // Voices still sounding; read under the device's lock.
    std::size_t playingVoices() const;
    int deviceRate() const { return deviceRate_; }

  private:
    struct Voice {
        VoiceId id;
        AudioClipRef clip;
        VoiceParams params;
        double position = 0;  // clip frames
        bool done = false;
    };
    Voice* find(VoiceId id);

    int deviceRate_;
    std::vector<Voice> voices_;
};

}  // namespace engine
