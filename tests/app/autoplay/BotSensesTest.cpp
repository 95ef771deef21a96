// What the bot sees and hears: what the screen and the speakers give a person, no more. And the
// honest check of the whole bot: a soldier behind a wall is not engaged until he shows, and the
// first shot at him comes no sooner than a reaction after he does.
#include "app/autoplay/BotSenses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/autoplay/AutoplayBot.h"
#include "app/autoplay/BotScene.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/ui/EventSystem.h"
#include "support/PlayerFixture.h"

namespace app {
namespace {

using playertest::PlayerTest;

class BotSensesTest : public PlayerTest {
  protected:
    std::vector<std::string> seenNames(BotView& view) {
        senses.sense(e, view);
        std::vector<std::string> names;
        for (const SeenSoldier& s : view.soldiers)
            names.push_back(static_cast<const engine::SceneObject*>(s.id)->name());
        return names;
    }
    BotSenses senses;
};

TEST_F(BotSensesTest, SeesStandingEnemiesOnTheScreenThatAreBigEnoughAndNotHidden) {
    load([](engine::Scene& s) {
        auto& registry = bottest::npcManager(s);
        auto add = [&](const char* name, engine::Vec3 feet, int faction = 2) -> engine::SceneObject& {
            return bottest::uniformedSoldier(s, registry, name, feet, faction);
        };
        add("Near", {1, 0, 8});
        add("Near The Screen's Edge", {-12, 0, 14});   // 40 degrees off: inside a 16:9 view
        add("Past The Screen's Edge", {-14, 0, 10});   // 54 degrees off
        add("Of Another Hostile Side", {-6, 0, 24}, 3);
        add("Behind A Wall", {4, 0, 15});
        playertest::box(s, "Wall", {4, 1.5f, 12}, {3, 3, 0.5f});
        add("Half Behind A Post", {-4, 0, 12});        // the post hides his middle, not his side
        playertest::box(s, "Post", {-4, 1, 10}, {0.3f, 2, 0.3f});
        add("Above The View", {0, 9, 12});             // on a tower, his knees 33 degrees up
        add("A Speck Far Off", {4, 0, 160});
        add("Behind The Player", {0, 0, -6});
        add("Squad Mate", {-2, 0, 10}, 1);
        add("Fallen", {6, 0, 9}).transform().rotate(engine::Vec3{-90, 0, 0});
    });
    BotView view;
    std::vector<std::string> seen = seenNames(view);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Half Behind A Post", "Near", "Near The Screen's Edge",
                                              "Of Another Hostile Side"}));
    EXPECT_TRUE(view.playing);

    // A narrower screen cuts the one near its edge off; looking up finds the one on the roof.
    e.eventSystem().setScreenSize({720, 720});
    e.step();
    seen = seenNames(view);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Near The Screen's Edge"), 0);
    aimAt({0, 10.3f, 12});
    e.step();
    seen = seenNames(view);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Above The View"), 1);

    // Turned round, the one behind is the only one in view.
    look().setAngles(180, 0);
    e.step();
    EXPECT_EQ(seenNames(view), (std::vector<std::string>{"Behind The Player"}));
}

// Squad mates are never targets; the one the crosshair rests on says how far the line is clear.
TEST_F(BotSensesTest, ASquadMateInTheLineOfFireIsToldByHowFarHeStands) {
    load([](engine::Scene& s) {
        auto& registry = bottest::npcManager(s);
        bottest::uniformedSoldier(s, registry, "Mate In The Line", {0.2f, 0, 6}, 1);
        bottest::uniformedSoldier(s, registry, "Mate Aside", {-6, 0, 8}, 1);
        bottest::uniformedSoldier(s, registry, "Enemy Beyond", {2, 0, 20});
    });
    BotView view;
    EXPECT_EQ(seenNames(view), std::vector<std::string>{"Enemy Beyond"});
    EXPECT_NEAR(view.friendInLineOfFire, 6, 0.5);
    aimAt({-6, 1.3f, 8});
    e.step();
    senses.sense(e, view);
    EXPECT_NEAR(view.friendInLineOfFire, 10, 0.5);
    aimAt({6, 1.3f, 8});
    e.step();
    senses.sense(e, view);
    EXPECT_EQ(view.friendInLineOfFire, kNoFriendInLine);
}

TEST_F(BotSensesTest, ReadsHealthAmmoAndTheQuarterTheHudShowsAHitFrom) {
    load();
    BotView view;
    senses.sense(e, view);
    EXPECT_LT(view.hurtTime, 0) << "no hit yet";
    character().applyDamage(30, {5, 1, 5});
    e.step();
    senses.sense(e, view);
    EXPECT_FLOAT_EQ(view.health, 70);
    EXPECT_NEAR(view.hurtTime, e.clock().now(), 1e-6) << "the bar dropped this frame";
    EXPECT_EQ(view.ammo, gun().ammo);
    EXPECT_EQ(view.clipSize, gun().stats.clipSize);

    character().applyDamage(1000);
    e.step();
    senses.sense(e, view);
    EXPECT_FALSE(view.playing) << "a dead player plays no more";
}

TEST_F(BotSensesTest, HearsTheLoudestShotAsADirectionAndARoughDistanceNotItsOwnGun) {
    e.addSystem(std::make_unique<engine::AudioSystem>());
    auto shot = std::make_shared<engine::AudioClip>("shot_rifle", 0.5f);
    auto step = std::make_shared<engine::AudioClip>("footstep1", 0.5f);
    load([](engine::Scene& s) {
        for (const auto& [name, at] : {std::pair{"Far Shot", engine::Vec3{-40, 1.4f, 0}},
                                       std::pair{"Near Shot", engine::Vec3{10, 1.4f, 10}},
                                       std::pair{"Footstep", engine::Vec3{1, 0, 1}},
                                       std::pair{"Whisper", engine::Vec3{0, 1.4f, -500}}}) {
            auto& source = s.createRoot(name).addComponent<engine::AudioSource>();
            source.transform().setPosition(at);
            source.spatialMix = 1;
            source.playsWhenEnabled = false;
        }
    });
    auto play = [&](const char* name, const engine::AudioClipRef& clip) {
        e.findObject(name)->getComponent<engine::AudioSource>()->playOnce(clip);
    };
    // The player's own gun, loudest of all, is his and no threat; a footstep is no shot, and a
    // shot far past earshot is not heard.
    auto& own = e.findObject("Player/FPS Camera/Main Camera/Weapon")->addComponent<engine::AudioSource>();
    own.playsWhenEnabled = false;
    e.step();
    own.playOnce(shot);
    play("Footstep", step);
    play("Whisper", shot);
    e.step();
    BotView view;
    senses.sense(e, view);
    EXPECT_FALSE(view.gunfire);

    play("Far Shot", shot);
    e.step();
    senses.sense(e, view);
    ASSERT_TRUE(view.gunfire);
    EXPECT_NEAR(view.gunfire->bearing, -90, 1);
    EXPECT_NEAR(view.gunfire->distance, 40, 8);

    play("Near Shot", shot);
    e.step();
    senses.sense(e, view);
    ASSERT_TRUE(view.gunfire);
    EXPECT_NEAR(view.gunfire->bearing, 45, 1) << "the louder one";
    EXPECT_NEAR(view.gunfire->distance, 14, 3);
}

// The honest check: the whole bot, from the screen to the controls. A soldier waits behind a
// wall, then steps out a little off the view's middle.
class BotHonestyTest : public PlayerTest {
  protected:
    void check(const char* person) {
        load([](engine::Scene& s) {
            auto& registry = bottest::npcManager(s);
            bottest::uniformedSoldier(s, registry, "Soldier", {0, 0, 34});
            playertest::box(s, "Wall", {0, 1.5f, 30}, {6, 3, 0.5f});
        });
        const BotSkill skill = *BotSkill::named(person, BotHands::Mouse);
        AutoplayBot bot(skill, 3, BotPlan::Defend);
        engine::SceneObject& soldier = *e.findObject("Soldier");
        double showedAt = -1, firstShot = -1;
        float turnOnto = -1, width = 1;  // the swing onto him when he first showed
        for (int frame = 0; frame < 60 * 8 && firstShot < 0; ++frame) {
            if (frame == 60) {
                soldier.transform().setPosition({8, 0, 34});
                showedAt = e.clock().now() + e.options().fixedFrameTime;  // on the next frame's screen
            }
            bot.beforeFrame(e);
            if (showedAt >= 0 && turnOnto < 0 && !bot.view().soldiers.empty()) {
                const SeenSoldier& him = bot.view().soldiers.front();
                const engine::Vec3 to = him.aimPoint - bot.view().eye;
                turnOnto = std::abs(engine::deltaAngle(bot.view().viewYaw, glm::degrees(std::atan2(to.x, to.z))));
                width = him.width;
            }
            if (showedAt < 0) {
                ASSERT_TRUE(bot.view().soldiers.empty()) << "seen through the wall at frame " << frame;
                ASSERT_FALSE(bot.intent().fire);
            }
            if (bot.intent().fire && firstShot < 0) firstShot = bot.view().now;
            e.step();
        }
        ASSERT_GE(firstShot, 0) << "never fired at him once he showed";
        // The quickest reaction, then at least half the swing onto him (the crosshair crosses his
        // body before the swing ends).
        const float swing = skill.hand.fittsA + skill.hand.fittsB * std::log2(turnOnto / width + 1);
        EXPECT_GE(firstShot - showedAt, fastestReaction(skill.sight) + swing / 2)
            << "fired " << firstShot - showedAt << " s after he showed";
    }
};

TEST_F(BotHonestyTest, ANoviceEngagesASoldierOnlyOnceHeShowsAndAReactionLater) { check("novice"); }
TEST_F(BotHonestyTest, AnExpertEngagesASoldierOnlyOnceHeShowsAndAReactionLater) { check("expert"); }

}  // namespace
}  // namespace app
