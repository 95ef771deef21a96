#pragma once
// Plays an ambient clip, drawn at random from the first `Totalsounds` of its list,
// on one audio source every 5 seconds of game time (held while the game is
// paused). The first clip plays 5 s after start; a clip still playing is cut off.
// With `Totalsounds` outside 1 to the list's length it draws from the whole list;
// with no clips or no source it plays nothing. Either case is logged once.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/audio/AudioClip.h"

namespace engine {
class AudioSource;
}

namespace game {

class RandomSounds : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> AS;
    std::vector<engine::AudioClipRef> RandomSound;
    int Totalsounds = 0;  // how many clips, from the start of the list, take part in the draw

    void describe(engine::FieldVisitor& v) override;

    void callaudio();   // schedules "randomness" 5 s of game time from now
    void randomness();  // plays one clip, then schedules the next

  protected:
    void onStart() override { callaudio(); }

  private:
    // How many clips take part in the draw; 0 when nothing can play.
    int clipsInDraw();
    bool toldProblem_ = false;
};

}  // namespace game
