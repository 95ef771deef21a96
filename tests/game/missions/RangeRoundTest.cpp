// The shooting range: every target down before the clock runs out wins the round as a mission
// is won; the clock running out first fails it, and a paused game stops the clock.
#include "game/missions/RangeRound.h"

#include <gtest/gtest.h>

#include "support/MissionScene.h"

namespace {
using namespace missiontest;
namespace keys = game::keys;

class RangeRoundTest : public MissionTest {
  protected:
    // The range comes up with its map at set-up, and its round starts in the frame after.
    void playRange() {
        play(5);
        e.step();
    }
    game::RangeRound& round() {
        return test::require(e.findComponent<game::RangeRound>(), "no running range");
    }
    const std::string& clock() { return text(round().clockText); }
    const std::string& targets() { return text(round().targetsText); }
};

TEST_F(RangeRoundTest, EveryTargetDownInTimeWinsTheRoundAndPaysItsCoins) {
    setInt(keys::kCoins, 20);
    playRange();
    EXPECT_TRUE(own(round().panel));
    EXPECT_EQ(targets(), "0 / 4");
    kill(3);
    kill(1, true);  // the last through the head
    e.step();
    EXPECT_EQ(targets(), "4 / 4");
    EXPECT_TRUE(own(g().TdmWinTag));
    EXPECT_EQ(getInt(keys::kCoins), 20 + 4 * 100 + 200);
    g().failMission();  // an outcome is up: nothing else can end the round
    EXPECT_FALSE(own(g().TdmLoseTag));
    e.stepSeconds(5.1f);
    EXPECT_TRUE(own(g().MissionCompletedPanel));
    EXPECT_FLOAT_EQ(timeScale(), 0);
}

TEST_F(RangeRoundTest, TheClockRunningOutFailsTheRoundPayingNothingAndAPauseHoldsIt) {
    setInt(keys::kCoins, 20);
    playRange();
    struct Tick {
        float after;  // seconds of play from here
        const char* clock;
    };
    // Whole seconds rounded up: 0:00 only once the time is out.
    for (const Tick& t : {Tick{0, "1:00"}, Tick{0.5f, "1:00"}, Tick{0.55f, "0:59"}, Tick{48, "0:11"}}) {
        e.stepSeconds(t.after);
        EXPECT_EQ(clock(), t.clock) << "after " << t.after;
    }
    kill(3);
    g().PauseBtn();
    e.stepSeconds(30);  // a paused game's clock stands
    g().ResumeBtn();
    e.stepSeconds(10.8f);
    EXPECT_EQ(clock(), "0:01");
    EXPECT_FALSE(own(g().TdmLoseTag));
    e.stepSeconds(0.2f);
    EXPECT_EQ(clock(), "0:00");
    EXPECT_TRUE(own(g().TdmLoseTag)) << "the time is out with one target standing";
    EXPECT_TRUE(round().over());
    e.stepSeconds(4.9f);
    EXPECT_FALSE(own(g().MissionFailedPanel));
    e.stepSeconds(0.2f);
    EXPECT_TRUE(own(g().MissionFailedPanel));
    EXPECT_FALSE(own(g().TdmLoseTag));
    EXPECT_FLOAT_EQ(timeScale(), 0);
    EXPECT_EQ(getInt(keys::kCoins), 20) << "a failed round pays nothing";
}

}  // namespace
