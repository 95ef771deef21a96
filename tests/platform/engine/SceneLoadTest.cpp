// Direct and asynchronous scene loads, their progress and their failures.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/engine/Engine.h"

namespace {
using engine::Engine;

// A scene whose build reports progress in steps and can be held half-way.
struct SlowBuild {
    std::atomic<bool>* release;
    std::unique_ptr<engine::Scene> operator()(engine::ProgressReporter& progress) const {
        progress.report(0.5f);
        while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto s = std::make_unique<engine::Scene>("Slow");
        s->createRoot("Thing");
        return s;
    }
};

class Preparer : public engine::System {
  public:
    int applied = 0;
    float preparationWeight() const override { return 1; }
    std::unique_ptr<engine::ScenePreparation> prepareScene(const engine::Scene& scene,
                                                           engine::ProgressReporter& progress) override {
        struct Apply : engine::ScenePreparation {
            Preparer* owner;
            std::size_t roots;
            void apply(Engine&) override { owner->applied += static_cast<int>(roots); }
        };
        progress.report(1);
        auto prep = std::make_unique<Apply>();
        prep->owner = this;
        prep->roots = scene.roots().size();  // read on the loader's thread
        return prep;
    }
};

TEST(SceneLoadTest, AsyncLoadReportsHonestProgressAndSwitchesAtAFrameBoundary) {
    Engine e({.quietLog = true});
    auto& preparer = e.addSystem(std::make_unique<Preparer>());
    std::atomic<bool> release{false};
    e.registerScene("Start",
                    [](engine::ProgressReporter&) { return std::make_unique<engine::Scene>("Start"); });
    e.registerScene("Slow", SlowBuild{&release});
    e.loadScene("Start");
    e.step();

    auto load = e.loadSceneAsync("Slow");
    ASSERT_TRUE(load);
    // Progress is published at frame boundaries, one value for a whole frame.
    for (int i = 0; i < 1000 && load->progress() < 0.2f; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        e.step();
    }
    // Half of the build step, which is half of the load: 0.9 * 0.25.
    EXPECT_NEAR(load->progress(), 0.225f, 1e-4f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(e.activeSceneName(), "Start");

    release = true;
    for (int i = 0; i < 1000 && !load->isDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        e.step();
    }
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.f);
    EXPECT_EQ(e.activeSceneName(), "Slow");
    EXPECT_EQ(preparer.applied, 1);
    EXPECT_NE(e.findObject("Thing"), nullptr);
}

TEST(SceneLoadTest, BrokenSceneIsReportedAndFallsBackWithoutHalfLoading) {
    Engine e({.quietLog = true});
    e.registerScene("Main Menu", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("Main Menu");
        s->createRoot("Menu");
        return s;
    });
    e.registerScene("Broken", [](engine::ProgressReporter&) -> std::unique_ptr<engine::Scene> {
        throw engine::SceneError("Broken.json: objects[0].name: expected a string");
    });
    e.setFallbackScene("Main Menu");
    e.registerScene("Game", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("Game");
        s->createRoot("Level");
        return s;
    });
    e.loadScene("Game");
    e.step();

    auto load = e.loadSceneAsync("Broken");
    for (int i = 0; i < 1000 && !load->isDone(); ++i) {
        e.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(load->failed());
    EXPECT_TRUE(
        e.log().contains("scene 'Broken' failed to load: Broken.json: objects[0].name: expected a string"));
    e.step();
    EXPECT_EQ(e.activeSceneName(), "Main Menu");

    e.loadScene("Nowhere");
    EXPECT_TRUE(e.log().contains("cannot load scene 'Nowhere'"));
    e.step();
    EXPECT_EQ(e.activeSceneName(), "Main Menu");
}

TEST(SceneLoadTest, SceneTimeRestartsAtEachLoad) {
    Engine e({.fixedFrameTime = 0.25f, .quietLog = true});
    e.registerScene("A", [](engine::ProgressReporter&) { return std::make_unique<engine::Scene>("A"); });
    e.loadScene("A");
    e.stepFrames(4);
    EXPECT_FLOAT_EQ(static_cast<float>(e.clock().timeSinceSceneLoad()), 0.75f);
    e.loadScene("A");
    e.step();
    EXPECT_FLOAT_EQ(static_cast<float>(e.clock().timeSinceSceneLoad()), 0.f);
}

}  // namespace

namespace {

TEST(SceneLoadTest, DeterministicLoadsMoveOneStepPerFrame) {
    for (int run = 0; run < 3; ++run) {
        Engine e({.quietLog = true, .deterministicLoads = true});
        e.addSystem(std::make_unique<Preparer>());
        e.registerScene("Start",
                        [](engine::ProgressReporter&) { return std::make_unique<engine::Scene>("Start"); });
        e.registerScene("Next", [](engine::ProgressReporter& progress) {
            progress.report(0.5f);
            return std::make_unique<engine::Scene>("Next");
        });
        e.loadScene("Start");
        e.step();
        auto load = e.loadSceneAsync("Next");
        e.step();  // the build has ended; the preparation runs during this frame
        EXPECT_FALSE(load->isDone());
        EXPECT_FLOAT_EQ(load->progress(), 0.45f);
        e.step();
        EXPECT_TRUE(load->isDone());
        EXPECT_EQ(e.activeSceneName(), "Next");
    }
}

TEST(SceneLoadTest, DroppingAParkedDeterministicLoadDoesNotHang) {
    Engine e({.quietLog = true, .deterministicLoads = true});
    e.addSystem(std::make_unique<Preparer>());
    e.registerScene("A", [](engine::ProgressReporter&) { return std::make_unique<engine::Scene>("A"); });
    e.loadScene("A");
    e.step();
    auto first = e.loadSceneAsync("A");
    e.step();
    auto second = e.loadSceneAsync("A");  // replaces the parked one
    EXPECT_TRUE(first->isDone() && first->failed()) << "nothing waits on a dropped load forever";
    e.stepFrames(2);
    EXPECT_EQ(e.activeSceneName(), "A");
    EXPECT_TRUE(second->isDone() && !second->failed());
}

}  // namespace
