// The order in which the engine calls component hooks, and what deactivation,
// disabling and destruction do to them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AllocationCount.h"
#include "platform/engine/Engine.h"

namespace {
using engine::Component;
using engine::Engine;
using engine::SceneObject;

// Records every hook call of labelled components as text such as "a.start" and compares the
// sequence with the expected one. Recorders write through this global pointer, which the fixture
// aims at its own list for the length of a test; while it is null they write nothing. A typical
// test builds a scene through load, which also steps the first frame, empties the list with take,
// makes one change, steps again and compares. Other tests cover searches, the main camera and
// state kept per engine.
std::vector<std::string>* journal = nullptr;

// Overrides each hook only to note it, so the list shows what the engine called and in which
// order.
class Recorder : public Component {
  public:
    std::string label = "r";

  protected:
    void note(const char* hook) {
        if (journal) journal->push_back(label + "." + hook);
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

class LifecycleTest : public ::testing::Test {
  protected:
    // The list is detached again in TearDown, before the fixture's engine is destroyed, so hooks
    // run by that destruction are not recorded.
    void SetUp() override { journal = &calls; }
    void TearDown() override { journal = nullptr; }

    // Registers and loads a scene built by `build`, stepping one frame.
    template <class F>
    void load(F build) {
        // The builder is copied into the registered function, which outlives this call. Builders
        // that capture by reference must still only touch locals of the running test.
        e.registerScene("T", [build](engine::ProgressReporter&) {
            auto scene = std::make_unique<engine::Scene>("T");
            build(*scene);
            return scene;
        });
        e.loadScene("T");
        // The scene switch happens inside this step, which also gives the new scene its first
        // frame. Creation, start and first update are therefore all in the list when load returns.
        e.step();
    }
    // The label is set before attaching, because attaching to an object already in a running scene
    // calls the creation hook at once. The object shares ownership, so the reference is good while
    // the component stays attached.
    static Recorder& add(SceneObject& o, std::string label) {
        auto r = std::make_shared<Recorder>();
        r->label = std::move(label);
        o.attachComponent(r);
        return *r;
    }
    // Returns what was recorded and leaves the list empty, so the next comparison sees only what
    // follows.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
    Engine e{{.quietLog = true}};
};

TEST_F(LifecycleTest, EveryCreationHookOfTheSceneRunsBeforeAnyStart) {
    load([](engine::Scene& s) {
        auto& a = s.createRoot("A");
        add(a, "a");
        auto& b = s.createRoot("B");
        add(b, "b");
        auto child = std::make_shared<SceneObject>("C");
        add(*child, "c");
        b.addChild(child);
    });
    // Each component is enabled right after its own creation, before the next one is created.
    // Starts, updates and late updates are then separate passes over the whole scene, so a start
    // hook may count on every active object having been created.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable", "c.create",
                                                "c.enable", "a.start", "b.start", "c.start", "a.update",
                                                "b.update", "c.update", "a.late", "b.late", "c.late"}));
}

TEST_F(LifecycleTest, InactiveObjectsAreCreatedWhenFirstActivatedAndStartBeforeTheirFirstFrame) {
    load([](engine::Scene& s) {
        auto& a = s.createRoot("A");
        add(a, "a");
        a.setActive(false);
    });
    EXPECT_TRUE(take().empty());
    // A path lookup in the scene itself finds inactive objects, unlike the engine's search on the
    // next line.
    SceneObject* a = e.activeScene()->findByPath("A");
    EXPECT_EQ(e.findObject("A"), nullptr) << "searches see active objects only";
    a->setActive(true);
    // Creation and enabling happen inside setActive, without waiting for a frame; the start waits
    // for the next step.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.create", "a.enable"}));
    e.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "a.update", "a.late"}));
    a->setActive(false);
    a->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.disable", "a.enable"})) << "created and started only once";
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenButKeepsTheirOwnFlag) {
    load([](engine::Scene& s) {
        auto& p = s.createRoot("P");
        auto child = std::make_shared<SceneObject>("C");
        add(*child, "c");
        p.addChild(child);
    });
    take();
    SceneObject* p = e.findObject("P");
    SceneObject* c = e.findObject("P/C");
    p->setActive(false);
    // The child's own flag stays set although it is inactive in the scene, so the parent's return
    // can bring it back without anyone remembering its state.
    EXPECT_TRUE(c->ownActive());
    EXPECT_FALSE(c->activeInScene());
    EXPECT_EQ(take(), (std::vector<std::string>{"c.disable"}));
    e.step();
    EXPECT_TRUE(take().empty()) << "no updates while the parent is inactive";
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabledOrStarted) {
    // Disabled while the scene is being built, before any hook has run. Creation still happens,
    // because the object is active; enabling and starting wait for the component.
    load([](engine::Scene& s) { add(s.createRoot("A"), "a").setEnabled(false); });
    EXPECT_EQ(take(), (std::vector<std::string>{"a.create"}));
    e.findObject("A")->getComponent<Recorder>()->setEnabled(true);
    e.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a.enable", "a.start", "a.update", "a.late"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrameAndRefsThenReadNone) {
    load([](engine::Scene& s) {
        auto& a = s.createRoot("A");
        add(a, "a");
        auto child = std::make_shared<SceneObject>("C");
        add(*child, "c");
        a.addChild(child);
    });
    take();
    SceneObject* a = e.findObject("A");
    // Refs are taken to the object and to a component of its child, to show that destroying a
    // parent clears both.
    engine::Ref<SceneObject> refA = a;
    engine::Ref<Recorder> refC = e.findObject("A/C")->getComponent<Recorder>();
    e.destroy(*a);
    EXPECT_TRUE(refA) << "still there until the frame ends";
    EXPECT_TRUE(refC);
    e.step();
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refC);
    const auto got = take();
    // The doomed object still had its frame, then children are torn down first.
    EXPECT_EQ(got, (std::vector<std::string>{"a.update", "c.update", "a.late", "c.late", "c.disable",
                                             "c.destroy", "a.disable", "a.destroy"}));
    EXPECT_EQ(e.findObject("A"), nullptr);
}

TEST_F(LifecycleTest, SceneChangeDestroysTheOldSceneButKeepsKeptObjects) {
    // Registered beforehand, because loadScene below only names the scene.
    e.registerScene("Other", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("Other");
        add(s->createRoot("O"), "o");
        return s;
    });
    load([](engine::Scene& s) {
        add(s.createRoot("Kept"), "k");
        add(s.createRoot("Gone"), "g");
    });
    e.keepAcrossScenes(*e.findObject("Kept"));
    engine::Ref<SceneObject> gone = e.findObject("Gone");
    take();
    e.loadScene("Other");
    EXPECT_EQ(e.activeSceneName(), "T") << "a direct load switches at the start of the next frame";
    e.step();
    EXPECT_EQ(e.activeSceneName(), "Other");
    EXPECT_FALSE(gone);
    ASSERT_NE(e.findObject("Kept"), nullptr);
    const auto got = take();
    // The old scene is torn down before the new one creates anything, so the first three entries
    // have a fixed order. The kept object adds nothing ahead of them.
    EXPECT_EQ(got[0], "g.disable");
    EXPECT_EQ(got[1], "g.destroy");
    EXPECT_EQ(got[2], "o.create");
    // The kept object gets exactly one update in the frame of the switch: it neither misses the
    // frame nor runs twice.
    EXPECT_EQ(std::count(got.begin(), got.end(), "k.update"), 1);
}

// Leaves something behind when it goes, as an effect spawned on death does.
class Spawner : public Component {
  public:
    bool besideItself = false;  // under its own parent rather than at the top

  protected:
    // Runs in the middle of a teardown. Attaching the recorder calls its creation hooks at once,
    // so the new object is live while its surroundings are being destroyed. With a null parent it
    // goes to the top of the scene.
    void onDestroy() override {
        SceneObject& left = engine().createObject("Left", besideItself ? object().parent() : nullptr);
        auto r = std::make_shared<Recorder>();
        r->label = "left";
        left.attachComponent(r);
    }
};

TEST_F(LifecycleTest, ObjectsCreatedWhileASceneUnloadsGoWithIt) {
    e.registerScene("Other",
                    [](engine::ProgressReporter&) { return std::make_unique<engine::Scene>("Other"); });
    load([](engine::Scene& s) { s.createRoot("S").attachComponent(std::make_shared<Spawner>()); });
    take();
    e.loadScene("Other");
    // The first frame does the switch; the second would reveal a leftover object, which would then
    // start and update.
    e.stepFrames(2);
    EXPECT_EQ(e.findObject("Left"), nullptr);
    EXPECT_EQ(take(),
              (std::vector<std::string>{"left.create", "left.enable", "left.disable", "left.destroy"}));
    // Counts the components still registered, which catches one that no search would find.
    EXPECT_EQ(e.componentCount(), 0u);
}

TEST_F(LifecycleTest, ObjectsCreatedInADyingTreeGoWithIt) {
    load([](engine::Scene& s) {
        SceneObject& root = s.createRoot("R");
        auto child = std::make_shared<SceneObject>("C");
        auto spawner = std::make_shared<Spawner>();
        // The new object becomes a child of R, which is itself being destroyed. Children go first,
        // so R is still there to take it in while C is torn down, and R's teardown must then
        // include the newcomer.
        spawner->besideItself = true;
        child->attachComponent(spawner);
        root.addChild(child);
    });
    take();
    e.destroy(*e.findObject("R"));
    e.stepFrames(2);
    EXPECT_EQ(e.findObject("Left"), nullptr);
    EXPECT_EQ(take(),
              (std::vector<std::string>{"left.create", "left.enable", "left.disable", "left.destroy"}));
    EXPECT_EQ(e.componentCount(), 0u);
}

// Per-frame passes keep attach order, however components leave and come back.
TEST_F(LifecycleTest, PerFrameHooksKeepAttachOrderAfterComponentsLeaveAndReturn) {
    // Plain pointers are enough, since the scene owns these objects and nothing is destroyed in
    // this test.
    Recorder *a = nullptr, *c = nullptr;
    SceneObject* bObject = nullptr;
    load([&](engine::Scene& s) {
        a = &add(s.createRoot("A"), "a");
        bObject = &s.createRoot("B");
        add(*bObject, "b");
        c = &add(s.createRoot("C"), "c");
    });
    // Components leave in both possible ways: a and c are disabled themselves, b goes with its
    // object. They return in the reverse order, c, b, a, so an engine that simply appended
    // returning components would update them in that order.
    a->setEnabled(false);
    bObject->setActive(false);
    c->setEnabled(false);
    e.step();
    c->setEnabled(true);
    bObject->setActive(true);
    a->setEnabled(true);
    take();
    e.step();
    EXPECT_EQ(take(),
              (std::vector<std::string>{"a.update", "b.update", "c.update", "a.late", "b.late", "c.late"}));
}

// A muzzle flash is switched on and off with every shot: in a warm engine that,
// with the hooks it runs, allocates nothing.
TEST_F(LifecycleTest, SwitchingAnObjectOnAndOffAllocatesNothingOnceWarm) {
    SceneObject* flash = nullptr;
    load([&](engine::Scene& s) {
        flash = &s.createRoot("Flash");
        add(*flash, "f");
        auto light = std::make_shared<SceneObject>("Light");
        flash->addChild(light);
        add(*light, "l");
    });
    // Recording is switched off because each note builds strings and grows the list, which would
    // be counted as allocations.
    journal = nullptr;
    // One full round of off, on and step comes before the count is read, so that buffers which
    // grow on first use have already grown.
    flash->setActive(false);
    flash->setActive(true);
    e.step();
    const std::uint64_t before = *engine::allocationsOnThisThread();
    // Ten rounds must add nothing to the thread's count. The child is part of the switch, so
    // passing the change down the tree is covered as well.
    for (int i = 0; i < 10; ++i) {
        flash->setActive(false);
        flash->setActive(true);
        e.step();
    }
    EXPECT_EQ(*engine::allocationsOnThisThread() - before, 0u);
}

TEST_F(LifecycleTest, ComponentsAddedAtRunTimeAreCreatedAtOnceAndStartNextFrame) {
    load([](engine::Scene& s) { s.createRoot("A"); });
    take();
    // Given a parent, the new object is found under that parent's path straight away, before any
    // frame has run.
    SceneObject& made = e.createObject("Made", e.findObject("A"));
    add(made, "m");
    EXPECT_EQ(take(), (std::vector<std::string>{"m.create", "m.enable"}));
    EXPECT_EQ(e.findObject("A/Made"), &made);
    e.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"m.start", "m.update", "m.late"}));
}

TEST(SearchTest, FindsByNameTagAndTypeAmongActiveObjectsOnly) {
    Engine e({.quietLog = true});
    e.registerScene("S", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("S");
        auto& a = s->createRoot("A");
        a.setTag("KillCanvas");
        // The inactive object carries the same tag and comes first, so a search that ignored
        // activity would return A instead of B and find two.
        a.setActive(false);
        auto& b = s->createRoot("B");
        b.setTag("KillCanvas");
        b.addComponent<Recorder>();
        return s;
    });
    std::vector<std::string> sink;
    journal = &sink;
    e.loadScene("S");
    e.step();
    EXPECT_EQ(e.findTagged("KillCanvas")->name(), "B");
    std::vector<SceneObject*> all;
    e.findAllTagged("KillCanvas", all);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(&e.findComponent<Recorder>()->object(), e.findObject("B"));
    EXPECT_EQ(e.findObject("Missing"), nullptr);
    // Cleared by hand, as there is no fixture here: the list is destroyed before the engine, whose
    // teardown could otherwise write into it.
    journal = nullptr;
}

// The main camera is kept as things change, not searched for; after every change that can move
// it (a tag, an object or its parent switched, a tree added, a destruction, a scene change) it is
// the object a search for its tag finds: none, the only one, or the first of several.
TEST_F(LifecycleTest, TheMainCameraIsTheObjectASearchForItsTagFinds) {
    using engine::kMainCameraTag;
    load([](engine::Scene& s) {
        auto& player = s.createRoot("Player");
        auto eye = std::make_shared<SceneObject>("Eye");
        eye->setTag(kMainCameraTag);
        player.addChild(eye);
        s.createRoot("Map View");
    });
    SceneObject& player = *e.findObject("Player");
    SceneObject& eye = *e.findObject("Player/Eye");
    SceneObject& mapView = *e.findObject("Map View");
    // Built outside the scene and held by this pointer throughout. Its camera must count only from
    // addObject until the end of the frame that destroys it, although the object itself stays in
    // memory.
    auto cut = std::make_shared<SceneObject>("Cut");
    auto cutEye = std::make_shared<SceneObject>("Cut Eye");
    cutEye->setTag(kMainCameraTag);
    cut->addChild(cutEye);
    const std::function<void()> nothing = [] {};
    const struct {
        const char* change;
        std::function<void()> make;
        const char* camera;  // "" for none
    } steps[] = {
        {"the scene's camera", nothing, "Eye"},
        {"its parent switched off", [&] { player.setActive(false); }, ""},
        {"and on", [&] { player.setActive(true); }, "Eye"},
        {"a second tagged after it in the scene", [&] { mapView.setTag(kMainCameraTag); }, "Eye"},
        {"the first untagged", [&] { eye.setTag("Untagged"); }, "Map View"},
        {"a tree built apart added", [&] { e.addObject(cut); }, "Map View"},
        {"the first of two switched off", [&] { mapView.setActive(false); }, "Cut Eye"},
        {"marked for destruction: there till the frame ends", [&] { e.destroy(*cut); }, "Cut Eye"},
        {"destroyed", [&] { e.step(); }, ""},
        {"switched on again", [&] { mapView.setActive(true); }, "Map View"},
        {"another scene loaded",
         [&] {
             // Replaces the scene, so the references to the player, eye and map view taken above
             // must not be used after this step.
             load([](engine::Scene& s) {
                 s.createRoot("Menu View");
                 s.createRoot("Menu Camera").setTag(kMainCameraTag);
             });
         },
         "Menu Camera"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        // Checked twice: against a fresh search, which the kept camera must always match, and
        // against the name worked out by hand, in case both are wrong in the same way.
        EXPECT_EQ(e.mainCamera(), e.findTagged(kMainCameraTag));
        EXPECT_EQ(e.mainCamera() ? e.mainCamera()->name() : "", step.camera);
    }
}

// What a run keeps (its clips, its class-wide instances, state of layers above) belongs to its
// engine: a second engine in the process sees none of it, and an instance's slot reads none once
// the instance is gone.
TEST_F(LifecycleTest, WhatARunKeepsBelongsToItsEngine) {
    // The type itself is the key to the state, so a layer can keep its own struct in the engine
    // without the engine knowing it.
    struct Fingers {
        int down = 0;
    };
    Engine other{{.quietLog = true}};
    e.clips().add(engine::AudioClip::silent("only-here", 0.1f));
    e.runState<Fingers>().down = 2;
    EXPECT_TRUE(e.clips().find("only-here"));
    EXPECT_FALSE(other.clips().find("only-here"));
    EXPECT_EQ(e.runState<Fingers>().down, 2);
    // Nothing was ever set in the second engine; the first request makes a default value, so it
    // reads 0 and not 2.
    EXPECT_EQ(other.runState<Fingers>().down, 0);

    load([](engine::Scene& s) { s.createRoot("Controller").addComponent<Recorder>(); });
    Recorder* controller = e.findComponent<Recorder>();
    e.setClassInstance(controller);
    EXPECT_EQ(e.classInstance<Recorder>(), controller);
    EXPECT_EQ(other.classInstance<Recorder>(), nullptr);
    e.destroy(controller->object());
    e.step();
    // The slot is asked, never the old pointer, which must not be followed once the step has
    // destroyed the component.
    EXPECT_EQ(e.classInstance<Recorder>(), nullptr);
}

}  // namespace
