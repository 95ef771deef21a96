// The start-up scene and "Main Menu" as their files wire them: every reference and binding the
// controllers rely on, the layout on a 1280x720 screen, and a first launch played through them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "app/Registration.h"
#include "game/ads/BannerSpot.h"
#include "game/common/SavedKeys.h"
#include "game/common/SceneNames.h"
#include "game/looks/WeaponModel.h"
#include "game/menus/LookQualityChoice.h"
#include "game/menus/UiManager.h"
#include "platform/adservice/AdServiceSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/fps/WeaponData.h"
#include "platform/fps/WeaponInventory.h"
#include "support/GameModes.h"

namespace {
namespace keys = game::keys;
using engine::SceneObject;

// The environment variable wins over the source tree's assets folder, so the tests can run against
// assets kept elsewhere.
std::filesystem::path assetsDir() {
    if (const char* dir = std::getenv("DEATHMODE_ASSETS")) return dir;
    return std::filesystem::path(DEATHMODE_SOURCE_DIR) / "assets";
}

// Loading a scene file directly needs a reporter to call; this one discards the progress.
struct NoProgress final : engine::ProgressReporter {
    void report(float) override {}
};

class MenuScenesTest : public testing::Test {
  protected:
    MenuScenesTest() {
        // The files carry other layers' components too (the ad manager rides in the start-up scene).
        app::registerAllComponents(e.components());
        test::addGameModes(e);
        for (const char* name : {"Start", "Main Menu"})
            e.registerScene(name,
                            [this, name](engine::ProgressReporter& p) { return loader.loadScene(name, p); });
        e.registerScene(std::string(game::kDeathMode1Scene), [](engine::ProgressReporter&) {
            return std::make_unique<engine::Scene>(std::string(game::kDeathMode1Scene));
        });
    }

    game::UiManager& openMenu() {
        e.loadScene(game::kMainMenuScene);
        e.step();
        auto* ui = e.findComponent<game::UiManager>();
        EXPECT_NE(ui, nullptr);
        return *ui;
    }

    // The operation the object's button runs, as "Component.Operation(argument)".
    static std::string boundTo(const SceneObject& o) {
        // Gives "UiManager.SandCityLevelBtn(3)" for a binding with argument 3 and
        // "UiManager.BuyVehicle" for one without. An object with no button, or with zero or
        // several bindings, gives a fixed phrase, so a comparison fails with a readable message
        // instead of reading past the list.
        const auto* button = o.getComponent<engine::Button>();
        if (!button || button->onClick.size() != 1) return "no single binding";
        const auto& b = button->onClick[0];
        return b.component + "." + b.operation +
               (b.hasArgument ? "(" + std::to_string(b.argument) + ")" : "");
    }

    engine::Engine e{{.quietLog = true, .deterministicLoads = true}};
    engine::SceneFileLoader loader{assetsDir(), e.components()};
};

// Loads each file straight through the loader, with no engine step, so a file that fails to parse
// or build is reported apart from faults in the menu's behaviour.
TEST_F(MenuScenesTest, BothFilesLoad) {
    NoProgress none;
    for (const char* name : {"Start", "Main Menu"}) EXPECT_NO_THROW(loader.loadScene(name, none)) << name;
}

TEST_F(MenuScenesTest, MainMenuWiresElevenLevelsAndEveryGunOfTheWeaponData) {
    auto& ui = openMenu();
    ASSERT_EQ(ui.LevelBtn.size(), 11u);
    for (std::size_t i = 0; i < ui.LevelBtn.size(); ++i) {
        SceneObject* b = ui.LevelBtn[i].get();
        ASSERT_NE(b, nullptr);
        ASSERT_GE(b->childCount(), 4u) << "level " << i << ": markers 0 and 1, lock 3";
        EXPECT_EQ(boundTo(*b), "UiManager.SandCityLevelBtn(" + std::to_string(i) + ")");
    }

    // The guns of weapons.json are the guns of the saved keys, of the inventory's slots and of
    // the shop: its buttons, cards and prices, in the file's order.
    const fps::WeaponTable table = fps::WeaponTable::fromFile(assetsDir() / "weapons.json");
    const std::size_t guns = table.size();
    EXPECT_EQ(keys::kBoughtGun.size(), guns);
    EXPECT_EQ(static_cast<std::size_t>(fps::WeaponInventory::kSlotCount), guns + 1);
    ASSERT_EQ(ui.gunsSetting.size(), guns);
    ASSERT_EQ(ui.Guns.size(), guns);
    ASSERT_EQ(ui.SelectionButons.size(), guns);
    int previousPrice = 0;
    for (std::size_t i = 0; i < guns; ++i) {
        const auto& gun = ui.gunsSetting[i];
        const fps::WeaponStats& stats = table.guns()[i];
        EXPECT_EQ(keys::kBoughtGun[i].name, "BoughtGun" + std::to_string(i)) << "saves keep the key's name";
        EXPECT_EQ(gun.price, stats.price) << stats.name;
        std::string shown = stats.name;
        for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const auto textOf = [](const SceneObject* o) {
            const engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
            return t ? t->text : std::string("(no text)");
        };
        EXPECT_EQ(textOf(ui.SelectionButons[i]->child(0)), shown) << "gun " << i;
        EXPECT_EQ(textOf(ui.Guns[i]->findChild("Model/Name")), shown) << "gun " << i;
        EXPECT_EQ(textOf(ui.Guns[i]->findChild("Caption")),
                  "GUN " + std::to_string(i + 1) + " OF " + std::to_string(guns));
        ASSERT_TRUE(ui.Guns[i].get() && gun.BuyBtn.get() && gun.Selectbtn.get()) << "gun " << i;
        EXPECT_EQ(boundTo(*ui.SelectionButons[i].get()), "UiManager.GunSelection(" + std::to_string(i) + ")");
        EXPECT_NE(ui.SelectionButons[i]->child(1), nullptr) << "gun " << i << ": highlight";
        EXPECT_EQ(boundTo(*gun.BuyBtn.get()), "UiManager.BuyVehicle");
        EXPECT_EQ(boundTo(*gun.Selectbtn.get()), "UiManager.SelectBtn");
        ASSERT_NE(gun.BuyBtn->child(0), nullptr);
        EXPECT_EQ(textOf(gun.BuyBtn->child(0)), std::to_string(stats.price)) << "gun " << i << ": price text";
        // A gun's buttons belong to its model, so only the shown gun's can be pressed.
        EXPECT_TRUE(gun.BuyBtn->isChildOf(*ui.Guns[i].get()));
        EXPECT_TRUE(gun.Selectbtn->isChildOf(*ui.Guns[i].get()));
        EXPECT_GE(gun.price, previousPrice) << "gun " << i;
        EXPECT_GE(gun.price, 5000);
        previousPrice = gun.price;
    }

    for (auto* ref : {&ui.LoadingScreen, &ui.GunselectionPanel, &ui.TdmLoadingPanel, &ui.WatchAdbtnGunUnlock})
        EXPECT_TRUE(ref->get());
    EXPECT_TRUE(ui.fillimage && ui.progrestext && ui.MusicSlider && ui.SenstivitySlider && ui.BgMusic &&
                ui.UnlockEverthing);
    EXPECT_EQ(ui.MainMenuCoins.size(), 2u);

    // A button per mode of the table, each storing its number.
    for (const game::ModeInfo& mode : test::gameModes().all()) {
        const std::string number = std::to_string(mode.mode);
        const SceneObject* b = e.activeScene()->findByPath("Main Menu Canvas/Menu Page/ModeButtons/Mode " + number);
        ASSERT_TRUE(b) << mode.name;
        EXPECT_EQ(boundTo(*b), "UiManager.Mode(" + number + ")");
    }
}

// The reward buttons name no target: the ad manager is kept from the start-up scene.
TEST_F(MenuScenesTest, RewardButtonsCallTheKeptAdManager) {
    auto& ui = openMenu();
    SceneObject* freeCoins = e.activeScene()->findByPath("Main Menu Canvas/Menu Page/Rewards/FreeCoinsButton");
    SceneObject* unlock = e.activeScene()->findByPath("Main Menu Canvas/Menu Page/Rewards/UnlockEverythingButton");
    ASSERT_TRUE(freeCoins && unlock);
    const std::vector<std::pair<SceneObject*, std::string>> buttons = {
        {freeCoins, "freecoins"}, {unlock, "unlockeverything"}, {ui.WatchAdbtnGunUnlock.get(), "freecoins"}};
    for (const auto& [button, tag] : buttons) {
        EXPECT_EQ(button->tag(), tag) << button->path();
        ASSERT_EQ(boundTo(*button), "AdsManager.WatchAd") << button->path();
        EXPECT_TRUE(button->getComponent<engine::Button>()->onClick[0].targetByType) << button->path();
    }
}

// Every visible button and text lies on a 1280x720 screen, and no two visible buttons or sliders
// of the menu's screens overlap each other or the menu's banner, so a renderer shows them
// legibly and a pointer reaches each one.
TEST_F(MenuScenesTest, MenuScreensFitALandscapeScreenWithoutOverlappingButtons) {
    auto& ui = openMenu();
    // The banner the menu shows while it is up: a standard banner in the bottom-left corner.
    const auto* spot = e.findComponent<game::BannerSpot>();
    ASSERT_TRUE(spot);
    ASSERT_EQ(spot->slot, "BottomLeft");
    const engine::Rect inWindow = adservice::AdServiceSystem::bannerRect(
        adservice::AdSize::banner(), adservice::BannerPosition::BottomLeft, engine::Screen{});
    const engine::Rect banner{inWindow.x, 720 - inWindow.y - inWindow.height, inWindow.width,
                              inWindow.height};
    auto check = [&](const char* screen) {
        SCOPED_TRACE(screen);
        std::vector<std::pair<std::string, engine::Rect>> buttons{{"the bottom banner", banner}};
        e.activeScene()->forEachObject([&](SceneObject& o) {
            if (!o.activeInScene()) return;
            auto* layout = o.getComponent<engine::RectLayout>();
            if (!layout) return;
            const engine::Rect r = layout->canvasRect();
            const bool onScreen =
                r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= 1280.5f && r.y + r.height <= 720.5f;
            EXPECT_TRUE(onScreen) << o.path();
            if (auto* t = o.getComponent<engine::Text>()) {
                EXPECT_GE(t->fontSize, 16) << o.path();
            }
            const auto* slider = o.getComponent<engine::Slider>();
            if (auto* b = o.getComponent<engine::Button>(); (b && b->isInPlay()) || slider) {
                for (const auto& [path, other] : buttons) {
                    const bool apart = r.x >= other.x + other.width || other.x >= r.x + r.width ||
                                       r.y >= other.y + other.height || other.y >= r.y + r.height;
                    const bool onTopPanel = o.path().find("GunPanel") != std::string::npos &&
                                            path.find("GunPanel") == std::string::npos;
                    EXPECT_TRUE(apart || onTopPanel) << o.path() << " overlaps " << path;
                }
                buttons.emplace_back(o.path(), r);
            }
        });
    };
    check("menu");  // a first launch: team deathmatch, with its description
    ui.Mode(1);
    e.step();
    check("menu with a map");
    ui.GunselectionPanel->setActive(true);
    ui.GunSelection(5);
    ui.WatchAdbtnGunUnlock->setActive(true);
    check("gun panel");
}

// The chosen mode shows: its button is marked, and under the buttons the three maps show the
// level grid while team deathmatch and survival show their description and one start button.
TEST_F(MenuScenesTest, TheChosenModeIsMarkedAndShowsItsPanel) {
    auto& ui = openMenu();
    // Every mode of the table has its button's marker and its panel, by its number.
    const std::size_t modes = test::gameModes().all().size();
    ASSERT_EQ(ui.ModeChosenMarkers.size(), modes);
    ASSERT_EQ(ui.ModePanels.size(), modes);
    for (const game::ModeInfo& mode : test::gameModes().all())
        EXPECT_LT(static_cast<std::size_t>(mode.mode), modes) << mode.name;
    SceneObject* grid = e.activeScene()->findByPath("Main Menu Canvas/Menu Page/LevelGrid");
    SceneObject* tdm = e.activeScene()->findByPath("Main Menu Canvas/Menu Page/TdmInfo");
    SceneObject* survival = e.activeScene()->findByPath("Main Menu Canvas/Menu Page/SurvivalInfo");
    SceneObject* range = e.activeScene()->findByPath("Main Menu Canvas/Menu Page/RangeInfo");
    ASSERT_TRUE(grid && tdm && survival && range);
    for (int mode : {1, 0, 3, 2, 4, 5}) {
        SCOPED_TRACE(mode);
        ui.Mode(mode);
        e.step();
        for (int m = 0; m < static_cast<int>(modes); ++m)
            EXPECT_EQ(ui.ModeChosenMarkers[m]->ownActive(), m == mode) << "marker " << m;
        EXPECT_EQ(grid->ownActive(), mode == 1 || mode == 3 || mode == 4);
        EXPECT_EQ(tdm->ownActive(), mode == 0);
        EXPECT_EQ(survival->ownActive(), mode == 2);
        EXPECT_EQ(range->ownActive(), mode == 5);
    }

    // Survival's start button is the level button of its mode: no level stored, the gun panel a
    // second later.
    ui.Mode(2);
    e.step();
    game::set(e.prefs(), keys::kLevel, 4);
    ASSERT_TRUE(e.eventSystem().press(*survival->findChild("StartButton")->getComponent<engine::Button>()));
    e.stepSeconds(1.1f);
    EXPECT_TRUE(ui.GunselectionPanel->ownActive());
    EXPECT_EQ(game::get(e.prefs(), keys::kLevel), 4);
}

// The shop's card of a gun: its bars against the best of the shop, what buying does, and the gun
// itself turning on its stand behind the card's window while the menu page is put away.
TEST_F(MenuScenesTest, TheShopShowsEachGunTurningWithItsBarsAndWhatBuyingDoes) {
    const fps::WeaponTable table = fps::WeaponTable::fromFile(assetsDir() / "weapons.json");
    e.addSystem(std::make_unique<fps::WeaponLibrary>(table));  // the guns as a run has them
    auto& ui = openMenu();
    const auto fill = [&](int gun, const char* bar) {
        const SceneObject* o = ui.Guns[gun]->findChild(std::string("Stats/") + bar + "/Bar/Fill");
        const auto* image = o ? o->getComponent<engine::Image>() : nullptr;
        return image ? image->fillAmount : -1.f;
    };
    const auto named = [&](const char* name) {
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table.guns()[i].name == name) return static_cast<int>(i);
        ADD_FAILURE() << "no gun " << name;
        return 0;
    };
    const int pistol = named("Pistol"), heavy = named("Heavy Sniper"), minigun = named("Minigun");
    EXPECT_FLOAT_EQ(fill(heavy, "Damage"), 1) << "the hardest hitter fills its bar";
    EXPECT_LT(fill(pistol, "Damage"), 0.25f);
    EXPECT_GT(fill(pistol, "Damage"), 0) << "the weakest still shows a sliver";
    EXPECT_FLOAT_EQ(fill(minigun, "Clip"), 1);
    EXPECT_FLOAT_EQ(fill(minigun, "Rate"), 1);
    EXPECT_LT(fill(minigun, "Reload"), fill(pistol, "Reload")) << "the slower reload, the shorter bar";
    EXPECT_GT(fill(heavy, "Range"), fill(pistol, "Range"));
    const auto offer = [&](int gun) { return ui.Guns[gun]->findChild("Offer")->getComponent<engine::Text>()->text; };
    EXPECT_NE(offer(0).find("FREE"), std::string::npos);
    EXPECT_NE(offer(heavy).find("BUY IT ONCE"), std::string::npos);

    SceneObject* page = e.activeScene()->findByPath("Main Menu Canvas/Menu Page");
    SceneObject* stand = e.activeScene()->findByPath("Menu Camera/Gun Stand");
    ASSERT_TRUE(page && stand);
    EXPECT_TRUE(page->activeInScene());
    EXPECT_FALSE(stand->activeInScene()) << "no gun before the shop opens";
    ui.GunselectionPanel->setActive(true);
    ui.GunSelection(heavy);
    e.step();
    e.step();
    EXPECT_FALSE(page->activeInScene()) << "nothing of the menu page shows through the card's window";
    const auto* model = e.findComponent<game::WeaponModel>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->shownClass, static_cast<int>(fps::WeaponClass::Sniper));
    const engine::Quat before = model->object().parent()->transform().localRotation();
    ui.GunSelection(minigun);
    e.stepSeconds(0.5f);
    EXPECT_EQ(model->shownClass, static_cast<int>(fps::WeaponClass::Minigun));
    EXPECT_GT(engine::angleBetween(before, model->object().parent()->transform().localRotation()), 5.f)
        << "the gun turns";
    ui.GunselectionPanel->setActive(false);
    EXPECT_TRUE(page->activeInScene());
    EXPECT_FALSE(stand->activeInScene());
}

// The looks buttons save the chosen quality at once and mark it; the menu opens on the saved one.
TEST_F(MenuScenesTest, TheLooksButtonsSaveTheQualityAndMarkIt) {
    game::set(e.prefs(), keys::kLookQuality, 1);
    openMenu();
    const auto marked = [&] {
        int chosen = -1, count = 0;
        for (int q = 0; q < 3; ++q) {
            const SceneObject* b =
                e.activeScene()->findByPath("Main Menu Canvas/Menu Page/Settings/Looks/Quality " + std::to_string(q));
            if (!b) return -2;
            if (b->child(0)->ownActive()) chosen = q, ++count;
        }
        return count == 1 ? chosen : -3;
    };
    EXPECT_EQ(marked(), 1);
    SceneObject* low = e.activeScene()->findByPath("Main Menu Canvas/Menu Page/Settings/Looks/Quality 0");
    ASSERT_TRUE(low);
    EXPECT_EQ(boundTo(*low), "LookQualityChoice.Choose(0)");
    ASSERT_TRUE(e.eventSystem().press(*low->getComponent<engine::Button>()));
    EXPECT_EQ(game::get(e.prefs(), keys::kLookQuality), 0);
    EXPECT_EQ(marked(), 0);
    e.findComponent<game::LookQualityChoice>()->Choose(7);
    EXPECT_EQ(game::get(e.prefs(), keys::kLookQuality), 0) << "no such quality: nothing changes";
    EXPECT_EQ(marked(), 0);
}

// Plays the real path from the start-up file: consent panel, accept, loading screen, then the
// menu. The engine starts without saved keys, which is why the panel is expected to show.
TEST_F(MenuScenesTest, FirstLaunchThroughTheFilesReachesTheMenuWithOnlyLevelZeroOpen) {
    e.loadScene("Start");
    e.step();
    SceneObject* accept = e.activeScene()->findByPath("UI Canvas/PrivacyPanel/AcceptButton");
    ASSERT_NE(accept, nullptr);
    ASSERT_TRUE(accept->activeInScene()) << "the consent panel shows on the first launch";
    ASSERT_TRUE(e.eventSystem().press(*accept->getComponent<engine::Button>()));
    EXPECT_TRUE(e.activeScene()->findByPath("UI Canvas/LoadingScreen")->ownActive());
    // Bounded so that a load that never finishes fails the ASSERT below instead of hanging the
    // test.
    for (int i = 0; i < 100 && e.activeSceneName() != game::kMainMenuScene; ++i) e.step();
    ASSERT_EQ(e.activeSceneName(), game::kMainMenuScene);
    e.step();
    auto* ui = e.findComponent<game::UiManager>();
    ASSERT_NE(ui, nullptr);
    // A first launch is in mode 0, which has no level locks of its own. A map mode is set and one
    // frame run so that the locks are applied before the buttons are read.
    game::set(e.prefs(), keys::kMode, 1);
    e.step();
    for (std::size_t i = 0; i < ui->LevelBtn.size(); ++i)
        EXPECT_EQ(ui->LevelBtn[i]->getComponent<engine::Button>()->interactable, i == 0) << "level " << i;
    EXPECT_EQ(ui->currentGunsNumber, 2);
    // A binding that cannot be resolved leaves such a line in the log, so scanning the whole log
    // covers the start-up scene and the menu together.
    for (const auto& line : e.log().lines()) EXPECT_EQ(line.find("': binding "), std::string::npos) << line;
}

}  // namespace
