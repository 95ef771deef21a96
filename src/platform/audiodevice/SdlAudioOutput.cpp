#include "platform/audiodevice/SdlAudioOutput.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"

namespace audiodevice {

namespace {

// The mixing thread needs its own hold on a voice's clip: the shared reference the system
// hands over, or a copy when a caller started a voice without one.
engine::AudioClipRef holdClip(const engine::VoiceStart& start) {
    if (start.clipRef.get() == &start.clip) return start.clipRef;
    return engine::AudioClip::make(start.clip.name(), start.clip.channels(), start.clip.sampleRate(),
                                   {start.clip.samples().begin(), start.clip.samples().end()});
}

// Standard error goes to /dev/null while it lives. The system's sound library writes its own
// lines there when it finds no card; they are not for the player, and what failed comes back
// through SDL_GetError() for the one line the game logs.
class QuietStandardError {
  public:
    QuietStandardError() {
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(std::string& error) {
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput);
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::callback;
    want.userdata = out.get();
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (out->device_ == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    out->mixer_ = std::make_unique<engine::AudioMixer>(have.freq);
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::string SdlAudioOutput::description() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::to_string(mixer_->deviceRate()) + " Hz stereo on " + (driver ? driver : "?");
}

void SdlAudioOutput::callback(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    out->mixer_->mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

void SdlAudioOutput::voiceStarted(const engine::VoiceStart& start) {
    pending_.push_back({engine::AudioMixer::Change::Kind::Start, start.id, holdClip(start), start.params});
}

void SdlAudioOutput::voiceChanged(engine::VoiceId id, const engine::VoiceParams& params) {
    pending_.push_back({engine::AudioMixer::Change::Kind::Params, id, nullptr, params});
}

void SdlAudioOutput::voiceSeek(engine::VoiceId id, float clipSeconds) {
    pending_.push_back({engine::AudioMixer::Change::Kind::Seek, id, nullptr, {}, clipSeconds});
}

void SdlAudioOutput::voiceEnded(engine::VoiceId id, engine::VoiceEnd) {
    pending_.push_back({engine::AudioMixer::Change::Kind::End, id, nullptr, {}});
}

void SdlAudioOutput::endFrame() {
    if (pending_.empty()) return;
    SDL_LockAudioDevice(device_);
    mixer_->apply(pending_);
    SDL_UnlockAudioDevice(device_);
    pending_.clear();  // clips held by ended voices are released here, on the main thread
}

bool installDeviceSound(engine::Engine& engine) {
    std::string error;
    std::unique_ptr<SdlAudioOutput> output = SdlAudioOutput::open(error);
    if (!output) {
        engine.log().write("no sound device: silent (" + error + ")");
        return false;
    }
    engine.log().write("sound: " + output->description());
    if (auto* audio = engine.system<engine::AudioSystem>()) {
        if (!audio->setOutput(std::move(output))) {
            engine.log().write("sound: something already plays; the device output was not installed");
            return false;
        }
        return true;
    }
    engine.addSystem(std::make_unique<engine::AudioSystem>(std::move(output)));
    return true;
}

}  // namespace audiodevice
