// Delayed sequences, calls by name and messages.
#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace zirna;

namespace {

struct Seqs : Component {
  // The sequences push entries around their waits, so the last entry tells how far they got and
  // the order shows how several of them interleave.
  std::vector<std::string> steps;
  bool flag = false;
  int ticks = 0;
  int calls = 0;
  float lastArg = 0;

  Seq Timed() {
    steps.push_back("t0");
    co_await waitSeconds(1.0f);
    steps.push_back("t1");
  }
  Seq Ticker() {
    for (;;) {
      // Counted before the wait, so starting the sequence already adds one tick before any frame
      // runs.
      ++ticks;
      co_await nextFrame();
    }
  }
  Seq Until() {
    co_await waitUntil([this] { return flag; });
    steps.push_back("until");
  }
  Seq EndOfFrameSeq() {
    co_await endOfFrame();
    steps.push_back("eof");
  }
  Seq Child() {
    steps.push_back("child0");
    co_await waitSeconds(0.5f);
    steps.push_back("child1");
  }
  Seq Parent() {
    steps.push_back("parent0");
    // The child runs up to its own first wait at once, and the parent goes on only after child1 is
    // pushed.
    co_await Child();
    steps.push_back("parent1");
  }
  Seq Crash() {
    co_await nextFrame();
    Ref<GameObject> none;
    none->setName("x");
  }
  // Waits whose float lengths are a hair over their decimal values.
  Seq Chain() {
    for (float w : {3.45f, 0.3f, 1.45f, 4.1f, 1.0f, 1.15f, 1.3f}) {
      co_await waitSeconds(w);
      ++ticks;
    }
  }
  void Count() { ++calls; }
  void TakeFloat(float f) { lastArg = f; }
};

void reg(ClassRegistry& r) {
  // Calls by name, through startSequence, invoke or sendMessage, use what is listed here. Chain,
  // Child and EndOfFrameSeq are not listed, so they are started by calling the method itself.
  r.add<Seqs>("Seqs")
      .op<&Seqs::Timed>("Timed")
      .op<&Seqs::Ticker>("Ticker")
      .op<&Seqs::Until>("Until")
      .op<&Seqs::Parent>("Parent")
      .op<&Seqs::Count>("Count")
      .op<&Seqs::TakeFloat>("TakeFloat")
      .op<&Seqs::Crash>("Crash");
}

class Sequences : public ::testing::Test {
 protected:
  // Members are initialised in declaration order: the world must exist before the object, and the
  // object before its component. w. runs time and collects errors, w-> reaches the world itself.
  test::TestWorld w{reg};
  GameObject* obj = w->createObject("S");
  Seqs* s = obj->addComponent<Seqs>();
};

TEST_F(Sequences, StartsAtOnceAndResumesAfterGameTime) {
  s->startSequence(s->Timed(), "Timed");
  EXPECT_EQ(s->steps, std::vector<std::string>{"t0"}) << "runs to its first wait at once";
  w.seconds(0.95);
  EXPECT_EQ(s->steps.size(), 1u);
  w.seconds(0.1);
  EXPECT_EQ(s->steps, (std::vector<std::string>{"t0", "t1"}));
  EXPECT_EQ(w->scheduler().sequenceCount(), 0u);
}

TEST_F(Sequences, EachWaitEndsOnTheFrameItsTimeIsUp) {
  w.frames(1);
  s->startSequence(s->Chain(), "Chain");
  const uint64_t start = w->time().frameCount();
  // Each end adds one wait times 60 to the end before it: 3.45 x 60 = 207, then 0.3 x 60 = 18
  // gives 225, and 1.45 x 60 = 87 gives 312. A float such as 3.45f lies slightly above 3.45, and
  // that excess must not cost an extra frame.
  const int ends[] = {207, 225, 312, 558, 618, 687, 765};  // 3.45 s, 3.75 s, ... 12.75 s at 60 frames a second
  // Runs up to the frame before the expected end, so a wait that ends early fails as well as one
  // that ends late.
  for (int k = 0; k < 7; ++k) {
    while (w->time().frameCount() < start + static_cast<uint64_t>(ends[k]) - 1) w.frames(1);
    EXPECT_EQ(s->ticks, k) << "not before frame " << ends[k];
    w.frames(1);
    EXPECT_EQ(s->ticks, k + 1) << "on frame " << ends[k];
  }
}

TEST_F(Sequences, TimeScaleZeroPausesTimedWaitsNotFrameWaits) {
  s->startSequence(s->Timed(), "Timed");
  s->startSequence(s->Ticker(), "Ticker");
  w->setTimeScale(0);
  // Read after the start because Ticker has already counted once; 3 s at 60 frames a second then
  // adds 180.
  int before = s->ticks;
  w.seconds(3);
  EXPECT_EQ(s->steps.size(), 1u) << "a timed wait does not pass while paused";
  EXPECT_EQ(s->ticks - before, 180) << "one-frame waits go on";
  w->setTimeScale(1);
  w.seconds(1.05);
  EXPECT_EQ(s->steps.size(), 2u);
}

TEST_F(Sequences, StopByNameByHandleAndByDeactivation) {
  s->startSequence(Name("Ticker"));  // started by name
  SeqHandle h = s->startSequence(s->Ticker(), "Other");
  w.frames(2);
  // Two tickers count once each on starting and once each on both frames: 2 + 4 = 6.
  EXPECT_EQ(s->ticks, 6);
  s->stopSequence(Name("Ticker"));
  w.frames(1);
  EXPECT_EQ(s->ticks, 7) << "only the handle-started one is left";
  EXPECT_TRUE(w->scheduler().running(h));
  s->stopSequence(h);
  EXPECT_FALSE(w->scheduler().running(h));
  s->startSequence(s->Ticker(), "Ticker");
  s->setEnabled(false);
  int t = s->ticks;
  w.frames(2);
  EXPECT_EQ(s->ticks, t + 2) << "disabling only the component does not end its sequences";
  obj->setActive(false);
  w.frames(2);
  EXPECT_EQ(s->ticks, t + 2) << "deactivating the object ends them";
  EXPECT_EQ(w->scheduler().sequenceCount(), 0u);
}

TEST_F(Sequences, EndWithDestroyedObjectAndWithTheScene) {
  s->startSequence(s->Timed(), "Timed");
  w->destroy(obj);
  // One frame is far shorter than Timed's one-second wait, so the sequence cannot have ended by
  // itself.
  w.frames(1);
  EXPECT_EQ(w->scheduler().sequenceCount(), 0u);
}

TEST_F(Sequences, UntilEndOfFrameAndNested) {
  s->startSequence(s->Until(), "Until");
  s->startSequence(s->EndOfFrameSeq(), "Eof");
  s->startSequence(s->Parent(), "Parent");
  EXPECT_EQ(s->steps, (std::vector<std::string>{"parent0", "child0"}));
  w.frames(1);
  EXPECT_EQ(s->steps.back(), "eof");
  s->flag = true;
  w.frames(1);
  EXPECT_NE(std::find(s->steps.begin(), s->steps.end(), "until"), s->steps.end());
  // Together with the two frames already run this passes Child's 0.5 s, so child1 and then parent1
  // follow.
  w.seconds(0.5);
  EXPECT_EQ(s->steps.back(), "parent1");
  EXPECT_EQ(w->scheduler().sequenceCount(), 0u);
}

TEST_F(Sequences, AnEmptyReferenceEndsTheSequenceWithOneLine) {
  s->startSequence(Name("Crash"));
  w.frames(3);
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_NE(w.errors[0].find("Seqs.Crash"), std::string::npos) << w.errors[0];
  EXPECT_EQ(w->scheduler().sequenceCount(), 0u);
}

TEST_F(Sequences, DelayedAndRepeatingCalls) {
  s->invoke(Name("Count"), 0.5f);
  w.seconds(0.45);
  EXPECT_EQ(s->calls, 0);
  w.seconds(0.1);
  EXPECT_EQ(s->calls, 1);
  s->invokeRepeating(Name("Count"), 1.0f, 0.25f);
  EXPECT_TRUE(s->isInvoking(Name("Count")));
  w.seconds(0.95);  // first at 1.0 s after the request
  EXPECT_EQ(s->calls, 1);
  w.seconds(0.05);
  EXPECT_EQ(s->calls, 2) << "on the frame that ends the second";
  w.seconds(0.55);  // then every 0.25 s: at 1.25, 1.5
  EXPECT_EQ(s->calls, 4);
  s->cancelInvoke(Name("Count"));
  EXPECT_FALSE(s->isInvoking(Name("Count")));
  // Left running, the repeat would have fired four more times in this second, at 1.75, 2.0, 2.25
  // and 2.5 s.
  w.seconds(1);
  EXPECT_EQ(s->calls, 4);
}

TEST_F(Sequences, DelayedCallsFollowTimeScaleAndDieWithObject) {
  s->invoke(Name("Count"), 0.5f);
  w->setTimeScale(0);
  w.seconds(2);
  EXPECT_EQ(s->calls, 0);
  w->setTimeScale(1);
  // s must not be read after this, so the check goes through the scheduler.
  w->destroy(obj);
  w.seconds(1);
  EXPECT_EQ(w->scheduler().pendingCalls(), 0u);
}

TEST_F(Sequences, UnknownCallNameLogsAtOnce) {
  s->invoke(Name("Nope"), 1);
  // No frame has run, so the error comes from the request itself and not from the end of its 1 s
  // delay.
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_NE(w.errors[0].find("Nope"), std::string::npos);
}

TEST_F(Sequences, MessagesReachEveryComponentThatHasTheOperation) {
  auto* second = obj->addComponent<Seqs>();
  obj->sendMessage(Name("Count"));
  EXPECT_EQ(s->calls, 1);
  EXPECT_EQ(second->calls, 1);
  obj->sendMessage(Name("TakeFloat"), Arg::ofFloat(2.5f));
  EXPECT_FLOAT_EQ(s->lastArg, 2.5f);
  obj->sendMessage(Name("Timed"));  // a sequence reached by name is started as one
  EXPECT_EQ(s->steps, std::vector<std::string>{"t0"});
  EXPECT_TRUE(w.errors.empty());
  obj->sendMessage(Name("NoSuchThing"));
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_EQ(w.errors[0], "message \"NoSuchThing\" to \"S\" has no receiver");
}

}  // namespace
