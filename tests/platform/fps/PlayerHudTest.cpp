// The HUD's word on the gun and on hits: ammunition, reload progress, the crosshair's spread,
// the hit marker, the side a hit came from, the kill confirmation and the aimed soldier's health.
#include "platform/fps/PlayerHud.h"

#include <functional>

#include "platform/engine/looks/Camera.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/UiLayout.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/Text.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/NpcDamage.h"
#include "support/PlayerFixture.h"

namespace {
using namespace playertest;

class PlayerHudTest : public PlayerTest {
  protected:
    void SetUp() override {
        load([](engine::Scene& s) {
            soldier(s, "Enemy", {0, 0, 8});
            SceneObject& o = s.createRoot("Hud");
            auto& h = o.addComponent<fps::PlayerHud>();
            auto widget = [&o](const char* name) -> SceneObject& {
                auto w = std::make_shared<SceneObject>(name);
                SceneObject& ref = *w;
                o.addChild(w);
                return ref;
            };
            h.ammoText = &widget("Ammo").addComponent<engine::Text>();
            h.weaponName = &widget("Name").addComponent<engine::Text>();
            SceneObject& reload = widget("Reload");
            h.reloadPanel = &reload;
            h.reloadFill = &reload.addComponent<engine::Image>();
            h.hitMarker = &widget("Marker");
            h.crosshair = &widget("Cross");
            h.crossTop = &widget("Top").addComponent<engine::RectLayout>();
            for (const char* side : {"Front", "Right", "Back", "Left"})
                h.hitIndicators.emplace_back(&widget(side).addComponent<engine::Image>());
            h.weaponModel = &widget("Model");
            soldier(s, "Friend", {-6, 0, 8}, 1);
            // The bar over the aimed soldier and the kill's word, on a whole-screen canvas.
            SceneObject& aim = s.createRoot("Aim");
            aim.addComponent<engine::Canvas>().wholeScreen = true;
            auto bar = std::make_shared<SceneObject>("Bar");
            h.enemyBar = &bar->addComponent<engine::RectLayout>();
            auto fill = std::make_shared<SceneObject>("Fill");
            h.enemyBarFill = &fill->addComponent<engine::Image>();
            bar->addChild(fill);
            auto kill = std::make_shared<SceneObject>("Kill");
            h.killConfirm = &kill->addComponent<engine::Text>();
            aim.addChild(bar);
            aim.addChild(kill);
        });
        e.mainCamera()->addComponent<engine::Camera>().fieldOfView = 60;
        hud().player = &character();
        hud().rig = &e.mainCamera()->addComponent<fps::CameraRig>();
        e.stepFrames(2);
    }
    fps::PlayerHud& hud() { return *e.findObject("Hud")->getComponent<fps::PlayerHud>(); }
    // A widget of the HUD, shown or not.
    SceneObject& part(const char* name) { return *e.activeScene()->findByPath(std::string("Hud/") + name); }
    std::string text(const char* name) { return part(name).getComponent<engine::Text>()->text; }
    bool shown(const char* name) { return part(name).ownActive(); }
    float alpha(const char* name) { return part(name).getComponent<engine::Image>()->color.a; }
};

TEST_F(PlayerHudTest, AmmunitionReloadAndCrosshairFollowTheGun) {
    seconds(1);
    EXPECT_EQ(text("Ammo"),
              std::to_string(gun().stats.clipSize) + " / " + std::to_string(gun().stats.reserveAmmo));
    EXPECT_EQ(text("Name"), gun().stats.name);
    const float hipGap = hud().crossOffset;
    hold(Action::Aim);
    seconds(0.3f);
    EXPECT_LT(hud().crossOffset, hipGap) << "aimed, the cone and the crosshair close in";
    EXPECT_FLOAT_EQ(hud().crossTop.get()->offsetFromAnchors.y, hud().crossOffset);
    gun().reserveAmmo = 1000000000;  // kept full by the mission
    aimAt(e.findObject("Enemy/Body")->transform().position());
    tap(Action::Fire);
    e.stepFrames(2);
    EXPECT_EQ(text("Ammo"), std::to_string(gun().stats.clipSize - 1) + " / MAX");
    EXPECT_TRUE(shown("Marker")) << "the shot struck the soldier";
    seconds(hud().hitMarkerSeconds + 0.05f);
    EXPECT_FALSE(shown("Marker"));
    EXPECT_FALSE(shown("Reload"));
    tap(Action::Reload);
    seconds(gun().stats.reloadTime * 0.5f);
    EXPECT_TRUE(shown("Reload"));
    EXPECT_NEAR(part("Reload").getComponent<engine::Image>()->fillAmount, 0.5f, 0.05f);
}

// The gun is drawn over the world: in third person it would float before the camera, and under
// the pause or a result panel (the clock stands) it would show through the panel. The crosshair
// may lie on a canvas of its own that the HUD's hiding leaves alone: it hides while the clock
// stands, but still aims the third-person view.
TEST_F(PlayerHudTest, TheGunInViewShowsOnlyInFirstPersonWhileTheGameIsPlayed) {
    const struct {
        const char* name;
        std::function<void(bool)> set;
        bool crosshairHides;
    } cases[] = {
        {"third person", [this](bool on) { hud().rig->thirdPersonActive = on; }, false},
        {"the clock stands", [this](bool on) { e.clock().setTimeScale(on ? 0.f : 1.f); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(shown("Model"));
        EXPECT_TRUE(shown("Cross"));
        c.set(true);
        e.step();
        EXPECT_FALSE(shown("Model"));
        EXPECT_EQ(shown("Cross"), !c.crosshairHides);
        c.set(false);
        e.step();
        EXPECT_TRUE(shown("Model")) << "back in play";
        EXPECT_TRUE(shown("Cross")) << "back in play";
    }
}

TEST_F(PlayerHudTest, AHitLightsTheSideItCameFromAndFades) {
    const struct {
        Vec3 from;
        const char* side;
    } cases[] = {{{0, 1, 10}, "Front"}, {{10, 1, 1}, "Right"}, {{0, 1, -10}, "Back"}, {{-10, 1, -2}, "Left"}};
    for (const auto& c : cases) {
        character().applyDamage(1, c.from);
        e.step();
        for (const char* side : {"Front", "Right", "Back", "Left"})
            EXPECT_EQ(alpha(side) > 0.9f, std::string_view(side) == c.side) << c.side << " " << side;
    }
    seconds(hud().hitIndicatorSeconds + 0.05f);
    EXPECT_FLOAT_EQ(alpha("Left"), 0);
}

// The bar shows over the hostile soldier under the aim and no one else, with the health he has
// left; the kill's word follows the shot that kills him, and fades.
TEST_F(PlayerHudTest, TheAimedEnemyShowsHisHealthOverHisHeadAndAKillIsConfirmed) {
    SceneObject& bar = *e.activeScene()->findByPath("Aim/Bar");
    SceneObject& kill = *e.activeScene()->findByPath("Aim/Kill");
    auto& enemy = *e.findObject("Enemy")->getComponent<fps::NpcDamage>();
    seconds(1);  // the gun ready
    aimAt({6, 1, 8});  // at nothing
    e.step();
    EXPECT_FALSE(bar.ownActive());
    aimAt(e.findObject("Friend/Body")->transform().position());
    e.step();
    EXPECT_FALSE(bar.ownActive()) << "a friend shows no bar";
    aimAt(e.findObject("Enemy/Body")->transform().position());
    e.step();
    ASSERT_TRUE(bar.ownActive());
    EXPECT_FLOAT_EQ(hud().enemyBarFill.get()->fillAmount, 1);
    // He stands straight ahead: the bar over the middle of the screen, above its centre.
    const engine::Vec2 at = hud().enemyBar.get()->offsetFromAnchors;
    const engine::CanvasFrame frame = engine::canvasFrame(*e.findObject("Aim")->getComponent<engine::Canvas>(),
                                                          e.eventSystem().screen());
    EXPECT_NEAR(at.x, frame.rect.width / 2, 2);
    EXPECT_GT(at.y, frame.rect.height / 2 + 20);

    tap(Action::Fire);
    e.stepFrames(2);
    EXPECT_LT(hud().enemyBarFill.get()->fillAmount, 1) << "hurt";
    EXPECT_FLOAT_EQ(hud().enemyBarFill.get()->fillAmount, enemy.hitPoints / 100);
    EXPECT_FALSE(kill.ownActive());

    enemy.hitPoints = 1;
    seconds(1);
    aimAt(e.findObject("Enemy/Body")->transform().position());
    tap(Action::Fire);
    e.stepFrames(2);
    EXPECT_TRUE(enemy.isDead());
    EXPECT_TRUE(kill.ownActive());
    EXPECT_EQ(kill.getComponent<engine::Text>()->text, "ENEMY DOWN");
    EXPECT_FALSE(bar.ownActive()) << "the dead show none";
    seconds(hud().killConfirmSeconds + 0.05f);
    EXPECT_FALSE(kill.ownActive());
}

}  // namespace
