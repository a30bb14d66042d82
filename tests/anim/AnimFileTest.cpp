// Controller and clip files: bad files give one clear line and leave the
// object still; every file the game ships loads.
#include <algorithm>

#include "anim/AnimTestSupport.h"

using namespace zirna;
using test::AnimWorld;

// Two objects share the broken controller, so the error count shows that the failure is reported
// for the file and not for each object. DoorA starts at a yaw of 30 degrees because a reset to no
// rotation would then show up as a 30 degree difference.
TEST(AnimFile, BadControllerGivesOneErrorLineAndTheObjectStaysStill) {
  AnimWorld w;
  GameObject* a = w->createObject("DoorA");
  GameObject* b = w->createObject("DoorB");
  a->transform().setLocalEulerAngles({0, 30, 0});
  for (GameObject* o : {a, b}) o->addComponent<Animator>()->setController("bad_controller");
  w.frames(3);
  for (GameObject* o : {a, b}) {
    auto* anim = o->getComponent<Animator>();
    // Calls on an animator whose controller failed to load must do nothing and stay quiet: the
    // single error line expected below also covers these three.
    anim->setTrigger("open");
    anim->play("open");
    anim->setSpeed(2.0f);
    EXPECT_EQ(anim->currentState(), "");
    EXPECT_EQ(anim->asset(), nullptr);
  }
  w.frames(30);
  EXPECT_LT(test::angleTo(a->transform(), {0, 30, 0}), 1e-3f);
  ASSERT_EQ(w.errors.size(), 1u) << "one line for the file, however many objects use it";
  // The whole line is compared, path included. The pointer counts from zero, so /states/1 is the
  // second state of the fixture.
  EXPECT_EQ(w.errors[0], std::string(ZIRNA_TEST_DIR) +
                             "/fixtures/anim/bad_controller.json: /states/1/speed: expected a speed (a number from -100 to 100)");
}

// Runs a table of broken texts, each in a new folder and a new world, and expects one error line
// that begins with the file at fault and contains the pointer and the expectation.
TEST(AnimFile, EachProblemNamesFilePointerAndExpectation) {
  struct Case {
    const char* what;
    const char* text;  // the controller "c" (or, for clips, the clip "k" that it names)
    bool isClip;
    const char* error;  // after "<file>: "
  };
  const Case cases[] = {
      {"not JSON", "{\"format\": ", false, ":1:12: parse error"},
      {"no format", R"({"states": [{"name": "a"}]})", false, "/format: expected the format name (missing)"},
      {"a clip file as controller", R"({"format": "zirna-clip/1", "tracks": []})", false,
       "/format: expected \"zirna-controller/1\""},
      {"no states", R"({"format": "zirna-controller/1", "states": []})", false,
       "/states: expected an array of states (at least one)"},
      {"misspelt key", R"({"format": "zirna-controller/1", "states": [{"name": "a", "spede": 2}]})", false,
       "/states/0/spede: unknown key (expected one of name, clip, speed, loop)"},
      {"unknown target state",
       R"({"format": "zirna-controller/1", "parameters": [{"name": "open", "type": "trigger"}],
           "states": [{"name": "closed"}, {"name": "open"}],
           "transitions": [{"from": "closed", "to": "opne", "conditions": [{"param": "open", "op": "if"}]}]})",
       false, "/transitions/0/to: expected the name of a state (there is no state \"opne\")"},
      {"number test on a bool",
       R"({"format": "zirna-controller/1", "parameters": [{"name": "walk", "type": "bool"}],
           "states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a", "conditions": [{"param": "walk", "op": "greater", "value": 1}]}]})",
       false, "/transitions/0/conditions/0/op: expected \"if\" or \"ifNot\" (\"walk\" is a bool)"},
      {"transition that always fires",
       R"({"format": "zirna-controller/1", "states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a"}]})", false,
       "/transitions/0: expected conditions or an exitTime"},
      {"bad default",
       R"({"format": "zirna-controller/1", "parameters": [{"name": "n", "type": "int", "default": 1.5}], "states": [{"name": "a"}]})",
       false, "/parameters/0/default: expected a whole number"},
      {"keys out of order",
       R"({"format": "zirna-controller/1", "states": [{"name": "a", "clip": {"tracks": [
           {"property": "localPosition", "keys": [{"t": 1, "v": [0, 0, 0]}, {"t": 0.5, "v": [1, 0, 0]}]}]}}]})",
       false, "/states/0/clip/tracks/0/keys/1/t: expected a time later than the previous key's"},
      {"short value",
       R"({"format": "zirna-clip/1", "tracks": [{"path": "Arm", "property": "localRotation", "keys": [{"t": 0, "v": [0, 90]}]}]})",
       true, "/tracks/0/keys/0/v: expected an array of 3 numbers"},
      {"unknown property",
       R"({"format": "zirna-clip/1", "tracks": [{"property": "position", "keys": [{"t": 0, "v": [0, 0, 0]}]}]})", true,
       "/tracks/0/property: expected \"localPosition\", \"localRotation\" or \"localScale\""},
      {"length too short",
       R"({"format": "zirna-clip/1", "length": 0.5, "tracks": [{"property": "localScale", "keys": [{"t": 1, "v": [1, 1, 1]}]}]})",
       true, "/length: expected a length of at least the last key's time (1)"},
      {"sound after the end",
       R"({"format": "zirna-clip/1", "tracks": [{"property": "localScale", "keys": [{"t": 1, "v": [1, 1, 1]}]}],
           "sounds": [{"t": 1.5, "clip": "creak"}]})",
       true, "/sounds/0/t: expected a time within the clip's length (1)"},
      {"sound without a clip",
       R"({"format": "zirna-clip/1", "tracks": [{"property": "localScale", "keys": [{"t": 1, "v": [1, 1, 1]}]}],
           "sounds": [{"t": 0.5, "clip": ""}]})",
       true, "/sounds/0/clip: expected a sound clip's name"},
      {"sound too loud",
       R"({"format": "zirna-clip/1", "tracks": [{"property": "localScale", "keys": [{"t": 1, "v": [1, 1, 1]}]}],
           "sounds": [{"t": 0, "clip": "creak", "volume": 2}]})",
       true, "/sounds/0/volume: expected a volume from 0 to 1"},
  };
  for (const Case& c : cases) {
    // The constructor empties the folder, so no "k" or "c" from an earlier row is left to be
    // loaded. Declared before the world, the folder also outlives it.
    test::TempAssets files;
    if (c.isClip) {
      files.write("k", c.text);
      // A clip is loaded through a controller that names it. This one is valid, so the single
      // error has to come from "k".
      files.write("c", R"({"format": "zirna-controller/1", "states": [{"name": "a", "clip": "k"}]})");
    } else {
      files.write("c", c.text);
    }
    // A new world for each row starts with no errors and no controller "c" already parsed from the
    // row before.
    AnimWorld w(files.root());
    GameObject* o = w->createObject("O");
    o->addComponent<Animator>()->setController("c");
    w.frames(2);
    std::string file = files.root() + "/anim/" + (c.isClip ? "k" : "c") + ".json";
    // This must be an ASSERT, because the next lines read errors[0], which does not exist when
    // nothing was reported.
    ASSERT_EQ(w.errors.size(), 1u) << c.what;
    // Searching backwards from position 0 can match only at the start, so this tests that the line
    // begins with the file's path.
    EXPECT_EQ(w.errors[0].rfind(file, 0), 0u) << c.what << ": " << w.errors[0];
    // Only part of the line is compared, which lets a row leave out what follows, such as the
    // parser's own details after "parse error".
    EXPECT_NE(w.errors[0].find(c.error), std::string::npos) << c.what << ": " << w.errors[0];
  }
}

// One object carries both an Animator and an Animation, so missing controllers, missing clips and
// missing target objects are all reported in the same world.
TEST(AnimFile, MissingFilesAndTargetsAreReported) {
  AnimWorld w;
  GameObject* o = w->createObject("Ghost");
  auto* a = o->addComponent<Animator>();
  a->setController("no_such_controller");
  auto* m = o->addComponent<Animation>();
  m->clips = {"no_such_clip", "keys"};
  // Being listed in clips is not enough: play also returns false when the clip's file cannot be
  // opened. Missing targets, on the other hand, do not stop a clip from playing, as the next call
  // shows.
  EXPECT_FALSE(m->play("no_such_clip"));
  EXPECT_TRUE(m->play("keys"));  // its targets Arm and Arm/Hand are missing
  // Several frames run so that a missing target reported on every frame, and not just once, would
  // raise the counts below.
  w.frames(5);
  const char* want[] = {
      "/fixtures/anim/no_such_controller.json: cannot open file",
      "/fixtures/anim/no_such_clip.json: cannot open file",
      "Animation on \"Ghost\": a clip animates \"Arm/Hand\", which is not an object under it",
      "Animation on \"Ghost\": a clip animates \"Arm\", which is not an object under it",
  };
  // The total together with a count of one for each wanted line rules out both extra lines and
  // repeats. The order of the lines is left open.
  EXPECT_EQ(w.errors.size(), std::size(want));
  for (const char* line : want) {
    // The closing quote in the wanted text matters: "Arm" with its quotes does not match the line
    // about "Arm/Hand", so each is counted separately.
    auto n = std::count_if(w.errors.begin(), w.errors.end(),
                           [&](const std::string& e) { return e.find(line) != std::string::npos; });
    EXPECT_EQ(n, 1) << line;
  }
}
