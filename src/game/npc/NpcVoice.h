#pragma once
// Which soldier's voice an NPC speaks with: one field a level sets per NPC. The voice's lines
// are the clips VOICE_alert1.., VOICE_taunt1.., VOICE_follow1/2, VOICE_stay1/2, VOICE_moveto1/2,
// VOICE_joke1/2, VOICE_grunt1 and VOICE_death1 (tools/make_voices writes them), and they fill
// the agent's and the damage model's clip fields that the NPC's own data leaves empty, so a
// level can still give one NPC a line of its own.
//
// With `voice` empty, one of `voices` is drawn when the NPC is created, from the engine's seed
// and the NPC's path, position and time of creation, so a squad built from one prefab (or the
// soldiers one spawner brings) does not speak with one voice, and a run with the same seed hears
// the same voices.
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace game {

class NpcVoice : public engine::Component {
  public:
    std::string voice;                // clip name prefix; empty: draw one of `voices`
    std::vector<std::string> voices;  // the pool the draw picks from

    void describe(engine::FieldVisitor& v) override;

    // The kinds of line every voice has, as clip name parts ("alert" in "alpha_alert1").
    static constexpr const char* kLineKinds[] = {"alert", "taunt", "follow", "stay", "moveto", "joke", "grunt", "death"};

  protected:
    void onCreate() override;

  private:
    void giveLines();

    std::string path_;  // the object's path, for the draw
};

}  // namespace game
