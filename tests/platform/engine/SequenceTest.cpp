// Timed sequences and scheduled calls on the game clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace {
using engine::Engine;
using engine::NextFrame;
using engine::Sequence;
using engine::Wait;

// A component whose coroutines and callbacks write to a log, and the tests that drive it through
// an engine stepped at a fixed 0.1 s. The fixture loads a scene holding one such component; a test
// starts sequences or schedules calls on it, steps frames or seconds, and compares the log with
// the order and timing expected. The log thus shows when each coroutine was resumed, and what a
// stop, a cancel, a deactivation or a destruction cut short. Further component types, local to
// single tests, cover the order of due calls and a sequence that throws.
class Scripted : public engine::Component {
  public:
    std::vector<std::string> log;

    // Has no end of its own: it logs label0, label1 and so on, one entry at the start and one
    // after each interval, until it is stopped or its owner goes.
    Sequence Ticker(float interval, std::string label) {
        for (int i = 0;; ++i) {
            log.push_back(label + std::to_string(i));
            co_await Wait{interval};
        }
    }
    Sequence OneFrame() {
        log.push_back("before");
        co_await NextFrame{};
        log.push_back("after");
    }
    Sequence Child() {
        log.push_back("child start");
        co_await Wait{0.5f};
        log.push_back("child end");
    }
    Sequence Parent() {
        log.push_back("parent start");
        // Child runs up to its own wait inside startSequence, so "child start" is logged before
        // the parent suspends here. The parent goes on once the child has ended or been stopped.
        co_await startSequence("Child", Child());
        log.push_back("parent resumed");
    }
    Sequence Instant() {
        log.push_back("instant");
        co_return;
    }
    Sequence WaitsOnInstant() {
        // Instant has already ended when it is awaited, so the await must go straight on; there is
        // no later end to wake this sequence.
        co_await startSequence("Instant", Instant());
        log.push_back("went on at once");
    }
    Sequence StopsItself() {
        log.push_back("stopping");
        // Called from inside one of the sequences being stopped, so the running coroutine must
        // survive until it next suspends. The wait below is that point, and it is never resumed
        // from there.
        stopAllSequences();
        co_await Wait{0};
        log.push_back("never");
    }
    void Fire() { log.push_back("fired"); }
    void FireTwice() {
        log.push_back("twice");
        schedule("Again", 0.f, &Scripted::Fire);  // waits for the next pass
    }
};

// Each test gets its own engine, with scene "S" active and one Scripted component on the object
// "Holder".
class SequenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        e.registerScene("S", [](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("S");
            s->createRoot("Holder").addComponent<Scripted>();
            return s;
        });
        e.loadScene("S");
        // The requested scene becomes active during a step, so the object can be looked up only
        // after it.
        e.step();
        holder = e.findObject("Holder");
        c = holder->getComponent<Scripted>();
    }
    void seconds(float s) { e.stepSeconds(s); }

    // One step is 0.1 s of game time at scale 1, which lets the tests turn frame counts into
    // seconds: three frames for 0.3 s.
    Engine e{{.fixedFrameTime = 0.1f, .quietLog = true}};
    engine::SceneObject* holder = nullptr;
    Scripted* c = nullptr;
};

TEST_F(SequenceTest, StartRunsToTheFirstWaitAndWaitsCountGameTime) {
    c->startSequence("Tick", c->Ticker(0.3f, "t"));
    EXPECT_EQ(c->log, (std::vector<std::string>{"t0"})) << "runs at once up to its first wait";
    // Two frames make 0.2 s, still short of the 0.3 s interval.
    e.stepFrames(2);
    EXPECT_EQ(c->log.size(), 1u);
    e.step();  // 0.3 s of 0.1 s frames
    EXPECT_EQ(c->log.size(), 2u);
    e.clock().setTimeScale(0);
    e.stepFrames(50);
    EXPECT_EQ(c->log.size(), 2u) << "held while the game is frozen";
    e.clock().setTimeScale(1);
    // The wait that began with the second entry gained nothing from the 50 frozen frames, so it
    // needs its full three frames now.
    e.stepFrames(3);
    EXPECT_EQ(c->log.size(), 3u);
}

TEST_F(SequenceTest, OneFrameWaitResumesNextFrameAtAnyTimeScale) {
    // NextFrame counts frames and not game time, so one step resumes the sequence even at scale 0.
    e.clock().setTimeScale(0);
    c->startSequence("F", c->OneFrame());
    EXPECT_EQ(c->log, (std::vector<std::string>{"before"}));
    e.step();
    EXPECT_EQ(c->log, (std::vector<std::string>{"before", "after"}));
}

TEST_F(SequenceTest, AwaitingANestedSequenceWaitsUntilItEnded) {
    c->startSequence("P", c->Parent());
    EXPECT_EQ(c->log, (std::vector<std::string>{"parent start", "child start"}));
    seconds(0.4f);
    EXPECT_EQ(c->log.size(), 2u);
    // 0.4 s was short of the child's 0.5 s wait; 0.6 s in total is past it, and the parent has
    // followed the child by then.
    seconds(0.2f);
    EXPECT_EQ(c->log,
              (std::vector<std::string>{"parent start", "child start", "child end", "parent resumed"}));
    c->log.clear();
    c->startSequence("W", c->WaitsOnInstant());
    EXPECT_EQ(c->log, (std::vector<std::string>{"instant", "went on at once"}));
}

TEST_F(SequenceTest, StopByNameAndStopAll) {
    c->startSequence("A", c->Ticker(0.1f, "a"));
    c->startSequence("B", c->Ticker(0.1f, "b"));
    c->stopSequence("A");
    EXPECT_FALSE(c->isSequenceRunning("A"));
    EXPECT_TRUE(c->isSequenceRunning("B"));
    c->log.clear();
    seconds(0.3f);
    for (const auto& entry : c->log) EXPECT_EQ(entry[0], 'b');
    c->stopAllSequences();
    c->log.clear();
    seconds(1.f);
    EXPECT_TRUE(c->log.empty());
    // The count covers the whole engine, so zero shows that stopped sequences are removed and not
    // merely silent.
    EXPECT_EQ(e.sequences().runningCount(), 0u);
}

TEST_F(SequenceTest, StoppedParentLeavesItsChildRunningAndStoppedChildLetsParentGoOn) {
    c->startSequence("P", c->Parent());
    c->stopSequence("P");
    // The child runs under its own name and outlives "P". Its end is the last entry because no
    // parent is left to resume.
    seconds(1.f);
    EXPECT_EQ(c->log.back(), "child end");
    c->log.clear();
    c->startSequence("P", c->Parent());
    // For a waiting parent a stop counts as the child's end; otherwise the parent would wait
    // forever.
    c->stopSequence("Child");
    e.step();
    EXPECT_EQ(c->log.back(), "parent resumed");
}

TEST_F(SequenceTest, ASequenceMayStopAllOfItsOwnersSequencesItselfIncluded) {
    c->startSequence("Other", c->Ticker(0.1f, "o"));
    c->startSequence("S", c->StopsItself());
    seconds(0.5f);
    // "o0" was logged at the start. Any further tick in these 0.5 s would show that the other
    // sequence outlived the stop.
    EXPECT_EQ(c->log, (std::vector<std::string>{"o0", "stopping"}));
}

TEST_F(SequenceTest, DeactivationStopsSequencesButDisablingTheComponentDoesNot) {
    c->startSequence("T", c->Ticker(0.1f, "t"));
    c->setEnabled(false);
    seconds(0.3f);
    EXPECT_GT(c->log.size(), 1u);
    // Deactivating the object ends its sequences for good: activating it again does not restart
    // them, so the count taken in between must hold.
    holder->setActive(false);
    const auto count = c->log.size();
    holder->setActive(true);
    seconds(0.5f);
    EXPECT_EQ(c->log.size(), count);
}

TEST_F(SequenceTest, DestroyingTheOwnerCancelsItsSequencesAndScheduledCalls) {
    c->startSequence("T", c->Ticker(0.1f, "t"));
    c->schedule("Fire", 0.5f, &Scripted::Fire);
    e.destroy(*holder);
    // The destruction is followed by a step before the counts are read, and by its end neither a
    // sequence nor a call of the component may remain.
    e.step();
    EXPECT_EQ(e.sequences().runningCount(), 0u);
    EXPECT_EQ(e.scheduler().pendingCount(), 0u);
    seconds(1.f);  // nothing left that could touch the destroyed component
}

TEST_F(SequenceTest, ScheduledCallsRunOnceAfterGameSecondsAndCanBeCancelled) {
    c->schedule("Fire", 0.5f, &Scripted::Fire);
    EXPECT_TRUE(c->isScheduled("Fire"));
    e.clock().setTimeScale(0);
    e.stepFrames(20);
    EXPECT_TRUE(c->log.empty()) << "game time does not pass at scale 0";
    e.clock().setTimeScale(1);
    // Four frames reach 0.4 s, and the fifth brings the call due at 0.5 s.
    e.stepFrames(4);
    EXPECT_TRUE(c->log.empty());
    e.step();
    EXPECT_EQ(c->log, (std::vector<std::string>{"fired"}));
    EXPECT_FALSE(c->isScheduled("Fire"));
    seconds(1.f);
    EXPECT_EQ(c->log.size(), 1u) << "once";

    c->log.clear();
    c->schedule("Fire", 0.2f, &Scripted::Fire);
    c->cancelScheduled("Fire");
    seconds(0.5f);
    EXPECT_TRUE(c->log.empty());

    // FireTwice schedules "Again" with no delay while the pass is still running. It runs in the
    // following step, so a call that keeps rescheduling itself at zero delay cannot hold up a
    // frame.
    c->schedule("Twice", 0.f, &Scripted::FireTwice);
    e.step();
    EXPECT_EQ(c->log, (std::vector<std::string>{"twice"}))
        << "a call scheduled by a running call waits a pass";
    e.step();
    EXPECT_EQ(c->log, (std::vector<std::string>{"twice", "fired"}));
}

TEST_F(SequenceTest, DueCallsRunInDueOrderAndTiesInTheOrderScheduled) {
    struct Order : engine::Component {
        std::vector<std::string>* log = nullptr;
        void Late() { log->push_back("late"); }
        void Early() { log->push_back("early"); }
        void TieA() { log->push_back("tieA"); }
        void TieB() { log->push_back("tieB"); }
    };
    auto& o = holder->addComponent<Order>();
    o.log = &c->log;
    // Scheduled out of due order on purpose: 0.3, 0.2, 0.1, 0.2. Sorting by due time gives Early,
    // the two ties, then Late, and TieA precedes TieB because it was scheduled first.
    o.schedule("Late", 0.3f, &Order::Late);
    o.schedule("TieA", 0.2f, &Order::TieA);
    o.schedule("Early", 0.1f, &Order::Early);
    o.schedule("TieB", 0.2f, &Order::TieB);
    e.frame(0.5f);  // all four fall due in one pass
    EXPECT_EQ(c->log, (std::vector<std::string>{"early", "tieA", "tieB", "late"}));
}

// Sequences and calls are kept per owner: what one owner stops, cancels or asks
// about never reaches another's of the same name.
TEST_F(SequenceTest, OneOwnersStopsAndCancelsLeaveAnothersAlone) {
    // A second owner of the same type, using the same names, so a lookup by name alone would hit
    // the wrong one.
    auto& other = e.createObject("Other").addComponent<Scripted>();
    for (Scripted* s : {c, &other}) {
        s->startSequence("T", s->Ticker(0.1f, "t"));
        s->startSequence("U", s->Ticker(0.1f, "u"));
        s->schedule("Fire", 0.3f, &Scripted::Fire);
        s->schedule("Twice", 0.3f, &Scripted::FireTwice);
    }
    c->stopSequence("T");
    c->cancelScheduled("Fire");
    EXPECT_FALSE(c->isSequenceRunning("T"));
    EXPECT_TRUE(c->isSequenceRunning("U"));
    EXPECT_FALSE(c->isScheduled("Fire"));
    EXPECT_TRUE(c->isScheduled("Twice"));
    EXPECT_TRUE(other.isSequenceRunning("T"));
    EXPECT_TRUE(other.isScheduled("Fire"));

    c->stopAllSequences();
    c->cancelAllScheduled();
    // What is left belongs to the other owner: sequences T and U, and calls Fire and Twice.
    EXPECT_EQ(e.sequences().runningCount(), 2u);
    EXPECT_EQ(e.scheduler().pendingCount(), 2u);
    c->log.clear();
    other.log.clear();
    // Fire and Twice fall due at 0.3 s, and Twice's zero-delay call runs one frame later, at about
    // 0.4 s, so 0.45 s leaves room for both "fired" entries.
    seconds(0.45f);
    EXPECT_TRUE(c->log.empty());
    EXPECT_EQ(std::count(other.log.begin(), other.log.end(), "fired"), 2) << "Fire, then Twice's Again";
    EXPECT_EQ(std::count(other.log.begin(), other.log.end(), "twice"), 1);
}

TEST_F(SequenceTest, ASequenceThatThrowsIsLoggedAsAnErrorWithItsOwnerAndNameAndStopped) {
    struct Faulty : engine::Component {
        Sequence Explode() {
            co_await Wait{0.1f};
            throw std::runtime_error("no ammunition left");
        }
    };
    auto& faulty = holder->addComponent<Faulty>();
    const std::string name = "Explode";  // a name built at run time keeps its text too
    faulty.startSequence(std::string_view(name), faulty.Explode());
    // Past the 0.1 s wait, so the throw happens while the engine is stepping. It must end up in
    // the log and not escape into the test.
    seconds(0.2f);
    ASSERT_EQ(e.log().count(engine::Severity::Error), 1u);
    const std::size_t last = e.log().lines().size() - 1;
    EXPECT_EQ(e.log().severityOf(last), engine::Severity::Error);
    const std::string& line = e.log().lines()[last];
    // Matched in pieces, which leaves open what is printed between "of " and the type's name.
    for (const char* part : {"sequence 'Explode' of ", "Faulty on 'Holder'", "threw: no ammunition left"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in: " << line;
    EXPECT_FALSE(faulty.isSequenceRunning("Explode"));
}

}  // namespace
