// A tree handed out again by Engine::recycle: it lives a second life as a new tree would, from
// the values it was made with, and nothing that knew its first life takes it for the same one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/AllocationCount.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/ObjectSnapshot.h"

namespace {
using engine::Ref;
using engine::SceneObject;

std::vector<std::string>* journal = nullptr;

// A soldier-like component: scene fields (one of them a reference into its own tree, one out of
// it), run-time state, and a part it makes once and keeps.
class Guard : public engine::Component {
  public:
    float hitPoints = 100;
    std::vector<std::string> lines;
    Ref<SceneObject> rifle;  // in its tree
    Ref<SceneObject> post;   // out of it
    int shotsFired = 0;      // run-time
    Ref<SceneObject> radio;  // made at its first start, kept

    void describe(engine::FieldVisitor& v) override {
        v.field("hitPoints", hitPoints);
        v.field("lines", lines);
        v.field("rifle", rifle);
        v.field("post", post);
    }

  protected:
    void note(const char* hook) {
        if (journal) journal->push_back(hook);
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override {
        note("start");
        if (!radio) radio = &engine().createObject("Radio", &object());
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onReuse() override {
        note("reuse");
        shotsFired = 0;
        radio.renew();
    }
};

struct RecycleTest : ::testing::Test {
    engine::Engine e{{.quietLog = true}};
    std::vector<std::string> calls;
    SceneObject* post = nullptr;

    RecycleTest() {
        journal = &calls;
        post = &e.createObject("Post");
    }
    ~RecycleTest() override { journal = nullptr; }

    std::shared_ptr<SceneObject> makeGuard() {
        auto guard = std::make_shared<SceneObject>("Guard");
        auto rifle = std::make_shared<SceneObject>("Rifle");
        auto& g = guard->addComponent<Guard>();
        g.lines = {"halt", "who goes there"};
        g.rifle = rifle.get();
        g.post = post;
        guard->addChild(rifle);
        return guard;
    }
};

TEST_F(RecycleTest, ARecycledTreeLivesAgainFromItsMadeValuesAndOldReferencesLetGo) {
    std::shared_ptr<SceneObject> made = makeGuard();
    const engine::ObjectSnapshot asMade(*made);
    SceneObject& guard = e.addObject(made);
    e.step();
    auto& g = *guard.getComponent<Guard>();
    SceneObject* radio = g.radio.get();
    ASSERT_NE(radio, nullptr);
    // The first life changes what it can.
    g.hitPoints = 0;
    g.lines = {"medic"};
    g.shotsFired = 7;
    g.post = nullptr;
    guard.transform().setLocalPosition({4, 0, 4});
    guard.child(0)->setActive(false);
    const Ref<SceneObject> heldBefore = &guard;
    const Ref<Guard> guardBefore = &g;
    calls.clear();

    std::shared_ptr<SceneObject> again = e.recycle(asMade);
    EXPECT_EQ(calls, (std::vector<std::string>{"disable", "destroy", "reuse"}));
    EXPECT_EQ(heldBefore.get(), nullptr) << "a reference to the first life reads none";
    EXPECT_EQ(guardBefore.get(), nullptr);
    EXPECT_EQ(g.hitPoints, 100);
    EXPECT_EQ(g.lines, (std::vector<std::string>{"halt", "who goes there"}));
    EXPECT_EQ(g.rifle.get(), again->child(0)) << "its own rifle, in its new life";
    EXPECT_EQ(g.post.get(), post) << "the post it was made with";
    EXPECT_EQ(g.shotsFired, 0);
    EXPECT_EQ(g.radio.get(), radio) << "the part it keeps";
    EXPECT_EQ(guard.transform().localPosition(), engine::Vec3(0));
    EXPECT_TRUE(guard.child(0)->ownActive());

    calls.clear();
    e.addObject(again);
    e.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"create", "enable", "start"})) << "as a new tree";
    EXPECT_EQ(guard.childCount(), 2u) << "its radio was not made twice";
    EXPECT_EQ(e.activeScene()->roots().back().get(), &guard) << "it joins the scene last, as a new tree";
}

TEST_F(RecycleTest, ASecondLifeAllocatesNothing) {
    ASSERT_TRUE(engine::allocationsOnThisThread()) << "the tests link the counting allocator";
    std::shared_ptr<SceneObject> made = makeGuard();
    const engine::ObjectSnapshot asMade(*made);
    e.addObject(made);
    e.step();
    e.addObject(e.recycle(asMade));  // the first pass lends the engine its scratch lists
    e.step();
    const std::uint64_t before = *engine::allocationsOnThisThread();
    e.addObject(e.recycle(asMade));
    e.step();
    EXPECT_EQ(*engine::allocationsOnThisThread() - before, 0u);
}

}  // namespace
