#include "game/npc/NpcVoice.h"

#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Hash.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/fps/NpcDamage.h"

namespace game {
namespace {

// Lists are numbered from 1 and end at the first number without a clip.
constexpr int kMostLinesOfAKind = 16;

class VoiceLines {
  public:
    VoiceLines(engine::AudioClipLibrary& clips, const std::string& voice) : clips_(clips), voice_(voice) {}

    engine::AudioClipRef line(const char* kind, int number) {
        try {
            engine::AudioClipRef clip =
                clips_.find(voice_ + "_" + kind + std::to_string(number));
            found_ = found_ || clip;
            return clip;
        } catch (const engine::AudioClipError& e) {
            error_ = e.what();
            return nullptr;
        }
    }
    std::vector<engine::AudioClipRef> all(const char* kind) {
        std::vector<engine::AudioClipRef> clips;
        for (int n = 1; n <= kMostLinesOfAKind; ++n) {
            engine::AudioClipRef clip = line(kind, n);
            if (!clip) break;
            clips.push_back(std::move(clip));
        }
        return clips;
    }
    bool foundAny() const { return found_; }
    const std::string& error() const { return error_; }

  private:
    engine::AudioClipLibrary& clips_;
    std::string voice_;
    bool found_ = false;
    std::string error_;
};

void fill(engine::AudioClipRef& field, engine::AudioClipRef clip) {
    if (!field) field = std::move(clip);
}
void fill(std::vector<engine::AudioClipRef>& field, std::vector<engine::AudioClipRef> clips) {
    if (field.empty()) field = std::move(clips);
}

}  // namespace

void NpcVoice::describe(engine::FieldVisitor& v) {
    v.field("voice", voice);
    v.field("voices", voices);
}

void NpcVoice::onCreate() {
    if (voice.empty() && !voices.empty()) {
        // Drawn from the engine's seed and where and when the NPC appears rather than from the
        // engine's running sequence: a voice then never moves the draws the fight makes (spread,
        // spawn chances), and one NPC keeps its voice when others are added or removed. The time
        // and position tell apart the NPCs a spawner makes, which all share one name.
        const engine::Vec3 at = transform().position();
        const double now = engine().clock().now();
        engine::Random draw(
            engine().random().seed() ^
            engine::Fnv1a().add(object().path()).add(at.x).add(at.y).add(at.z).add(now).value());
        voice = voices[static_cast<std::size_t>(draw.range(0, static_cast<int>(voices.size())))];
    }
    if (!voice.empty()) giveLines();
}

void NpcVoice::giveLines() {
    VoiceLines lines(engine().clips(), voice);
    if (AI* agent = object().getComponent<AI>()) {
        fill(agent->alertSnds, lines.all("alert"));
        fill(agent->tauntSnds, lines.all("taunt"));
        fill(agent->followFx1, lines.line("follow", 1));
        fill(agent->followFx2, lines.line("follow", 2));
        fill(agent->stayFx1, lines.line("stay", 1));
        fill(agent->stayFx2, lines.line("stay", 2));
        fill(agent->moveToFx1, lines.line("moveto", 1));
        fill(agent->moveToFx2, lines.line("moveto", 2));
        fill(agent->jokeFx, lines.line("joke", 1));
        fill(agent->jokeFx2, lines.line("joke", 2));
    }
    if (fps::NpcDamage* damage = object().getComponent<fps::NpcDamage>()) {
        fill(damage->hurtSound, lines.line("grunt", 1));
        fill(damage->deathSound, lines.line("death", 1));
    }
    if (!lines.error().empty())
        engine().log().write(object().name() + ": voice \"" + voice + "\": " + lines.error());
    else if (!lines.foundAny())
        engine().log().write(object().name() + ": voice \"" + voice + "\" has no lines in the sounds folder");
}

}  // namespace game
