#include "game/props/RandomSounds.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/audio/AudioSource.h"

namespace game {

namespace {
constexpr float kSoundInterval = 5.f;  // game seconds from one clip's start to the next
}

void RandomSounds::describe(engine::FieldVisitor& v) {
    v.field("AS", AS);
    v.field("RandomSound", RandomSound);
    v.field("Totalsounds", Totalsounds);
}

void RandomSounds::callaudio() {
    schedule("randomness", kSoundInterval, &RandomSounds::randomness);
}

void RandomSounds::randomness() {
    if (const int count = clipsInDraw(); count > 0) {
        engine::AudioSource* source = AS.get();
        source->clip = RandomSound[engine().random().range(0, count)];
        source->play();
    }
    // Every 5 s whatever the clips' lengths, and on even when nothing could play,
    // so that a source or clips set later are heard.
    callaudio();
}

int RandomSounds::clipsInDraw() {
    const int listed = static_cast<int>(RandomSound.size());
    std::string problem;
    int count = Totalsounds;
    if (!AS.get()) {
        problem = "no audio source (AS) is set; no ambient sound plays";
        count = 0;
    } else if (listed == 0) {
        problem = "RandomSound lists no clips; no ambient sound plays";
        count = 0;
    } else if (Totalsounds < 1 || Totalsounds > listed) {
        problem = "Totalsounds " + std::to_string(Totalsounds) + " is outside 1 to " +
                  std::to_string(listed) + "; drawing from all " + std::to_string(listed) + " clips";
        count = listed;
    }
    if (!problem.empty() && !toldProblem_) {
        toldProblem_ = true;
        engine().log().write("RandomSounds on '" + object().path() + "': " + problem);
    }
    return count;
}

}  // namespace game
