// The shipped sounds: every clip the weapon data and the soldier prefab's voices name is in
// assets/sounds and loads, and every clip there is in the game's small format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "game/npc/NpcVoice.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/fps/WeaponData.h"

namespace {

// Holds the shipped sounds against the data that names them. Gun sounds come from weapons.json and
// voice lines from the soldier prefab, and both pass through expectClip, which looks each name up
// in a clip library over assets/sounds. The last test goes the other way and walks the folder
// itself, so a clip that no data names still has its format checked.
const std::filesystem::path kAssets = std::filesystem::path(DEATHMODE_SOURCE_DIR) / "assets";

class SoundAssetsTest : public ::testing::Test {
  protected:
    engine::AudioClipLibrary sounds{kAssets / "sounds"};

    void expectClip(const std::string& name, const std::string& who) {
        EXPECT_TRUE(sounds.find(name)) << who << " names the clip \"" << name << "\", which is not in assets/sounds";
    }
};

TEST_F(SoundAssetsTest, EveryGunsSoundsAreThereAndTheClassesSoundApart) {
    const fps::WeaponTable table = fps::WeaponTable::fromFile(kAssets / "weapons.json");
    std::set<std::string> shots;
    for (const fps::WeaponStats& gun : table.guns()) {
        for (const std::string* name : {&gun.fireSound, &gun.reloadSound, &gun.emptySound, &gun.impactSound})
            expectClip(*name, gun.name);
        // The set keeps different names only, so guns may share a shot: twenty guns over eight
        // fire sounds pass, over seven they fail.
        shots.insert(gun.fireSound);
    }
    // Pistol, revolver, silenced, rifle, shotgun, sniper, machine gun, minigun.
    EXPECT_GE(shots.size(), 8u) << "guns of different classes share a shot";
}

TEST_F(SoundAssetsTest, EveryVoiceASoldierCanDrawSpeaksEveryKindOfLine) {
    std::ifstream in(kAssets / "prefabs" / "Soldier.json");
    const nlohmann::json prefab = nlohmann::json::parse(in);
    std::vector<std::string> voices;
    // Without an NpcVoice component the list stays empty, and the ASSERT below stops the test
    // before its loops could pass on nothing.
    for (const auto& component : prefab.at("components"))
        if (component.at("type") == "NpcVoice") voices = component.at("fields").at("voices").get<std::vector<std::string>>();
    ASSERT_GE(voices.size(), 3u) << "the soldier prefab draws from several voices";
    for (const std::string& voice : voices) {
        for (const char* kind : game::NpcVoice::kLineKinds) expectClip(voice + "_" + kind + "1", "voice " + voice);
        // These four kinds need a second take as well: a voice "a" must have a_follow2 beside
        // a_follow1.
        for (const char* pair : {"follow", "stay", "moveto", "joke"}) expectClip(voice + "_" + pair + "2", "voice " + voice);
    }
}

TEST_F(SoundAssetsTest, EveryClipIsMonoAt22kHzAndLoads) {
    for (const auto& file : std::filesystem::directory_iterator(kAssets / "sounds")) {
        if (file.path().extension() != ".wav") continue;
        const std::string name = file.path().stem().string();
        engine::AudioClipRef clip;
        // A throw leaves the clip null and is reported under its name, and the loop goes on, so
        // one run lists every file that fails to load.
        EXPECT_NO_THROW(clip = sounds.find(name)) << name;
        if (!clip) continue;
        EXPECT_EQ(clip->channels(), 1) << name;
        EXPECT_EQ(clip->sampleRate(), 22050) << name;
        EXPECT_GT(clip->length(), 0.f) << name;
    }
}

}  // namespace
