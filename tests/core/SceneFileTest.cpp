// Scene and template files: what loads, and the one line a bad file gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/reflect/Binding.h"
#include "platform/scene/AssetLibrary.h"
#include "platform/scene/Resources.h"
#include "support/TestWorld.h"

using namespace zirna;

namespace {

// Loads scene and template files into a test world and checks the objects built from them or the
// message a faulty file gets. Linker offers the kinds of field a file can fill, including
// references and a binding, while Seeker notes what can be found during creation. Good scenes come
// from the fixtures; faulty ones are written by writeScene under the fixed name Bad and loaded
// from a temporary folder. A load is made either at once through loadSceneNow, which returns the
// message, or through loadScene, which waits for the next frame and logs it.
struct Linker : Component {
  Ref<GameObject> other;
  Ref<Linker> peer;
  std::vector<Ref<GameObject>> list;
  int value = 0;
  float speed = 1;
  Binding onPress;
  // pressed and got are not registered as fields, so a file cannot set them; they change only when
  // a binding calls Press or Set.
  int pressed = 0;
  float got = 0;
  void Press() { ++pressed; }
  void Set(float f) { got = f; }
};

// Notes, from its creation call, which of the scene's names it finds.
struct Seeker : Component {
  std::vector<std::string> found;
  void onCreate() override {
    // Names are tried in this fixed order, so found can be compared as a list whatever order the
    // scene gives its objects.
    for (const char* n : {"Early", "Middle", "Kid", "Off", "OffKid", "Late"})
      if (world().findObject(n)) found.push_back(n);
    // Adds a word no expected list holds, so a failed look-up by type breaks the same comparison.
    if (!world().findFirst<Seeker>()) found.push_back("no seeker");
  }
};

// The text names given here are what scene files use for classes, fields and operations. Press
// takes no argument and Set takes a float, which the binding cases rely on.
void reg(ClassRegistry& r) {
  r.add<Seeker>("Seeker");
  r.add<Linker>("Linker")
      .field("other", &Linker::other)
      .field("peer", &Linker::peer)
      .field("list", &Linker::list)
      .field("value", &Linker::value)
      .field("speed", &Linker::speed)
      .field("onPress", &Linker::onPress)
      .op<&Linker::Press>("Press")
      .op<&Linker::Set>("Set");
}

TEST(SceneFile, LoadsObjectsComponentsAndReferences) {
  test::TestWorld w(reg);
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("Basic", err)) << err;
  EXPECT_EQ(w->activeScene(), "Basic");
  GameObject* h = w->findObject("Holder");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->tag(), Name("Item"));
  EXPECT_EQ(h->layer(), layers::kIgnoreRaycast);
  // The angle goes through a rotation and back, so it is compared with a small tolerance.
  EXPECT_NEAR(h->transform().eulerAngles().y, 90, 1e-3);
  auto* l = h->getComponent<Linker>();
  // The kid is switched off, and paths reach inactive objects where a look-up by name does not.
  GameObject* kid = w->findPath("Holder/Kid");
  ASSERT_NE(kid, nullptr);
  EXPECT_FALSE(kid->activeSelf());
  EXPECT_EQ(l->value, 5);
  EXPECT_EQ(l->other.get(), kid);
  EXPECT_EQ(l->peer.get(), kid->getComponent<Linker>());
  EXPECT_FALSE(kid->getComponent<Linker>()->enabled());
  ASSERT_EQ(l->list.size(), 2u);
  EXPECT_EQ(l->list[0].get(), h);
  // An empty entry keeps its place in the list, so the positions of the others do not shift.
  EXPECT_TRUE(l->list[1].unset());
}

// Replaces any earlier Bad.json in that folder and returns the folder, ready to hand to a world.
// The stream is a temporary, so the text is written and the file closed before the return.
std::string writeScene(const std::string& dir, const std::string& body) {
  std::filesystem::create_directories(dir + "/scenes");
  std::ofstream(dir + "/scenes/Bad.json") << body;
  return dir;
}

// Each body is written, loaded in a fresh world and checked for four things: the load fails, the
// message names the file, it holds the expected part on a single line, and no object remains.
// Bodies with an empty expectation must load instead.
TEST(SceneFile, BadFilesGetOneLineWithFileAndPointer) {
  struct Case {
    std::string body;
    const char* expect;  // part of the message after the file name
  };
  // 4294967297 is 2^32 + 1 and would wrap to 1 in an int, so the range is checked first. 1e39 fits
  // a double but not a float, so the field reports it by pointer; 1e400 does not even fit a
  // double, so the parser reports it by line and column. In the last case the brackets start at
  // column 13 inside an object of level 1, which puts level 257 at column 13 + 255 = 268. The peer
  // "A" is accepted because A has a Linker, and "B" is refused because B has none.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "/objects/0/components/0/type: unknown component class \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"valu": 1}}]}]})", "/objects/0/components/0/fields/valu: unknown field of Linker"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"value": "x"}}]}]})", "/objects/0/components/0/fields/value: expected int"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"other": "B/C"}}]}]})", "/objects/0/components/0/fields/other: no object at path \"B/C\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"peer": "A"}}]}, {"name": "B"}]})", ""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"peer": "B"}}]}, {"name": "B"}]})", "/objects/0/components/0/fields/peer: object \"B\" has no Linker"},
      {R"({"objects": [{"name": "A", "position": [1, 2]}]})", "/objects/0/position: expected [x, y, z]"},
      {R"({"objects": [{"name": "A", "layer": "Nowhere"}]})", "/objects/0/layer: unknown layer \"Nowhere\""},
      {R"({"objects": [{"nam": "A"}]})", "/objects/0/nam: unknown key"},
      {R"({"objects": [{"name": "A", "template": "Missing"}]})", "/objects/0/template: template \"Missing\" does not exist"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"onPress": [{"target": "A", "component": "Linker", "op": "Fly"}]}}]}]})",
       "/objects/0/components/0/fields/onPress: [0]: Linker has no operation \"Fly\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"onPress": [{"target": "A", "component": "Linker", "op": "Set"}]}}]}]})",
       "takes a float argument"},
      {"{\"objects\": [\n  {\"name\": \"A\",}\n]}", "Bad.json:2:"},
      {R"({"objs": []})", "/objs: unknown key"},
      {R"({"format": "zirna-scene/2", "objects": []})", "/format: expected \"zirna-scene/1\""},
      {R"({"name": 5, "objects": []})", "/name: expected the scene's name (text)"},
      {R"({"objects": [{"name": "A", "layer": 5}]})", ""},
      {R"({"objects": [{"name": "A", "layer": 32}]})", "/objects/0/layer: expected a layer name or a number from 0 to 31"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"value": 4294967297}}]}]})",
       "/objects/0/components/0/fields/value: expected int (a whole number from -2147483648 to 2147483647)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"speed": 1e39}}]}]})",
       "/objects/0/components/0/fields/speed: expected float (a finite number within float range)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"speed": 1e400}}]}]})",
       "Bad.json:1:82: number overflow parsing '1e400'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"peer": {"object": "A", "class": "X"}}}]}]})",
       "/objects/0/components/0/fields/peer: /class: unknown key (expected object)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"onPress": [{"target": "A", "component": "Linker", "op": "Press", "args": 1}]}}]}]})",
       "/objects/0/components/0/fields/onPress: [0]/args: unknown key (expected target, component, op, arg)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "fields": {"onPress": [{"target": "A", "component": "Linker", "op": "Set", "arg": {"float": 1e39}}]}}]}]})",
       "/objects/0/components/0/fields/onPress: [0]/arg: expected"},
      {R"({"objects": [{"template": "Rig", "set": [{"path": 5, "component": "Linker", "fields": {}}]}]})",
       "/objects/0/set/0/path: expected a path inside this object (text)"},
      {R"({"objects": [{"template": "Rig", "set": [{"path": "", "component": "Linker", "fields": {}, "field": 1}]}]})",
       "/objects/0/set/0/field: unknown key (expected path, component, fields)"},
      {R"({"objects": [{"template": "Rig", "set": [{"path": "Hand", "active": 0}]}]})", "/objects/0/set/0/active: expected bool"},
      {R"({"objects": [{"template": "Rig", "set": [{"path": "Hand", "active": false, "fields": {}}]}]})",
       "/objects/0/set/0: expected {\"path\": ..., \"component\": class"},
      {R"({"objects": [{"template": "Rig", "set": [{"path": "Foot", "active": false}]}]})",
       "/objects/0/set/0/path: no object \"Foot\" inside this object"},
      {R"({"objects": [{"template": "Rig", "set": [{"path": "Foot", "children": []}]}]})",
       "/objects/0/set/0/path: no object \"Foot\" inside this object"},
      {R"({"objects": [{"template": "Rig", "set": [{"path": "Hand", "children": {"name": "Ring"}}]}]})",
       "/objects/0/set/0/children: expected an array of objects"},
      {R"({"objects": [{"template": "Rig", "set": [{"path": "Hand", "children": [], "name": "x"}]}]})",
       "/objects/0/set/0/name: unknown key (expected path, children)"},
      {R"({"objects": [{"template": "Rig", "set": [{"path": "Hand", "children": [], "active": true}]}]})",
       "/objects/0/set/0: expected {\"path\": ..., \"component\": class"},
      {R"({"objects": [{"template": "Rig", "set": [{"path": "Hand", "children": [{"name": "Ring", "components": [{"type": "Linker", "fields": {"other": "Nowhere"}}]}]}]}]})",
       "/objects/0/set/0/children/0/components/0/fields/other: no object at path \"Nowhere\""},
      {"{\"objects\": " + std::string(100000, '[') + std::string(100000, ']') + "}", "Bad.json:1:268: nested deeper than 256 levels"},
  };
  std::string dir = ::testing::TempDir() + "/scenefile";
  std::filesystem::create_directories(dir + "/templates");
  // The cases with "set" build on this template, and they need it to load properly so that the
  // error comes from the set entry and not from a missing file.
  std::filesystem::copy_file(ZIRNA_TEST_DIR "/fixtures/templates/Rig.json", dir + "/templates/Rig.json",
                             std::filesystem::copy_options::overwrite_existing);
  for (const Case& c : cases) {
    writeScene(dir, c.body);
    // A new world for each case starts without objects, so the count of 0 below really speaks for
    // this one load.
    test::TestWorld w(reg, dir);
    std::string err;
    bool ok = w->loadSceneNow("Bad", err);
    if (!*c.expect) {
      EXPECT_TRUE(ok) << c.body.substr(0, 200) << "\n" << err;
      continue;
    }
    EXPECT_FALSE(ok) << c.body.substr(0, 200);
    EXPECT_NE(err.find("Bad.json"), std::string::npos) << err;
    EXPECT_NE(err.find(c.expect), std::string::npos) << "got: " << err << "\nwanted: " << c.expect;
    EXPECT_EQ(err.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(w->objectCount(), 0u) << "nothing of a bad file is left behind";
  }
}

TEST(SceneFile, ABadSceneAtRunTimeKeepsTheCurrentOne) {
  // A number as the name makes Bad fail. The folder differs from the one of the previous test, so
  // neither replaces the other's Bad.json.
  std::string dir = writeScene(::testing::TempDir() + "/scenefile2", R"({"objects": [{"name": 3}]})");
  std::filesystem::copy_file(ZIRNA_TEST_DIR "/fixtures/scenes/Basic.json", dir + "/scenes/Basic.json",
                             std::filesystem::copy_options::overwrite_existing);
  test::TestWorld w(reg, dir);
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("Basic", err)) << err;
  // Only asks for the switch; the file is read when the next frame runs. No caller is left to take
  // the message by then, so it goes to the world's error list.
  w->loadScene("Bad");
  w.frames(1);
  EXPECT_EQ(w->activeScene(), "Basic");
  EXPECT_NE(w->findObject("Holder"), nullptr);
  ASSERT_EQ(w.errors.size(), 1u);
  // A scene is asked for by name, not by path, so a name that climbs out of the folder is refused.
  // The earlier error is still in the list, hence back() below.
  w->loadScene("../secrets");
  w.frames(1);
  EXPECT_NE(w.errors.back().find("not a valid name"), std::string::npos);
}

TEST(SceneFile, BindingsCallOperationsWithFixedOrControlValues) {
  test::TestWorld w(reg);
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("Bindings", err)) << err;
  auto* button = w->findObject("Button")->getComponent<Linker>();
  auto* target = w->findObject("Target")->getComponent<Linker>();
  // One invoke runs all the calls bound to the button. Press ignores the 0.25, one Set passes it
  // on to the target, and another Set uses the 4 stored in the scene in place of it.
  button->onPress.invoke(*w, Arg::ofFloat(0.25f));
  EXPECT_EQ(target->pressed, 1);
  EXPECT_FLOAT_EQ(target->got, 0.25f) << "the control's value";
  EXPECT_FLOAT_EQ(button->got, 4.0f) << "a value fixed in the scene";
}

TEST(SceneFile, TemplatesBuildWithOverridesAndLoadAsynchronously) {
  test::TestWorld w(reg);
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("Bindings", err)) << err;
  GameObject* rig = w->findObject("Rig");
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->getComponent<Linker>()->value, 42) << "override from the scene";
  // A path written inside the template is resolved within the object built from it, not across the
  // whole scene.
  EXPECT_EQ(rig->getComponent<Linker>()->other.get(), rig->find("Hand")) << "the template's own reference";
  EXPECT_FALSE(rig->find("Hand")->activeSelf()) << "switched off by the scene";
  // An object the scene put inside the template's part: built, posed under
  // it, its references resolved in the scene, and off with its parent.
  GameObject* ring = rig->find("Hand/Ring");
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->getComponent<Linker>()->value, 7);
  // The ring was added by the scene, so its reference can reach Target, an object outside the
  // template.
  EXPECT_EQ(ring->getComponent<Linker>()->other.get(), w->findObject("Target"));
  EXPECT_NEAR(ring->transform().position().y, 1, 1e-5);
  // The rig stands at x = 3, and the ring beneath it ends up there too, although it is inactive.
  EXPECT_NEAR(ring->transform().position().x, 3, 1e-5) << "moves with the template";
  EXPECT_FALSE(ring->activeInHierarchy());
  EXPECT_TRUE(rig->activeSelf());
  EXPECT_NEAR(rig->transform().position().x, 3, 1e-5);

  auto req = w->resources().loadAsync("Rig");
  EXPECT_FALSE(req->isDone());
  int frames = 0;
  // Starts below any real progress, so a first value of 0 passes the check that progress never
  // falls.
  float last = -1;
  // The limit of 10 frames ends the wait if loading never finishes; the assertion after the loop
  // then reports it.
  while (!req->isDone() && frames < 10) {
    w.frames(1);
    ++frames;
    EXPECT_GE(req->progress(), last);
    last = req->progress();
  }
  ASSERT_TRUE(req->isDone());
  EXPECT_GT(frames, 1) << "loading takes several frames";
  ASSERT_NE(req->asset(), nullptr);
  // The asset is the template's original and is not placed itself. The copy gets the "(Clone)"
  // name, and its reference to the hand points into the copy.
  GameObject* inst = w->instantiate(*req->asset());
  EXPECT_EQ(inst->name(), "Rig(Clone)");
  EXPECT_EQ(inst->getComponent<Linker>()->other.get(), inst->find("Hand"));
  EXPECT_EQ(w->findObject("Rig(Clone)"), inst);
}

// A scene file's objects are all in the scene before the first creation
// call: the first object finds the last one, the last finds the first, and
// objects the file leaves switched off stay off (and uncreated).
TEST(SceneFile, CreationCallsFindEveryActiveObjectOfTheFile) {
  test::TestWorld w(reg);
  std::string err;
  ASSERT_TRUE(w->loadSceneNow("Lookups", err)) << err;
  // Off and OffKid are absent because look-ups by name pass over inactive objects.
  const std::vector<std::string> all{"Early", "Middle", "Kid", "Late"};
  for (const char* name : {"Early", "Kid", "Late"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(w->findObject(name)->getComponent<Seeker>()->found, all);
  }
  GameObject* off = w->findPath("Off");
  ASSERT_NE(off, nullptr);
  EXPECT_FALSE(off->activeInHierarchy());
  // The list would hold at least one entry had the creation call run, so empty means it has not
  // run.
  EXPECT_TRUE(off->getComponent<Seeker>()->found.empty()) << "not created while off";
  // Activation runs the creation call before it returns. OffKid is in the list below, so the whole
  // branch is already active when that call is made.
  off->setActive(true);
  EXPECT_EQ(off->getComponent<Seeker>()->found, (std::vector<std::string>{"Early", "Middle", "Kid", "Off", "OffKid", "Late"}));
}

}  // namespace

namespace {

// Eight templates, each copying the next ten times, would make 10^8 objects.
TEST(SceneFile, TemplateFanOutStopsAtTheObjectLimit) {
  std::string dir = writeScene(::testing::TempDir() + "/scenefanout", R"({"objects": [{"template": "T0"}]})");
  std::filesystem::create_directories(dir + "/templates");
  for (int i = 0; i < 8; ++i) {
    std::string kids;
    // T0 to T6 get ten children each and T7 gets none, so the chain ends. Built in full, the T7
    // level alone would hold 10^7 objects, far past the limit of 100000.
    for (int k = 0; k < 10 && i < 7; ++k) kids += std::string(k ? ", " : "") + "{\"template\": \"T" + std::to_string(i + 1) + "\"}";
    std::ofstream(dir + "/templates/T" + std::to_string(i) + ".json")
        << R"({"object": {"name": "N", "children": [)" << kids << "]}}";
  }
  test::TestWorld w(reg, dir);
  std::string err;
  EXPECT_FALSE(w->loadSceneNow("Bad", err));
  // The pointer begins with /object, the key of a template file, so the message names the template
  // where the limit was hit and not the scene that started the load.
  EXPECT_NE(err.find(".json: /object/children/7: more than 100000 objects in one load"), std::string::npos) << err;
  // Objects built before the limit was reached are removed again.
  EXPECT_EQ(w->objectCount(), 0u);
}

}  // namespace
