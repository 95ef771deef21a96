#pragma once
// What an NPC says and when: the alert that opens an engagement, taunts at most every
// `tauntDelay` seconds after it, and the joke that a run of quick use presses earns, with the
// memory these need. Order replies wait while a joke plays.
#include <vector>

#include "platform/engine/audio/AudioClip.h"

namespace engine {
class AudioSource;
class Random;
}  // namespace engine

namespace game {

class NpcSpeech {
  public:
    // The attack's lines, from the agent's tuning.
    struct CallOuts {
        const std::vector<engine::AudioClipRef>& taunts;
        float tauntChance, tauntDelay, tauntVol;
        const std::vector<engine::AudioClipRef>& alerts;
        float alertVol;
    };

    // At enable: no joke counts as playing.
    void enable(const engine::AudioClipRef& jokeFx);

    // One attack pass: a taunt attempt once the quiet time is over, then the engagement's alert
    // if it was not said yet.
    void callOut(double now, const CallOuts& lines, engine::AudioSource* voice, engine::Random& random);
    // The engagement was given up: the next one opens with an alert again.
    void engagementOver() { alertTaunt_ = false; }

    // Whether an order reply may be said now (no joke is playing).
    bool lineFree(double now, const engine::AudioClipRef& jokeFx) const;
    // A use press: true when it is the one that tells the joke.
    bool jokePress(double now, int jokeActivate);

  private:
    static void sayFrom(engine::AudioSource& voice, const std::vector<engine::AudioClipRef>& clips,
                        float volume, engine::Random& random);

    double lastTauntTime_ = 0;  // last taunt or alert
    bool alertTaunt_ = false;   // the alert of this engagement was said
    int jokeCount_ = 0;         // quick presses counted so far
    double talkedTime_ = 0;     // last press counted
    double jokePlaying_ = 0;    // when the last joke started
};

}  // namespace game
