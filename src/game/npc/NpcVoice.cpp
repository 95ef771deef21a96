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

// A voice's lines as the sounds folder holds them.
struct Lines {
    std::string voice;
    std::vector<engine::AudioClipRef> alert, taunt;
    engine::AudioClipRef follow1, follow2, stay1, stay2, moveTo1, moveTo2, joke1, joke2, grunt, death;
    std::string error;
    bool foundAny = false;
};

// The voices heard in this run, looked up once: every soldier a spawner brings back draws his
// voice again, and finds its lines here rather than in the folder.
struct VoiceBook {
    std::vector<Lines> voices;

    const Lines& linesOf(engine::AudioClipLibrary& clips, const std::string& name) {
        for (const Lines& known : voices)
            if (known.voice == name) return known;
        VoiceLines lines(clips, name);
        Lines& l = voices.emplace_back();
        l.voice = name;
        l.alert = lines.all("alert");
        l.taunt = lines.all("taunt");
        l.follow1 = lines.line("follow", 1);
        l.follow2 = lines.line("follow", 2);
        l.stay1 = lines.line("stay", 1);
        l.stay2 = lines.line("stay", 2);
        l.moveTo1 = lines.line("moveto", 1);
        l.moveTo2 = lines.line("moveto", 2);
        l.joke1 = lines.line("joke", 1);
        l.joke2 = lines.line("joke", 2);
        l.grunt = lines.line("grunt", 1);
        l.death = lines.line("death", 1);
        l.error = lines.error();
        l.foundAny = lines.foundAny();
        return l;
    }
};

void fill(engine::AudioClipRef& field, const engine::AudioClipRef& clip) {
    if (!field) field = clip;
}
// Copied into the field's own room: a pooled soldier's list keeps it.
void fill(std::vector<engine::AudioClipRef>& field, const std::vector<engine::AudioClipRef>& clips) {
    if (field.empty()) field = clips;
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
        object().writePath(path_);
        engine::Random draw(engine().random().seed() ^
                            engine::Fnv1a().add(path_).add(at.x).add(at.y).add(at.z).add(now).value());
        voice = voices[static_cast<std::size_t>(draw.range(0, static_cast<int>(voices.size())))];
    }
    if (!voice.empty()) giveLines();
}

void NpcVoice::giveLines() {
    const Lines& lines = engine().runState<VoiceBook>().linesOf(engine().clips(), voice);
    if (AI* agent = object().getComponent<AI>()) {
        fill(agent->alertSnds, lines.alert);
        fill(agent->tauntSnds, lines.taunt);
        fill(agent->followFx1, lines.follow1);
        fill(agent->followFx2, lines.follow2);
        fill(agent->stayFx1, lines.stay1);
        fill(agent->stayFx2, lines.stay2);
        fill(agent->moveToFx1, lines.moveTo1);
        fill(agent->moveToFx2, lines.moveTo2);
        fill(agent->jokeFx, lines.joke1);
        fill(agent->jokeFx2, lines.joke2);
    }
    if (fps::NpcDamage* damage = object().getComponent<fps::NpcDamage>()) {
        fill(damage->hurtSound, lines.grunt);
        fill(damage->deathSound, lines.death);
    }
    if (!lines.error.empty())
        engine().log().write(object().name() + ": voice \"" + voice + "\": " + lines.error);
    else if (!lines.foundAny)
        engine().log().write(object().name() + ": voice \"" + voice + "\" has no lines in the sounds folder");
}

}  // namespace game
