// An NPC's voice: one field gives it a soldier's whole set of lines, its own clips win, and a
// drawn voice depends only on the seed and the NPC's place, never on the fight's random draws.
#include "NpcWorld.h"

#include "game/npc/NpcVoice.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioSource.h"

#include <set>

namespace {
using namespace npctest;

engine::AudioClipRef line(engine::Engine& into, const std::string& name) {
    engine::AudioClipRef clip = engine::AudioClip::silent(name, 0.2f);
    into.clips().add(clip);
    return clip;
}

void alertLines(engine::Engine& into) {
    for (const char* v : {"va", "vb", "vc", "vd"}) line(into, std::string(v) + "_alert1");
}

std::string nameOf(const engine::AudioClipRef& clip) { return clip ? clip->name() : "(none)"; }

std::vector<std::string> namesOf(const std::vector<engine::AudioClipRef>& clips) {
    std::vector<std::string> names;
    for (const auto& c : clips) names.push_back(nameOf(c));
    return names;
}

class NpcVoiceTest : public NpcWorld {
  protected:
    // A soldier (with a voice component unless `voiced` is false); `before` sets its fields
    // before it is created.
    game::AI& speaker(const std::string& name, const std::function<void(SceneObject&)>& before, bool voiced = true) {
        auto root = std::make_shared<SceneObject>(name);
        Arrange::madeBySpawner(root->addComponent<game::AI>());
        root->addComponent<fps::NpcDamage>();
        if (voiced) root->addComponent<game::NpcVoice>();
        before(*root);
        SceneObject& added = e.addObject(root);
        e.step();
        return *added.getComponent<game::AI>();
    }
};

TEST_F(NpcVoiceTest, AVoiceFillsTheLinesTheNpcLeavesEmptyInNumberOrder) {
    for (const char* n : {"tv_alert1", "tv_alert2", "tv_alert4", "tv_taunt1", "tv_follow1", "tv_follow2",
                          "tv_stay1", "tv_stay2", "tv_moveto2", "tv_joke1", "tv_grunt1", "tv_death1"})
        line(e, n);
    const engine::AudioClipRef own = line(e, "own_stay");
    game::AI& npc = speaker("Talker", [&](SceneObject& o) {
        o.getComponent<game::NpcVoice>()->voice = "tv";
        o.getComponent<game::AI>()->stayFx1 = own;
    });
    EXPECT_EQ(namesOf(npc.alertSnds), (std::vector<std::string>{"tv_alert1", "tv_alert2"}))
        << "the list ends at the first missing number";
    EXPECT_EQ(namesOf(npc.tauntSnds), std::vector<std::string>{"tv_taunt1"});
    EXPECT_EQ(nameOf(npc.followFx1) + " " + nameOf(npc.followFx2), "tv_follow1 tv_follow2");
    EXPECT_EQ(nameOf(npc.stayFx1) + " " + nameOf(npc.stayFx2), "own_stay tv_stay2") << "its own line wins";
    EXPECT_EQ(nameOf(npc.moveToFx1) + " " + nameOf(npc.moveToFx2), "(none) tv_moveto2");
    EXPECT_EQ(nameOf(npc.jokeFx) + " " + nameOf(npc.jokeFx2), "tv_joke1 (none)");
    const auto* damage = npc.object().getComponent<fps::NpcDamage>();
    EXPECT_EQ(nameOf(damage->hurtSound) + " " + nameOf(damage->deathSound), "tv_grunt1 tv_death1");

    speaker("Mute", [](SceneObject& o) { o.getComponent<game::NpcVoice>()->voice = "nobody"; });
    EXPECT_TRUE(e.log().contains("Mute: voice \"nobody\" has no lines")) << "a misspelt voice is reported";
}

// The voices of eight soldiers of one squad, loaded in a fresh game run with `seed`.
std::vector<std::string> squadVoices(std::uint64_t seed) {
    engine::Engine run{{.seed = seed, .quietLog = true}};
    alertLines(run);
    run.registerScene("Squad", [](engine::ProgressReporter&) {
        auto scene = std::make_unique<engine::Scene>("Squad");
        for (int n = 1; n <= 8; ++n) {
            SceneObject& o = scene->createRoot("Soldier " + std::to_string(n));
            o.transform().setPosition({static_cast<float>(n), 0, 5});
            Arrange::madeBySpawner(o.addComponent<game::AI>());
            o.addComponent<game::NpcVoice>().voices = {"va", "vb", "vc", "vd"};
        }
        return scene;
    });
    run.loadScene("Squad");
    run.step();
    std::vector<std::string> heard;
    for (int n = 1; n <= 8; ++n) {
        const auto* voice = run.findObject("Soldier " + std::to_string(n))->getComponent<game::NpcVoice>();
        heard.push_back(voice->voice);
        EXPECT_EQ(namesOf(voice->object().getComponent<game::AI>()->alertSnds),
                  std::vector<std::string>{voice->voice + "_alert1"});
    }
    return heard;
}

TEST_F(NpcVoiceTest, ADrawnVoiceDependsOnTheSeedAndWhereAndWhenTheNpcAppears) {
    alertLines(e);
    const auto pool = [](SceneObject& o) { o.getComponent<game::NpcVoice>()->voices = {"va", "vb", "vc", "vd"}; };
    const std::vector<std::string> first = squadVoices(7);
    EXPECT_GE(std::set<std::string>(first.begin(), first.end()).size(), 3u) << "a squad does not sound alike";
    EXPECT_EQ(squadVoices(7), first) << "the same seed, the same voices";
    EXPECT_NE(squadVoices(8), first);

    // A spawner's soldiers share a name and a place; they still do not share one voice.
    std::set<std::string> spawned;
    for (int n = 0; n < 8; ++n) {
        seconds(3);
        spawned.insert(speaker("Soldier", pool).object().getComponent<game::NpcVoice>()->voice);
    }
    EXPECT_GE(spawned.size(), 3u);

    // The draw leaves the engine's sequence where it was: voices never move the fight's draws.
    e.random().reseed(9);
    speaker("Lone", pool);
    const std::uint64_t withVoice = e.random().next();
    e.random().reseed(9);
    speaker("Lone", [](SceneObject&) {}, false);
    EXPECT_EQ(e.random().next(), withVoice);
}

}  // namespace

namespace {
using namespace npctest;

// A hit it survives draws a grunt from the NPC's voice, its death a cry; a body says nothing.
TEST_F(NpcWorld, AHitNpcGruntsAndADyingOneCriesOnItsVocalSource) {
    game::AI& npc = addSoldier("Hit", {0, 0, 5});
    auto& damage = *npc.object().getComponent<fps::NpcDamage>();
    damage.hurtSound = engine::AudioClip::silent("t_grunt", 0.2f);
    damage.deathSound = engine::AudioClip::silent("t_death", 0.5f);
    damage.applyDamage({.damage = 40});
    e.step();
    EXPECT_EQ(plays("t_grunt"), 1);
    damage.applyDamage({.damage = 80});
    e.step();
    EXPECT_EQ(plays("t_death"), 1);
    EXPECT_TRUE(npc.vocalFx()->isPlaying()) << "the cry outlives the agent";
    EXPECT_EQ(npc.vocalFx()->clip.get(), damage.deathSound.get());
    damage.applyDamage({.damage = 80});
    e.step();
    EXPECT_EQ(plays("t_grunt") + plays("t_death"), 2);
}

}  // namespace
