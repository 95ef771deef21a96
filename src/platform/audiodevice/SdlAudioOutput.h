#pragma once
// The audio system's output to the sound device, through SDL2. Voice changes
// are queued on the main thread and handed to the mixing thread once a frame,
// in endFrame(), under the device's lock.
#include <SDL2/SDL_audio.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioMixer.h"

namespace engine {
class Engine;
}

namespace audiodevice {

class SdlAudioOutput final : public engine::AudioOutput {
  public:
    // Opens the default device; nullptr with `error` when there is none.
    static std::unique_ptr<SdlAudioOutput> open(std::string& error);
    ~SdlAudioOutput() override;

    void voiceStarted(const engine::VoiceStart& start) override;
    void voiceChanged(engine::VoiceId id, const engine::VoiceParams& params) override;
    void voiceSeek(engine::VoiceId id, float clipSeconds) override;
    void voiceEnded(engine::VoiceId id, engine::VoiceEnd how) override;
    void listenerMoved(const engine::ListenerPlacement&) override {}  // gains and pans come placed
    void endFrame() override;

    // "48000 Hz stereo on <device driver>", for the log.
    std::string description() const;

  private:
    SdlAudioOutput() = default;
    static void callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<engine::AudioMixer> mixer_;
    std::vector<engine::AudioMixer::Change> pending_;
};

// Sends the engine's sound to the device: adds an AudioSystem with an
// SdlAudioOutput, which audio sources then play through. Without a device the
// engine keeps what it had (the recording output, or none) and the log says
// why. True when sound reaches the device.
bool installDeviceSound(engine::Engine& engine);

}  // namespace audiodevice
