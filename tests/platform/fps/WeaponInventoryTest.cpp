// Which guns the player carries, from the saved keys, and switching between them.
#include "support/PlayerFixture.h"

namespace {
using namespace playertest;

struct Carry {
    const char* name;
    int gunSelect;
    std::vector<int> bought;   // guns whose "BoughtGun" key holds 1
    int inHand;                // slot in hand at the start
    std::vector<int> carried;  // slots carried
};

class InventoryKeysTest : public PlayerTest, public ::testing::WithParamInterface<Carry> {};

TEST_P(InventoryKeysTest, CarriesTheFreeGunsTheChosenOneAndTheBoughtOnes) {
    const Carry& c = GetParam();
    setInt(fps::keys::kGunSelect, c.gunSelect);
    for (int gun : c.bought) setInt(fps::keys::kBoughtGun[static_cast<std::size_t>(gun)], 1);
    load();
    e.step();
    EXPECT_EQ(inventory().currentSlot, c.inHand);
    std::vector<int> carried;
    for (int slot = 0; slot < fps::WeaponInventory::kSlotCount; ++slot)
        if (inventory().isCarried(slot)) carried.push_back(slot);
    EXPECT_EQ(carried, c.carried);
    ASSERT_NE(inventory().current(), nullptr);
    EXPECT_EQ(inventory().current()->gunIndex, c.inHand - 1);
    // Only the gun in hand is out.
    for (int slot = 1; slot < fps::WeaponInventory::kSlotCount; ++slot)
        EXPECT_EQ(inventory().weapons[static_cast<std::size_t>(slot)].get()->ownActive(), slot == c.inHand)
            << slot;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, InventoryKeysTest,
    ::testing::Values(Carry{"FreshSave", 0, {}, 1, {1, 2, 3}}, Carry{"AFreeGunChosen", 2, {}, 3, {1, 2, 3}},
                      Carry{"ABoughtGunChosen", 4, {4}, 5, {1, 2, 3, 5}},
                      // Chosen but never bought (a key written by hand): carried all the same.
                      Carry{"ChosenNotBought", 9, {}, 10, {1, 2, 3, 10}},
                      Carry{"BoughtNotChosen", 0, {7, 12}, 1, {1, 2, 3, 8, 13}},
                      // A choice beyond the table starts with gun 0, not with empty hands.
                      Carry{"ChoiceOutOfRange", 40, {}, 1, {1, 2, 3}},
                      Carry{"NegativeChoice", -1, {}, 1, {1, 2, 3}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayerTest, NextWeaponCyclesTheCarriedGunsAndStampsTheSwitch) {
    setInt(fps::keys::kBoughtGun[5], 1);
    load();
    e.step();
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        tap(Action::NextWeapon);
        e.step();
        seen.push_back(inventory().currentSlot);
        EXPECT_FLOAT_EQ(inventory().lastSwitchTime, static_cast<float>(e.clock().now()));
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 6, 1, 2}));
    EXPECT_FALSE(inventory().selectSlot(9)) << "a gun not carried cannot be taken";
    EXPECT_EQ(inventory().currentSlot, 2);

    setInt(fps::keys::kBoughtGun[8], 1);  // bought while playing: carried from the next frame
    e.step();
    EXPECT_TRUE(inventory().selectSlot(9));
}

}  // namespace
