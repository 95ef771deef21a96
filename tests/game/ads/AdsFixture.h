#pragma once
// A game with an ad service and an ad manager in its start-up scene, as the app
// sets it up: the viewer watches every full-screen ad to its end and closes it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/ads/AdComponents.h"
#include "game/ads/AdsManager.h"
#include "platform/adservice/AdServiceSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/ui/Button.h"

namespace adstest {

constexpr float kLatency = 0.5f;  // seconds from a load request to a loaded ad
constexpr float kAdLength = 5.f;  // seconds a full-screen ad runs

class AdsFixture : public ::testing::Test {
  protected:
    AdsFixture() {
        game::registerAdComponents(e.components());
        service = &e.addSystem(std::make_unique<adservice::AdServiceSystem>(
                                   e,
                                   adservice::AdServiceOptions{
                                       .loadLatency = kLatency, .adLength = kAdLength, .autoClose = true}))
                       .service();
        e.prefs().setInt("Privacy", 1);  // the player accepted the privacy policy long ago
    }

    // Loads the start-up scene "Start" with the object "Ad Manager" and waits until its ads have loaded.
    void startUp(std::function<void(game::AdsManager&)> configure = {}) {
        e.registerScene("Start", [configure](engine::ProgressReporter&) {
            auto scene = std::make_unique<engine::Scene>("Start");
            auto& manager = scene->createRoot("Ad Manager").addComponent<game::AdsManager>();
            if (configure) configure(manager);
            return scene;
        });
        e.loadScene("Start");
        e.step();
        e.stepSeconds(kLatency + 0.1f);
    }

    // Loads a scene named `name` holding one button tagged `tag` that calls WatchAd, and returns the button.
    engine::Button& sceneWithRewardButton(const std::string& name, const std::string& tag) {
        if (!e.hasScene(name))
            e.registerScene(name, [name, tag](engine::ProgressReporter&) {
                auto scene = std::make_unique<engine::Scene>(name);
                auto& button = scene->createRoot("Reward Button");
                button.setTag(tag);
                button.addComponent<engine::Button>();
                return scene;
            });
        e.loadScene(name);
        e.step();
        auto* button = e.findObject("Reward Button")->getComponent<engine::Button>();
        button->onClick.push_back({&manager()->object(), "AdsManager", "WatchAd"});
        return *button;
    }

    // The player presses the button and watches the rewarded ad to its end.
    void watch(engine::Button& button) {
        ASSERT_TRUE(e.eventSystem().press(button));
        e.stepSeconds(kAdLength + 0.1f);
    }

    game::AdsManager* manager() { return game::AdsManager::Instance(e); }
    int key(const char* name) { return e.prefs().getInt(name); }
    std::size_t count(adservice::RecordKind kind, adservice::AdFormat format) {
        return service->record().count(kind, format);
    }
    int logged(std::string_view line) {
        int n = 0;
        for (const auto& l : e.log().lines()) n += l == line;
        return n;
    }

    engine::Engine e{{.quietLog = true}};
    adservice::AdService* service = nullptr;
};

}  // namespace adstest
