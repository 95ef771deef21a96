// The mode table names the mission controller's objects by their field names: every name it
// gives is one, of the kind it is used as, so a typo in the data is caught here and not at play.
#include <gtest/gtest.h>

#include "game/missions/Gameplay1.h"
#include "platform/engine/ObjectFields.h"
#include "support/GameModes.h"

namespace {

TEST(ModeObjectsTest, EveryObjectTheTableNamesIsOneOfTheMissionController) {
    game::Gameplay1 controller;
    for (const game::ModeInfo& mode : test::gameModes().all()) {
        for (const auto* names :
             {&mode.show, &mode.hide, &mode.ending.won, &mode.ending.lost, &mode.ending.over})
            for (const std::string& name : *names)
                EXPECT_NE(engine::objectField(controller, name), nullptr) << mode.name << ": " << name;
        if (mode.levels) {
            EXPECT_NE(engine::objectListField(controller, mode.levels->objects), nullptr)
                << mode.name << ": " << mode.levels->objects;
        }
    }
    EXPECT_EQ(engine::objectField(controller, "Levels"), nullptr) << "a list is no single object";
    EXPECT_EQ(engine::objectListField(controller, "TDM"), nullptr) << "an object is no list";
}

}  // namespace
