#pragma once
// Stand-ins for what the game gives the package, so that the package's tests need nothing of the
// game: a mission whose policy answers a test sets and whose screen calls it records, and an NPC
// agent that does nothing of its own and counts what the package asks of it.
#include "platform/engine/Math.h"
#include "platform/fps/Mission.h"
#include "platform/fps/NpcAgent.h"

namespace test {

class FakeMission final : public fps::Mission {
  public:
    // The answers.
    bool deathFails = true;
    bool headShotsPayCoins = true;
    // What the package did with the mission's screen.
    int headShotIcons = 0;
    bool defeatBanner = false;
    bool failedPanel = false;

    bool playerDeathFailsMission() const override { return deathFails; }
    bool headShotsPay() const override { return headShotsPayCoins; }
    void showHeadShotIcon() override { ++headShotIcons; }
    void showDefeatBanner(bool shown) override { defeatBanner = shown; }
    void openFailedPanel() override { failedPanel = true; }
};

class FakeAgent final : public fps::NpcAgent {
  public:
    int commanded = 0;  // the player's use commands
    int deaths = 0;     // the damage component's word that it died

    void GoToPosition(const engine::Vec3&, bool) override {}
    void startSpawning() override {}
    void died() override { ++deaths; }
    void CommandNPC() override { ++commanded; }
};

}  // namespace test
