// Direct and asynchronous scene loads, their progress and their failures.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/engine/Engine.h"

namespace {
using engine::Engine;

// A scene whose build reports half its progress, then waits until it is let go.
struct HeldBuild {
    std::atomic<bool>* reported;
    std::atomic<bool>* release;
    std::unique_ptr<engine::Scene> operator()(engine::ProgressReporter& progress) const {
        progress.report(0.5f);
        reported->store(true);
        reported->notify_all();
        release->wait(false);
        auto s = std::make_unique<engine::Scene>("Slow");
        s->createRoot("Thing");
        return s;
    }
};

std::unique_ptr<engine::Scene> quickBuild(engine::ProgressReporter&) {
    auto s = std::make_unique<engine::Scene>("Slow");
    s->createRoot("Thing");
    return s;
}

class Preparer : public engine::System {
  public:
    int applied = 0;
    std::thread::id preparedOn;
    float preparationWeight() const override { return 1; }
    std::unique_ptr<engine::ScenePreparation> prepareScene(const engine::Scene& scene,
                                                           engine::ProgressReporter& progress) override {
        preparedOn = std::this_thread::get_id();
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

void startIn(Engine& e) {
    e.registerScene("Start",
                    [](engine::ProgressReporter&) { return std::make_unique<engine::Scene>("Start"); });
    e.loadScene("Start");
    e.step();
}

// The loads that move one step per frame: a worker in lock-step, and the main thread itself
// where there are no threads. Both end at the same frame with the same progress.
const engine::EngineOptions kSteppedLoads[] = {{.quietLog = true, .deterministicLoads = true},
                                               {.quietLog = true, .workerThreads = false}};

// One step per frame: the build (half of this load), then the preparation, and the scene
// switches at the frame boundary after it.
TEST(SceneLoadTest, AsyncLoadReportsHonestProgressAndSwitchesAtAFrameBoundary) {
    for (const engine::EngineOptions& options : kSteppedLoads) {
        SCOPED_TRACE(options.workerThreads ? "lock-step worker" : "sliced on the main thread");
        Engine e(options);
        auto& preparer = e.addSystem(std::make_unique<Preparer>());
        e.registerScene("Slow", quickBuild);
        startIn(e);

        auto load = e.loadSceneAsync("Slow");
        ASSERT_TRUE(load);
        e.step();
        EXPECT_NEAR(load->progress(), 0.45f, 1e-4f);
        EXPECT_FALSE(load->isDone());
        EXPECT_EQ(e.activeSceneName(), "Start");
        EXPECT_EQ(preparer.applied, 0);

        e.step();
        EXPECT_TRUE(load->isDone());
        EXPECT_FLOAT_EQ(load->progress(), 1.f);
        EXPECT_EQ(e.activeSceneName(), "Slow");
        EXPECT_EQ(preparer.applied, 1);
        EXPECT_NE(e.findObject("Thing"), nullptr);
        EXPECT_EQ(preparer.preparedOn == std::this_thread::get_id(), !options.workerThreads)
            << "only a sliced load works on the frame loop's thread";
    }
}

// A free-running load: what the worker reported within a step is published at the next frame,
// one value for the whole frame.
TEST(SceneLoadTest, AFreeRunningLoadPublishesProgressFromWithinAStep) {
    // Declared before the engine: its end joins the worker, which may still be reading them.
    std::atomic<bool> reported{false}, release{false};
    Engine e({.quietLog = true});
    e.addSystem(std::make_unique<Preparer>());
    e.registerScene("Slow", HeldBuild{&reported, &release});
    startIn(e);

    auto load = e.loadSceneAsync("Slow");
    reported.wait(false);
    EXPECT_EQ(load->progress(), 0) << "nothing is published between frames";
    e.step();
    // Half of the build step, which is half of the load: 0.9 * 0.25.
    EXPECT_NEAR(load->progress(), 0.225f, 1e-4f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(e.activeSceneName(), "Start");
    release = true;
    release.notify_all();  // the engine's end joins the worker
}

TEST(SceneLoadTest, BrokenSceneIsReportedAndFallsBackWithoutHalfLoading) {
    for (const engine::EngineOptions& options : kSteppedLoads) {
        SCOPED_TRACE(options.workerThreads ? "lock-step worker" : "sliced on the main thread");
        Engine e(options);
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
        e.step();
        EXPECT_TRUE(load->failed());
        EXPECT_TRUE(e.log().contains(
            "scene 'Broken' failed to load: Broken.json: objects[0].name: expected a string"));
        e.step();
        EXPECT_EQ(e.activeSceneName(), "Main Menu");

        e.loadScene("Nowhere");
        EXPECT_TRUE(e.log().contains("cannot load scene 'Nowhere'"));
        e.step();
        EXPECT_EQ(e.activeSceneName(), "Main Menu");
    }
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
    for (const engine::EngineOptions& options : kSteppedLoads) {
        SCOPED_TRACE(options.workerThreads ? "lock-step worker" : "sliced on the main thread");
        Engine e(options);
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
}

}  // namespace
