// The controller at work: triggers, bools and numbers switching states,
// playing a state from a time, playback speed, pause, the trace.
#include "anim/AnimTestSupport.h"

using namespace zirna;
using test::angleTo;
using test::AnimWorld;

namespace {

// The walker fixture: "Walker" with the children "Body" (idle bob) and "Arm"
// (swung by walk, raised by hit).
struct Walker {
  // The children's names are the paths the walker's clips look for, so they must stay as they are.
  // The root's name may change; it appears in error lines and trace paths. The struct keeps plain
  // pointers and deletes nothing, so they must not be used after the object is destroyed.
  explicit Walker(AnimWorld& w, const char* name = "Walker") {
    obj = w->createObject(name);
    body = w->createObject("Body", obj);
    arm = w->createObject("Arm", obj);
    anim = obj->addComponent<Animator>();
    anim->setController("walker");
  }
  GameObject* obj;
  GameObject* body;
  GameObject* arm;
  Animator* anim;
};

}  // namespace

// Follows a trigger from being set, through the transition that uses it up, to the return by exit
// time, then checks triggers that no transition can use.
TEST(Animator, TriggerPlaysItsStateOnceAndIsConsumed) {
  AnimWorld w;
  Walker k(w);
  w.frames(1);
  ASSERT_EQ(k.anim->currentState(), "idle");

  k.anim->setTrigger("hit");
  // Setting a trigger only raises it. The transition is taken, and the trigger cleared, when the
  // next frame runs.
  EXPECT_TRUE(k.anim->getTrigger("hit"));
  w.frames(1);
  EXPECT_EQ(k.anim->currentState(), "hit");
  EXPECT_FALSE(k.anim->getTrigger("hit")) << "the transition that fired uses the trigger up";
  // The frame that enters a state shows it at time 0, so the arm has not moved yet.
  EXPECT_LT(angleTo(k.arm->transform(), {0, 0, 0}), 0.01f);

  w.frames(15);  // 0.25 s into the 0.5 s strike
  EXPECT_LT(angleTo(k.arm->transform(), {-45, 0, 0}), 0.5f);
  // Together with the 15 frames before, this makes 40 frames, about 0.67 s, which is past the 0.5
  // s strike. The 60 frames further down would show a second strike if the trigger were still set.
  w.frames(25);  // past its end: the exit time takes it back, once
  EXPECT_EQ(k.anim->currentState(), "idle");
  EXPECT_LT(angleTo(k.arm->transform(), {0, 0, 0}), 0.01f) << "idle leaves the arm alone: back to its rest pose";
  w.frames(60);
  EXPECT_EQ(k.anim->currentState(), "idle");

  // A trigger no transition of the current state tests waits for one.
  k.anim->setTrigger("dead");
  w.frames(1);
  ASSERT_EQ(k.anim->currentState(), "dead");
  k.anim->setTrigger("hit");
  k.anim->setTrigger("dead");
  // Both triggers stay set through these frames because no transition is taken that would clear
  // them.
  w.frames(5);
  EXPECT_EQ(k.anim->currentState(), "dead") << "an any-state transition does not restart the state it leads to";
  EXPECT_TRUE(k.anim->getTrigger("hit"));
  EXPECT_TRUE(k.anim->getTrigger("dead"));
  k.anim->resetTrigger("hit");
  EXPECT_FALSE(k.anim->getTrigger("hit"));
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

// The second round repeats the first exactly, so anything left over from the first visit to a
// state, such as its playback time, would make it fail.
TEST(Animator, BoolSwitchesStatesBackAndForth) {
  AnimWorld w;
  Walker k(w);
  for (int round = 0; round < 2; ++round) {
    k.anim->setBool("walk", true);
    EXPECT_TRUE(k.anim->getBool("walk"));
    w.frames(1);
    EXPECT_EQ(k.anim->currentState(), "walk");
    // The walk clip starts with the arm at 30 degrees, and it is there on the very frame of the
    // switch: the new state's pose is not blended with the old one.
    EXPECT_LT(angleTo(k.arm->transform(), {30, 0, 0}), 0.01f);
    w.frames(15);  // 0.25 s at the walk state's speed 2: half its 1 s clip
    EXPECT_LT(angleTo(k.arm->transform(), {-30, 0, 0}), 0.5f);
    w.frames(10);
    EXPECT_EQ(k.anim->currentState(), "walk") << "a looping state stays while the bool holds";

    k.anim->setBool("walk", false);
    w.frames(1);
    EXPECT_EQ(k.anim->currentState(), "idle");
    EXPECT_LT(angleTo(k.arm->transform(), {0, 0, 0}), 0.01f);
    // Idle starts again from time 0 each time it is entered, so the body is back at height 1
    // before the bob is measured.
    EXPECT_NEAR(k.body->transform().localPosition().y, 1.0f, 1e-5f);
    w.frames(30);  // idle bobs the body: 0.5 s into its 2 s loop
    EXPECT_NEAR(k.body->transform().localPosition().y, 1.05f, 1e-3f);
  }
}

TEST(Animator, NumberConditionsSelectStates) {
  AnimWorld w;
  Walker k(w);
  struct Case {
    int level;
    float weight;
    const char* state;
  };
  // idle -> heavy needs level > 2 and weight != 0.5; heavy -> idle when level < 3.
  for (Case c : {Case{3, 0.5f, "idle"}, Case{3, 0.7f, "heavy"}, Case{4, 0.5f, "heavy"}, Case{2, 0.7f, "idle"},
                 Case{3, 0.7f, "heavy"}}) {
    k.anim->setInt("level", c.level);
    k.anim->setFloat("weight", c.weight);
    // The second frame would reveal a state that is entered and then left again at once.
    w.frames(2);
    EXPECT_EQ(k.anim->currentState(), c.state) << "level " << c.level << ", weight " << c.weight;
    EXPECT_EQ(k.anim->getInt("level"), c.level);
    EXPECT_FLOAT_EQ(k.anim->getFloat("weight"), c.weight);
  }
}

TEST(Animator, PlayEntersAStateAtANormalisedTime) {
  AnimWorld w;
  Walker k(w);
  w.frames(1);
  k.anim->play("walk", 0.25f);
  // Unlike a trigger, play changes the state and its time immediately, before any frame runs.
  EXPECT_EQ(k.anim->currentState(), "walk");
  EXPECT_FLOAT_EQ(k.anim->normalizedTime(), 0.25f);
  k.anim->setBool("walk", true);  // keeps it in walk
  w.frames(1);
  EXPECT_FLOAT_EQ(k.anim->normalizedTime(), 0.25f) << "the first frame shows the time asked for";
  EXPECT_LT(angleTo(k.arm->transform(), {0, 0, 0}), 0.01f);  // a quarter of 30 -> -30 -> 30
  w.frames(6);
  // Six frames at 60 a second and speed 2 are 0.2 s of the 1 s clip, so the time goes from 0.25 to
  // 0.45.
  EXPECT_NEAR(k.anim->normalizedTime(), 0.25f + 6 * 2 / 60.0f, 1e-4f);

  // At time 1 the exit time is already met, so the first frame goes back to idle. The "walk" bool
  // is still true, but that frame goes no further than idle.
  k.anim->play("hit", 1.0f);
  w.frames(1);
  EXPECT_EQ(k.anim->currentState(), "idle") << "a strike played at its end leaves at once";
  k.anim->play("hit");
  w.frames(1);
  EXPECT_EQ(k.anim->currentState(), "hit");
  EXPECT_FLOAT_EQ(k.anim->normalizedTime(), 0.0f);

  // The same unknown name is asked for twice to show that it is reported once. The current state
  // stays as it was.
  k.anim->play("fly");
  k.anim->play("fly");
  EXPECT_EQ(k.anim->currentState(), "hit");
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_NE(w.errors[0].find("no state \"fly\""), std::string::npos) << w.errors[0];
}

TEST(Animator, SpeedScalesPlaybackAndTimeScaleZeroFreezes) {
  AnimWorld w;
  Walker k(w);
  k.anim->setBool("walk", true);
  w.frames(1);
  k.anim->setSpeed(0.5f);  // times the state's 2: the 1 s clip runs at 1x
  EXPECT_FLOAT_EQ(k.anim->speed(), 0.5f);
  // 30 frames are 0.5 s, and the speeds multiply to 0.5 x 2 = 1, so half of the 1 s clip has
  // played.
  w.frames(30);
  EXPECT_NEAR(k.anim->normalizedTime(), 0.5f, 1e-4f);

  Quat armBefore = k.arm->transform().localRotation();
  w->setTimeScale(0.0f);
  // The condition for leaving walk is now met, but transitions are not tested while time stands
  // still. The bool is kept and takes effect on the first frame after the scale is raised.
  k.anim->setBool("walk", false);
  w.frames(30);
  EXPECT_NEAR(k.anim->normalizedTime(), 0.5f, 1e-4f);
  EXPECT_EQ(k.anim->currentState(), "walk") << "nothing moves on while paused";
  // Compared exactly and not within a tolerance: a paused animator must leave the pose just as it
  // was.
  EXPECT_EQ(k.arm->transform().localRotation(), armBefore);

  w->setTimeScale(2.0f);
  w.frames(1);
  EXPECT_EQ(k.anim->currentState(), "idle");
  k.anim->setBool("walk", true);
  // This frame enters walk at time 0 and is kept apart from the 15 that follow, which are the ones
  // measured.
  w.frames(1);
  w.frames(15);  // 0.5 s of game time at scale 2, speed 0.5 x 2
  EXPECT_NEAR(k.anim->normalizedTime(), 0.5f, 1e-4f);
  k.anim->setSpeed(0.0f);
  w.frames(10);
  EXPECT_NEAR(k.anim->normalizedTime(), 0.5f, 1e-4f);
}

// No frame runs in this test, so the events can come only from the calls themselves.
TEST(Animator, TraceRecordsEachChangeWhenCalled) {
  AnimWorld w;
  test::AnimTrace trace;
  w->setTrace(&trace);
  GameObject* parent = w->createObject("House");
  Walker k(w, "Walker");
  // The parent is set after the animator was added, so the path "House/Walker" in the events must
  // be worked out when the event is written.
  k.obj->setParent(parent);

  k.anim->setBool("walk", true);
  k.anim->setBool("walk", true);  // unchanged: nothing to record
  k.anim->setTrigger("hit");
  k.anim->setInt("level", 3);
  k.anim->setFloat("weight", 0.9f);
  k.anim->play("idle", 0.5f);
  k.anim->setSpeed(1.5f);
  k.anim->setSpeed(1.5f);
  k.anim->resetTrigger("hit");
  k.anim->resetTrigger("hit");
  k.anim->setBool("nope", true);  // unknown: an error line, no event

  struct Want {
    const char* op;
    const char* name;
    nlohmann::ordered_json value;
  };
  // Eleven calls give seven events: the repeated setBool, setSpeed and resetTrigger change
  // nothing, and the unknown parameter is refused.
  std::vector<Want> want = {{"bool", "walk", true},  {"trigger", "hit", true}, {"int", "level", 3},
                            {"float", "weight", 0.9}, {"play", "idle", 0.5},   {"speed", "speed", 1.5},
                            {"trigger", "hit", false}};
  ASSERT_EQ(trace.events.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(trace.events[i].op, want[i].op) << i;
    EXPECT_EQ(trace.events[i].object, "House/Walker") << i;
    EXPECT_EQ(trace.events[i].name, want[i].name) << i;
    // Comparing the printed text also checks the kind of number: 3 must not become 3.0, and the
    // weight must print as 0.9 and not as the long decimal that a float 0.9 widens to.
    EXPECT_EQ(trace.events[i].value.dump(), want[i].value.dump()) << i;
  }
  EXPECT_EQ(w.errors.size(), 1u);
  // The sink is destroyed before the world, since it was declared after it, so it has to be
  // detached here or the world would keep a dangling pointer.
  w->setTrace(nullptr);
}

TEST(Animator, WrongParametersGiveOneErrorEachAndChangeNothing) {
  AnimWorld w;
  Walker k(w);
  // Three rounds of the same mistakes must still leave two error lines, one for the unknown name
  // and one for the wrong type. Reading "run" gives false and adds no line of its own.
  for (int i = 0; i < 3; ++i) {
    k.anim->setBool("run", true);   // no such parameter
    k.anim->setTrigger("walk");     // a bool, not a trigger
    EXPECT_FALSE(k.anim->getBool("run"));
    w.frames(1);
  }
  EXPECT_EQ(k.anim->currentState(), "idle");
  ASSERT_EQ(w.errors.size(), 2u);
  EXPECT_NE(w.errors[0].find("Animator.setBool on \"Walker\": controller \"walker\" has no parameter \"run\""),
            std::string::npos)
      << w.errors[0];
  EXPECT_NE(w.errors[1].find("\"walk\" of controller \"walker\" is a bool, not a trigger"), std::string::npos)
      << w.errors[1];
}

// An animator counts as live only while its object is active and the component itself is enabled.
// Here B fails the first condition and C the second, which leaves A.
TEST(Animator, OnlyLiveAnimatorsAreAdvanced) {
  AnimWorld w;
  Walker a(w, "A"), b(w, "B"), c(w, "C");
  EXPECT_EQ(w.system->liveAnimators(), 3u);
  b.obj->setActive(false);
  c.anim->setEnabled(false);
  EXPECT_EQ(w.system->liveAnimators(), 1u);
  a.anim->setBool("walk", true);
  b.anim->setBool("walk", true);  // parameters can be set while inactive
  w.frames(10);
  EXPECT_EQ(a.anim->currentState(), "walk");
  EXPECT_EQ(b.anim->currentState(), "idle") << "an inactive object's animator does not run";
  b.obj->setActive(true);
  w.frames(1);
  EXPECT_EQ(b.anim->currentState(), "walk");
  w->destroy(a.obj);
  // A is gone and C is still disabled, so B is the one left. The pointers in a must not be used
  // from here on.
  w.frames(1);
  EXPECT_EQ(w.system->liveAnimators(), 1u);

  // Copies get their own parameters and targets.
  GameObject* copy = w->instantiate(*b.obj);
  auto* ca = copy->getComponent<Animator>();
  EXPECT_EQ(ca->controller(), "walker");
  EXPECT_EQ(w.system->liveAnimators(), 2u);
  // Only the copy is triggered. B has to stay in walk, and the arm that moves must be the copy's
  // own.
  ca->setTrigger("hit");
  w.frames(5);
  EXPECT_EQ(ca->currentState(), "hit");
  EXPECT_EQ(b.anim->currentState(), "walk");
  EXPECT_GT(test::angleTo(copy->find("Arm")->transform(), {0, 0, 0}), 1.0f);
  EXPECT_EQ(b.anim->asset(), ca->asset()) << "one parsed controller per world";
  EXPECT_TRUE(w.errors.empty());
}

// Writes one small controller for each row, with a single transition from "off" to "on", then sets
// the parameter and checks whether one frame takes the transition.
TEST(Animator, ConditionOperatorsTable) {
  test::TempAssets files;
  struct Case {
    const char* type;
    const char* cond;  // the condition's "op" and "value"
    const char* set;   // how the test sets the parameter
    bool fires;
  };
  // The float values are exact in binary, so equals and notEquals do not depend on rounding.
  const Case cases[] = {
      {"bool", R"("op": "if")", "true", true},
      {"bool", R"("op": "if")", "false", false},
      {"bool", R"("op": "ifNot")", "false", true},
      {"trigger", R"("op": "if")", "fire", true},
      {"trigger", R"("op": "ifNot")", "fire", false},
      {"int", R"("op": "greater", "value": 2)", "3", true},
      {"int", R"("op": "greater", "value": 2)", "2", false},
      {"int", R"("op": "less", "value": 2)", "1", true},
      {"int", R"("op": "equals", "value": 2)", "2", true},
      {"int", R"("op": "notEquals", "value": 2)", "2", false},
      {"float", R"("op": "greater", "value": 0.5)", "0.75", true},
      {"float", R"("op": "less", "value": 0.5)", "0.75", false},
      {"float", R"("op": "equals", "value": 0.25)", "0.25", true},
      {"float", R"("op": "notEquals", "value": 0.25)", "0.5", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "c" + std::to_string(n++);
    // The row's type and condition are pasted into the text as they are, so cond has to be valid
    // JSON members without the braces.
    files.write(name, std::string(R"({"format": "zirna-controller/1",
      "parameters": [{"name": "p", "type": ")") + c.type + R"("}],
      "states": [{"name": "off"}, {"name": "on"}],
      "transitions": [{"from": "off", "to": "on", "conditions": [{"param": "p", )" + c.cond + "}]}]}");
  }
  AnimWorld w(files.root());
  // Counting starts again so that row i loads the file "c" + i written for it above, from c0 to
  // c13.
  n = 0;
  for (const Case& c : cases) {
    GameObject* o = w->createObject("O");
    auto* a = o->addComponent<Animator>();
    a->setController("c" + std::to_string(n++));
    std::string type = c.type, set = c.set;
    if (type == "bool")
      a->setBool("p", set == "true");
    else if (type == "trigger")
      a->setTrigger("p");
    else if (type == "int")
      a->setInt("p", std::stoi(set));
    else
      a->setFloat("p", std::stof(set));
    // One frame is enough: a new animator enters "off" and can take the transition within its
    // first frame.
    w.frames(1);
    EXPECT_EQ(a->currentState(), c.fires ? "on" : "off") << c.type << " " << c.cond << " with " << c.set;
  }
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}
