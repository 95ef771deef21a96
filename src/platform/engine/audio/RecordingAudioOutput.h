#pragma once
// The output of headless runs: plays nothing, records what would have played,
// for tests and scenario checks ("was the gunshot heard?"). The history keeps
// the latest kHistoryLimit sounds so that a long run stays small; the counts
// per clip cover the whole run. Once the history is full and every clip and
// source has been heard once, recording a sound allocates nothing.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/audio/AudioOutput.h"

namespace engine {

// One sound as it started. The sound holds its clip, whose name `clip` reads.
struct PlayedSound {
    VoiceId voice;
    std::string_view clip;    // the clip's name
    Ref<SceneObject> source;  // the source's object
    AudioClipRef heldClip;
    bool oneShot = false;
    bool loop = false;
    float volume = 1;  // when it started
    float pitch = 1;
    float spatialMix = 0;
    float gain = 1;
    double gameTime = 0;
    long long frame = 0;
    std::optional<VoiceEnd> end;  // how it ended, once it has

    // Path of the source's object ("NPC/Model"), empty once it is gone.
    std::string sourcePath() const;
};

// The latest sounds, oldest first: a ring that reuses its places once it is full, so that
// recording allocates nothing in a long run.
class SoundHistory {
  public:
    class Iterator {
      public:
        Iterator(const SoundHistory& history, std::size_t i) : history_(&history), i_(i) {}
        const PlayedSound& operator*() const { return (*history_)[i_]; }
        const PlayedSound* operator->() const { return &(*history_)[i_]; }
        Iterator& operator++() { return ++i_, *this; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.i_ == b.i_; }

      private:
        const SoundHistory* history_;
        std::size_t i_;
    };

    std::size_t size() const { return sounds_.size(); }
    bool empty() const { return sounds_.empty(); }
    const PlayedSound& operator[](std::size_t i) const { return sounds_[(oldest_ + i) % sounds_.size()]; }
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

  private:
    friend class RecordingAudioOutput;
    // The place for a new sound: a new one while fewer than `limit` are kept, else the oldest.
    PlayedSound& push(std::size_t limit);
    void clear() { sounds_.clear(), oldest_ = 0; }

    std::vector<PlayedSound> sounds_;  // reserved to the limit at the first sound
    std::size_t oldest_ = 0;
};

class RecordingAudioOutput final : public AudioOutput {
  public:
    static constexpr std::size_t kHistoryLimit = 4096;
    static constexpr std::size_t kClipsKept = 256;

    void voiceStarted(const VoiceStart& start) override;
    void voiceChanged(VoiceId id, const VoiceParams& params) override;
    void voiceSeek(VoiceId, float) override {}
    void voiceEnded(VoiceId id, VoiceEnd how) override;
    void listenerMoved(const ListenerPlacement& listener) override { listener_ = listener; }

    // Oldest first.
    const SoundHistory& history() const { return history_; }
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

    // One copy of the name of each clip given without its reference, for the sounds' views.
    std::string_view keep(std::string_view name);
    void countStart(const AudioClipRef& clip);

    SoundHistory history_;
    std::vector<Slot> slots_;  // by voice index
    std::set<std::string, std::less<>> names_;
    // Starts of each clip heard, in the order first heard; room for kClipsKept from the first.
    std::vector<std::pair<AudioClipRef, int>> counts_;
    ListenerPlacement listener_;
    int playing_ = 0;
};

}  // namespace engine
