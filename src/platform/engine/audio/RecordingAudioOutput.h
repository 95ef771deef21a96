#pragma once
// The output of headless runs: plays nothing, records what would have played,
// for tests and scenario checks ("was the gunshot heard?"). The history keeps
// the latest kHistoryLimit sounds so that a long run stays small; the counts
// per clip cover the whole run.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/audio/AudioOutput.h"

namespace engine {

struct PlayedSound {
    VoiceId voice;
    std::string clip;    // the clip's name
    std::string source;  // path of the source's object, "NPC/Model"
    bool oneShot = false;
    bool loop = false;
    float volume = 1;  // when it started
    float pitch = 1;
    float spatialMix = 0;
    float gain = 1;
    double gameTime = 0;
    long long frame = 0;
    std::optional<VoiceEnd> end;  // how it ended, once it has
};

class RecordingAudioOutput final : public AudioOutput {
  public:
    static constexpr std::size_t kHistoryLimit = 4096;

    void voiceStarted(const VoiceStart& start) override;
    void voiceChanged(VoiceId id, const VoiceParams& params) override;
    void voiceSeek(VoiceId, float) override {}
    void voiceEnded(VoiceId id, VoiceEnd how) override;
    void listenerMoved(const ListenerPlacement& listener) override { listener_ = listener; }

    // Oldest first.
    const std::deque<PlayedSound>& history() const { return history_; }
    // How often a clip started since the start or the last clear().
    int playCount(std::string_view clip) const;
    bool wasPlayed(std::string_view clip) const { return playCount(clip) > 0; }
    // The latest sound of that clip (any clip when empty) still in the history, or nullptr.
    const PlayedSound* last(std::string_view clip = {}) const;
    // Sounds started and not yet ended.
    int playingCount() const { return playing_; }
    // The latest parameters of a voice that is still playing, or nullptr.
    const VoiceParams* currentParams(VoiceId id) const;
    const ListenerPlacement& listener() const { return listener_; }
    void clear();

  private:
    struct Slot {
        VoiceId id;
        PlayedSound* sound = nullptr;  // null once it left the history
        VoiceParams params;
        bool playing = false;
    };
    Slot* slotOf(VoiceId id);
    const Slot* slotOf(VoiceId id) const;

    std::deque<PlayedSound> history_;  // references stay valid at both ends
    std::vector<Slot> slots_;          // by voice index
    std::map<std::string, int, std::less<>> counts_;
    ListenerPlacement listener_;
    int playing_ = 0;
};

}  // namespace engine
