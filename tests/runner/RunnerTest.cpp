// The game binary run headless: determinism, the end conditions, the files
// it writes and the one line it prints for bad input.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/runner/RunOptions.h"
#include "runner/RunnerKit.h"

namespace {

using namespace zirna::test;

// Runs the game twice with the same arguments in two folders of their own and compares the raw
// text of the traces. tmp() is called again to read them, so it has to give the same folder for
// the same name and leave its contents alone.
TEST(Runner, SameScriptAndSeedGiveTheSameTraceByteForByte) {
  // run() changes into the run's folder first, so the bare names trace.jsonl and end.json land
  // there and the two runs do not overwrite each other. The script path comes from the fixtures
  // folder instead.
  std::string args = "--scene Room --seed 7 --script '" + fixtures() + "/runner/walk.jsonl' --trace trace.jsonl --dump end.json";
  Result a = run(args, tmp("a"));
  Result b = run(args, tmp("b"));
  ASSERT_EQ(a.status, 0) << a.out;
  ASSERT_EQ(b.status, 0) << b.out;
  std::string ta = slurp(tmp("a") / "trace.jsonl");
  // slurp() gives an empty string for a file it cannot open, so two missing traces would compare
  // as equal without this check.
  EXPECT_FALSE(ta.empty());
  EXPECT_EQ(ta, slurp(tmp("b") / "trace.jsonl"));
}

// Plays walk.jsonl once and checks the three things it leaves behind: the event trace, the dump at
// the end and mid.json, which the script itself asks for.
TEST(Runner, ScriptTraceAndDumpSayWhatHappened) {
  fs::path dir = tmp("c");
  Result r = run("--scene Room --script '" + fixtures() + "/runner/walk.jsonl' --trace trace.jsonl --dump end.json", dir);
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<Json> ev = lines(dir / "trace.jsonl");
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev[0]["ev"], "scene");
  EXPECT_EQ(ev[0]["frame"], 0);
  int scenes = 0, errors = 0, warnings = 0;
  // Starts below zero so that an event at time 0 passes. Times may repeat, since several events
  // can fall in one frame, but may not go back.
  double lastT = -1;
  for (const Json& e : ev) {
    // An ASSERT, as the lines below read these keys from a const Json, where operator[] on a
    // missing key is undefined.
    ASSERT_TRUE(e.contains("frame") && e.contains("t") && e.contains("gt") && e.contains("ev")) << e.dump();
    EXPECT_GE(e["t"].get<double>(), lastT);
    lastT = e["t"].get<double>();
    if (e["ev"] == "scene") ++scenes;
    if (e["ev"] == "error") ++errors;
    if (e["ev"] == "warning") ++warnings;
  }
  EXPECT_EQ(scenes, 2) << "the start scene and the scripted reload";
  EXPECT_EQ(errors, 2) << "the unknown message and the missing click target";
  EXPECT_EQ(warnings, 1) << "a screenshot needs the window runner";
  // The reload came after the 0.25 s wait.
  for (const Json& e : ev) {
    if (e["ev"] == "scene" && e["frame"] != 0) {
      // Events carry the time at which their frame ends. A frame is 1/60 s, so the reload read at
      // 0.75 s is stamped 0.75 + 0.016667 = 0.766667.
      EXPECT_NEAR(e["t"].get<double>(), 0.75 + 1.0 / 60, 1e-6);  // the frame that starts at 0.75 s
    }
  }

  Json end = Json::parse(slurp(dir / "end.json"));
  EXPECT_EQ(end["scene"], "Room");
  // 1.5 s is 90 whole frames, and the frame that reads the quit is still counted: 90 + 1 = 91.
  EXPECT_EQ(end["frame"], 91) << "quit is read at the start of the frame that starts at 1.5 s";
  bool sawCrate = false;
  for (const Json& o : end["objects"])
    if (o["path"] == "Crate") {
      // The loop checks nothing when no object has the path "Crate", so the flag makes a missing
      // crate fail the test.
      sawCrate = true;
      EXPECT_EQ(o["components"][0]["type"], "MeshFilter");
      EXPECT_EQ(o["components"][0]["fields"]["size"], Json::parse("[1.0,1.0,1.0]")) << "reloaded from the file";
    }
  EXPECT_TRUE(sawCrate);
  Json mid = Json::parse(slurp(dir / "mid.json"));
  // Counted like the end frame: the dump is read at 1.0 s, after 60 frames, and the frame that
  // reads it makes 61.
  EXPECT_EQ(mid["frame"], 61);
  for (const char* k : {"frame", "t", "gt", "scene", "timeScale", "objects", "statics", "prefs"}) EXPECT_TRUE(mid.contains(k)) << k;
}

// Neither run has a script, so the option alone must end it. At 60 frames a second, 0.5 s is
// exactly 30 frames, without the extra frame that a scripted quit adds.
TEST(Runner, EndsOnFramesOrSeconds) {
  fs::path dir = tmp("d");
  ASSERT_EQ(run("--scene Room --frames 12 --dump a.json", dir).status, 0);
  EXPECT_EQ(Json::parse(slurp(dir / "a.json"))["frame"], 12);
  ASSERT_EQ(run("--scene Room --seconds 0.5 --dump b.json", dir).status, 0);
  EXPECT_EQ(Json::parse(slurp(dir / "b.json"))["frame"], 30);
}

// Writes a set of faulty scripts and one faulty config, then runs the game once per case. Each run
// must exit with 2 and print a single complaint that names the option or the file and line.
TEST(Runner, BadInputGetsOneLineAndStatusTwo) {
  fs::path dir = tmp("e");
  fs::create_directories(dir);
  std::ofstream(dir / "bad.jsonl") << "{\"do\": \"key\", \"key\": \"G\"}\n{\"do\": \"jump\"}\n";
  std::ofstream(dir / "bad2.jsonl") << "{\"do\": \"axis\", \"axis\": \"Vertical\"}\n";
  // 1e400 is beyond the largest double, about 1.8e308. The number begins at column 27 of the
  // second line, the column the message must give; in over.json just below it begins at column 7.
  std::ofstream(dir / "over.jsonl") << "{\"do\": \"wait\", \"seconds\": 1}\n{\"do\": \"wait\", \"seconds\": 1e400}\n";
  std::ofstream(dir / "over.json") << "{\"a\": 1e400}";
  // A folder with a script's name: the path exists, so this must be told apart from a missing
  // script.
  fs::create_directories(dir / "folder.jsonl");
  // Numbers a script hands to physics and the camera: refused where they stand.
  const char* far[] = {
      R"({"do": "teleport", "position": [1e30, 1e30, 1e30]})",
      R"({"do": "teleport", "path": "Crate", "offset": [0, 100001, 0]})",
      R"({"do": "axis", "axis": "Vertical", "value": 1e39})",
      R"({"do": "axis", "axis": "Mouse X", "value": 1e308})",
      R"({"do": "axis", "axis": "Mouse Y", "value": -1001})",
      R"({"do": "call", "path": "Crate", "component": "BoxCollider", "op": "X", "arg": 4294967297})",
      R"({"do": "set", "path": "Crate", "component": "BoxCollider", "field": "size", "value": [1e30, 1, 1]})",
      R"({"do": "set", "path": "Crate", "component": "Rigidbody", "field": "mass", "value": 1e39})",
  };
  for (size_t i = 0; i < std::size(far); ++i) std::ofstream(dir / ("far" + std::to_string(i) + ".jsonl")) << "\n" << far[i] << "\n";
  struct Case {
    std::string args;
    std::string expect;
  };
  // The second text need only occur somewhere in the output. Some numbers are picked to look
  // harmless if cut to 32 bits: 4294967297 is 2^32 + 1 and would become 1, and the height
  // 4294967396 would become 100. /dev/zero never ends, so reading it whole would hang the run,
  // while /dev/full opens normally and fails on writing.
  const Case cases[] = {
      {"--frames abc", "--frames: expected a whole number"},
      {"--bogus", "--bogus: unknown option"},
      {"--scene", "--scene: needs a value"},
      {"--scene Nowhere --frames 1", "scene \"Nowhere\" does not exist"},
      {"--scene Room --script bad.jsonl", "bad.jsonl:2: unknown verb \"jump\""},
      {"--scene Room --script bad2.jsonl", "bad2.jsonl:1: \"axis\" needs \"value\""},
      {"--scene Room --script missing.jsonl", "missing.jsonl: cannot open script"},
      {"--scene Room --script over.jsonl", "over.jsonl:2: column 27: number overflow parsing '1e400'"},
      {"--scene Room --script folder.jsonl", "folder.jsonl: is a folder, not a file"},
      {"--scene Room --script /dev/zero", "/dev/zero: not a regular file"},
      {"--scene Room --config over.json", "over.json:1:7: number overflow parsing '1e400'"},
      {"--scene Room --script far0.jsonl", "far0.jsonl:2: \"position\": expected [x, y, z] (each within ±100000)"},
      {"--scene Room --script far1.jsonl", "far1.jsonl:2: \"offset\": expected [x, y, z] (each within ±100000)"},
      {"--scene Room --script far2.jsonl", "far2.jsonl:2: \"value\": expected number (within float range)"},
      {"--scene Room --script far3.jsonl", "far3.jsonl:2: \"value\": expected number (within float range)"},
      {"--scene Room --script far4.jsonl", "far4.jsonl:2: \"value\": expected a number from -1000 to 1000 for a mouse axis"},
      {"--scene Room --script far5.jsonl", "far5.jsonl:2: \"arg\": expected a number that fits an int"},
      {"--scene Room --script far6.jsonl", "far6.jsonl:2: \"value\": BoxCollider.size: expected a number from 0 to 10000"},
      {"--scene Room --script far7.jsonl", "far7.jsonl:2: \"value\": Rigidbody.mass: expected a number from 1e-06 to 1000000"},
      {"--scene Room --seconds nan", "--seconds: expected a number from 0 to 1e9, got 'nan'"},
      {"--scene Room --seconds inf", "--seconds: expected a number from 0 to 1e9, got 'inf'"},
      {"--scene Room --seconds 1e300", "--seconds: expected a number from 0 to 1e9"},
      {"--scene Room --size 100x100junk", "--size: expected WIDTHxHEIGHT, got '100x100junk'"},
      {"--scene Room --size 100x4294967396", "--size: expected WIDTHxHEIGHT"},
      {"--scene Room --frames 1 --dump /dev/full", "/dev/full: cannot write the dump (No space left on device)"},
      {"--scene Room --frames 1 --trace /dev/full", "/dev/full: cannot write the trace (No space left on device)"},
  };
  for (const Case& c : cases) {
    Result r = run(c.args, dir);
    // Status 2 also rules out a crash: a process killed by a signal comes back from run() as -1 or
    // as the shell's 128 plus the signal number.
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args << "\n" << r.out;
    // One line, and the usage after a bad option.
    std::istringstream text(r.out);
    int said = 0;
    // rfind with position 0 matches at the start of the line only, so it is a prefix test. Lines
    // that begin with "usage:" or two spaces are the help text and add 0; anything else adds 1.
    // For --bogus the complaint counts and the usage after it does not.
    for (std::string l; std::getline(text, l);) said += l.rfind("usage:", 0) != 0 && l.rfind("  ", 0) != 0;
    EXPECT_EQ(said, 1) << r.out;
  }
}

// What a start scene hands the engine systems and the files it names:
// refused before the game starts, with the file and the place.
TEST(Runner, BadSceneSettingsAndFilePathsStopTheStart) {
  // The broken scenes and meshes go into a copy, so the shared fixtures stay as they are for other
  // tests. The old copy is removed first because fs::copy without an overwrite option fails on
  // files that already exist, as when the test is repeated in one process.
  const fs::path assets = tmp("bad-assets");
  fs::remove_all(assets);
  fs::copy(fixtures(), assets, fs::copy_options::recursive);
  fs::create_directories(assets / "meshes/folder.obj");
  std::ofstream(assets / "meshes/bad.obj") << "v 1 2\n";
  std::ofstream(assets / "meshes/tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 0 1\nf 1 2 3\n";
  // Wraps a mesh path in a scene with one object and one component, which is why the expected
  // places all read /objects/0/components/0/fields/file.
  auto mesh = [](const std::string& file) {
    return R"({"objects": [{"name": "A", "components": [{"type": "MeshFilter", "fields": {"file": ")" + file + R"("}}]}]})";
  };
  // Puts a settings block into a scene without objects, so nothing but the block can be at fault.
  auto settings = [](const std::string& block) { return R"({"settings": )" + block + R"(, "objects": []})"; };
  struct Case {
    std::string scene;
    std::string expect;  // after "scenes/BadN.json: "; empty: starts
  };
  // Two cases expect success, gravity of -20 and the whole triangle; they show that the checks do
  // not refuse good values too. The large numbers differ in kind: -1e30 still fits a float but
  // breaks the limit of 1000, while 1e39 is past the float range of about 3.4e38.
  const Case cases[] = {
      {settings(R"({"physics": 5})"), "/settings/physics: expected an object"},
      {settings(R"({"physics": {"gravty": [0, -1, 0]}})"), "/settings/physics/gravty: unknown key (expected gravity)"},
      {settings(R"({"physics": {"gravity": [0, "down", 0]}})"), "/settings/physics/gravity: expected [x, y, z] (each within ±1000)"},
      {settings(R"({"physics": {"gravity": [0, -1e30, 0]}})"), "/settings/physics/gravity: expected [x, y, z] (each within ±1000)"},
      {settings(R"({"physics": {"gravity": [0, -20, 0]}})"), ""},
      {settings(R"({"navigation": 5})"), "/settings/navigation: expected an object of navigation settings"},
      {settings(R"({"navigation": {"agentRadius": "big"}})"), "/settings/navigation/agentRadius: expected a number from 0 to 10"},
      {settings(R"({"navigation": {"tileSize": 4294967297}})"), "/settings/navigation/tileSize: expected a whole number from 16 to 512"},
      {settings(R"({"navigation": {"bounds": {"min": [-1e39, 0, 0], "max": [1, 1, 1]}}})"), "/settings/navigation/bounds: expected"},
      {settings(R"({"render": 5})"), "/settings/render: expected an object"},
      {settings(R"({"render": {"fog": {"density": -1}}})"), "/settings/render/fog/density: expected a number >= 0"},
      {settings(R"({"render": {"fog": {"start": 1e39}}})"), "/settings/render/fog/start: expected a number"},
      {settings(R"({"render": {"sky": {"texture": "/etc/passwd"}}})"), "/settings/render/sky: texture: \"/etc/passwd\" is outside the asset folder"},
      {mesh("meshes/none.obj"), "/objects/0/components/0/fields/file: meshes/none.obj: cannot open file"},
      {mesh("../meshes/tri.obj"), "/objects/0/components/0/fields/file: \"../meshes/tri.obj\" is outside the asset folder"},
      {mesh("/etc/passwd"), "/objects/0/components/0/fields/file: \"/etc/passwd\" is outside the asset folder"},
      {mesh("meshes/folder.obj"), "/objects/0/components/0/fields/file: meshes/folder.obj: not a regular file"},
      {mesh("meshes/bad.obj"), "/objects/0/components/0/fields/file: meshes/bad.obj:1: expected 'v x y z'"},
      {mesh("meshes/tri.obj"), ""},
      {R"({"objects": [{"name": "A", "components": [{"type": "MeshFilter", "fields": {"shape": "sphre"}}]}]})",
       "/objects/0/components/0/fields/shape: expected one of \"box\", \"sphere\", \"cylinder\", \"capsule\", \"plane\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "ModelRenderer", "fields": {"file": "../models/walker.glb"}}]}]})",
       "/objects/0/components/0/fields/file: ../models/walker.glb: outside the asset folder"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Numbering gives each scene its own file, Bad0, Bad1 and so on, and the message must name
    // that very file.
    const std::string name = "Bad" + std::to_string(n++);
    std::ofstream(assets / "scenes" / (name + ".json")) << c.scene;
    // The run's working folder is separate from the asset copy, so nothing the game writes there
    // ends up among the assets.
    Result r = run("--scene " + name + " --frames 1", tmp("bad-scene"), assets.string());
    if (c.expect.empty()) {
      EXPECT_EQ(r.status, 0) << c.scene << "\n" << r.out;
      // A good scene must start in silence. run() joins the error stream to the output, so a
      // warning on either one would show here.
      EXPECT_EQ(r.out, "") << c.scene;
      continue;
    }
    EXPECT_EQ(r.status, 2) << c.scene << "\n" << r.out;
    EXPECT_NE(r.out.find("scenes/" + name + ".json: " + c.expect), std::string::npos) << c.scene << "\n" << r.out;
    // One newline in all: unlike a bad option, a bad scene is not followed by the usage text.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
  // A level started directly makes the sound bank first: one it cannot read stops the start.
  std::ofstream(assets / "templates/AUDCLIPS.json") << R"({"format": "zirna-template/1", "object": {)";
  // Room itself is intact, so the refusal has to come from the template, whose JSON breaks off in
  // the middle. It is spoiled after the loop because the cases above that must start would
  // otherwise fail as well.
  Result r = run("--scene Room --frames 1", tmp("bad-scene"), assets.string());
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("templates/AUDCLIPS.json:1:"), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

}  // namespace

namespace {

// The game's own test room, played headless as the README says: walk
// forward and to the side, look around, and see it in the trace and the dump.
TEST(Runner, TestRoomWalkShowsInTraceAndDump) {
  // Uses the game's own assets instead of the fixtures and writes its script on the spot, so the
  // times below can be read next to the checks.
  fs::path dir = tmp("room");
  fs::create_directories(dir);
  // An axis keeps its value until it is set again, so Mouse X has to be put back to 0 at 1.7 s to
  // end the turn. The walk is never stopped and lasts from 0.5 s to the quit at 2.5 s.
  std::ofstream(dir / "walk.jsonl") << R"({"do": "axis", "axis": "Vertical", "value": 1, "at": 0.5})" "\n"
                                    << R"({"do": "axis", "axis": "Horizontal", "value": 0.5})" "\n"
                                    << R"({"do": "axis", "axis": "Mouse X", "value": 2, "at": 1.5})" "\n"
                                    << R"({"do": "axis", "axis": "Mouse X", "value": 0, "at": 1.7})" "\n"
                                    << R"({"do": "quit", "at": 2.5})" "\n";
  Result r = run("--scene TestRoom --script walk.jsonl --trace trace.jsonl --dump end.json", dir, ZIRNA_ASSET_DIR);
  ASSERT_EQ(r.status, 0) << r.out;

  int steps = 0;
  for (const Json& e : lines(dir / "trace.jsonl")) {
    EXPECT_NE(e["ev"], "error") << e.dump();
    if (e["ev"] == "audio" && e["op"] == "oneshot") ++steps;
  }
  // 2 s of walking at a step every 0.6 s gives 3.3, so three whole steps are the least to expect.
  EXPECT_GE(steps, 3) << "footsteps every 0.6 s over 2 s of walking";
  Json end = Json::parse(slurp(dir / "end.json"));
  bool found = false;
  for (const Json& o : end["objects"]) {
    // The player is found by tag, not by path, so the check does not depend on the object's name
    // or place in the scene.
    if (o["tag"] != "Player") continue;
    found = true;
    const Json& pos = o["position"];
    // Started at (0, 1.15, -4), walked forwards and to the right, then turned.
    EXPECT_GT(pos[2].get<double>(), -2.5) << pos.dump();
    EXPECT_GT(pos[0].get<double>(), 0.3) << pos.dump();
    // Element 1 of the rotation is the turn about the vertical axis, in degrees.
    EXPECT_GT(o["rotation"][1].get<double>(), 1.0) << "the look drag turned the body";
  }
  // Without a tagged player the loop would skip all its position checks and the test would pass
  // having seen nothing.
  EXPECT_TRUE(found);
}

}  // namespace

namespace {

// tests/e2e/test-room-fall.jsonl: look at the key and read its name on the
// caption line, then walk into the broken step's pit; the fall kills and
// the game goes back to the menu 3 s later.
TEST(Runner, TestRoomLookThenFallThroughTheBrokenStep) {
  fs::path dir = tmp("fall");
  fs::create_directories(dir);
  Result r = run("--scene TestRoom --script '" ZIRNA_TEST_DIR "/e2e/test-room-fall.jsonl' --trace trace.jsonl", dir,
                 ZIRNA_ASSET_DIR);
  ASSERT_EQ(r.status, 0) << r.out;

  bool caption = false, button = false, scream = false;
  // -1 stands for "not seen". The ASSERTs below stop on it, so the difference is never taken from
  // a time that was not found.
  double deadAt = -1, menuAt = -1;
  for (const Json& e : lines(dir / "trace.jsonl")) {
    const std::string ev = e["ev"];
    if (ev == "text" && e["object"] == "Canvas/Caption" && e["value"] == "Key") caption = true;
    if (ev == "active" && e["object"] == "Canvas/Open" && e["value"] == true) button = true;
    if (ev == "anim" && e["op"] == "trigger" && e["name"] == "dead") deadAt = e["gt"].get<double>();
    if (ev == "audio" && e["source"] == "SFX" && e["clip"] == "scream.ogg") scream = true;
    // The run starts in TestRoom, so a "Menu" scene event can only be the return after the death.
    if (ev == "scene" && e["name"] == "Menu") menuAt = e["gt"].get<double>();
    if (ev == "error") ADD_FAILURE() << e["msg"].get<std::string>();
  }
  EXPECT_TRUE(caption) << "the item's name on the caption line";
  EXPECT_TRUE(button) << "the interact button shown";
  EXPECT_TRUE(scream);
  ASSERT_GT(deadAt, 0) << "the fall was noticed";
  ASSERT_GT(menuAt, 0) << "the menu was loaded";
  // Measured in game time; the tolerance of 0.05 s is three frames at 60 a second.
  EXPECT_NEAR(menuAt - deadAt, 3.0, 0.05);
}

}  // namespace

namespace {

// tests/e2e/test-room-plank-and-jail.jsonl, with the on-screen button and
// the interact key: the hammer from the crate, a plank knocked off the
// barricade and picked up, set into the broken step and walked over; the
// jail door asks for a key, the key from the table unlocks it, it opens
// and the player walks into the cell.
TEST(Runner, TestRoomPlankStepAndJailDoor) {
  // The script plays the whole way in one run. The trace shows that each step happened,
  // on-the-step.json shows the player halfway, and end.json shows where he ended up.
  fs::path dir = tmp("plank-jail");
  fs::create_directories(dir);
  Result r = run("--scene TestRoom --script '" ZIRNA_TEST_DIR
                 "/e2e/test-room-plank-and-jail.jsonl' --trace trace.jsonl --dump end.json",
                 dir, ZIRNA_ASSET_DIR);
  ASSERT_EQ(r.status, 0) << r.out;

  std::vector<std::string> captions;
  bool previewHidden = false, dropHidden = false, died = false;
  // A count and not a flag, so that a door triggered to open twice fails as well.
  int opened = 0;
  for (const Json& e : lines(dir / "trace.jsonl")) {
    const std::string ev = e["ev"];
    if (ev == "error") ADD_FAILURE() << e["msg"];
    // An empty value is the caption being cleared, so just the texts that were shown are kept.
    if (ev == "text" && e["object"] == "Canvas/Caption" && e["value"] != "") captions.push_back(e["value"]);
    if (ev == "active" && e["object"] == "BrokenStep/StepFrame/PlankPreview" && e["value"] == false) previewHidden = true;
    if (ev == "active" && e["object"] == "Canvas/Drop" && e["value"] == false) dropHidden = true;
    if (ev == "anim" && e["op"] == "trigger" && e["name"] == "dead") died = true;
    if (ev == "anim" && e["op"] == "trigger" && e["object"] == "Cell/Hinge" && e["name"] == "open") ++opened;
  }
  auto shown = [&](const char* text) { return std::find(captions.begin(), captions.end(), text) != captions.end(); };
  EXPECT_TRUE(shown("Hammer") && shown("Key")) << "the items' names";
  EXPECT_TRUE(shown("I need a Jail Key"));
  EXPECT_TRUE(shown("Unlocked"));
  EXPECT_TRUE(previewHidden && dropHidden) << "the plank left the hand for the step";
  EXPECT_FALSE(died) << "the plank holds";
  EXPECT_EQ(opened, 1);

  Json step = Json::parse(slurp(dir / "on-the-step.json"));
  const Json* player = objectAt(step, "Player");
  ASSERT_NE(player, nullptr);
  EXPECT_GT((*player)["position"][2].get<double>(), 4.3) << "over the pit";
  // The player starts the room at a height of 1.15, so a height above 1.0 over the pit means that
  // he has not dropped into it.
  EXPECT_GT((*player)["position"][1].get<double>(), 1.0) << "standing on the plank";
  EXPECT_EQ((*fieldsOf(*player, "Player"))["setWoodPlank"], true);
  // The trigger for the fall has to be gone once the plank lies in the step, or walking over it
  // would still kill.
  EXPECT_EQ(objectAt(step, "FallTrig"), nullptr);
  // The path shows that the plank is now a child of the step's frame and no longer in the hand or
  // on the barricade.
  const Json* plank = objectAt(step, "BrokenStep/StepFrame/doorPlank");
  ASSERT_NE(plank, nullptr);
  EXPECT_EQ((*plank)["tag"], "Untagged");

  Json end = Json::parse(slurp(dir / "end.json"));
  EXPECT_EQ((*fieldsOf(*objectAt(end, "Canvas"), "UI"))["JdoorLocked"], false);
  EXPECT_LT((*objectAt(end, "Player"))["position"][2].get<double>(), -3.9) << "inside the cell";
}

}  // namespace

namespace {

// Returns the whole component, where fieldsOf() returns just its fields: "enabled" and "drawColor"
// stand beside "fields", not inside it. The pointer leads into `obj`, so the dump has to outlive
// it. Null when there is no such type.
const Json* componentOf(const Json& obj, const std::string& type) {
  for (const Json& c : obj["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

// What a tester reaches from the script: shared statics set by name, one
// component switched off and on again, and an image's colour as drawn
// while it fades. A wrong name or value is an error event; the run goes on.
TEST(Runner, TesterVerbsSetStaticsSwitchComponentsAndShowTheDrawnColour) {
  // Mixes good commands with three wrong ones in a single script: an unknown static, a value of
  // the wrong kind and a component the player does not have. The dump in the middle is taken while
  // the controller is off, the one at the end after it is back on.
  fs::path dir = tmp("tester");
  fs::create_directories(dir);
  std::ofstream(dir / "t.jsonl")
      << R"({"do": "set_static", "name": "One.nightTime", "value": false})" "\n"
      << R"({"do": "set_static", "name": "Krothable.krothabke", "value": true})" "\n"
      << R"({"do": "set_static", "name": "Nobody.field", "value": true})" "\n"
      << R"({"do": "set_static", "name": "TouchZone.inZone", "value": "yes"})" "\n"
      << R"({"do": "disable", "path": "Player", "component": "FirstPersonController", "at": 0.5})" "\n"
      << R"({"do": "axis", "axis": "Vertical", "value": 1})" "\n"
      << R"({"do": "key", "key": "V"})" "\n"
      << R"({"do": "wait", "seconds": 0.75})" "\n"
      << R"({"do": "dump", "file": "off.json"})" "\n"
      << R"({"do": "enable", "path": "Player", "component": "FirstPersonController"})" "\n"
      << R"({"do": "disable", "path": "Player", "component": "Nothing"})" "\n"
      << R"({"do": "wait", "seconds": 0.5})" "\n"
      << R"({"do": "quit"})" "\n";
  Result r = run("--scene TestRoom --script t.jsonl --trace trace.jsonl --dump end.json", dir, ZIRNA_ASSET_DIR);
  // Status 0 despite the wrong commands: they come up as error events while the game plays,
  // whereas a malformed script is refused at the start with status 2.
  ASSERT_EQ(r.status, 0) << r.out;

  std::vector<std::string> errors;
  for (const Json& e : lines(dir / "trace.jsonl"))
    if (e["ev"] == "error") errors.push_back(e["msg"].get<std::string>());
  auto said = [&](const std::string& what) {
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(what) != std::string::npos; });
  };
  EXPECT_TRUE(said("no shared static \"Nobody.field\"")) << ::testing::PrintToString(errors);
  EXPECT_TRUE(said("TouchZone.inZone: ")) << ::testing::PrintToString(errors);
  EXPECT_TRUE(said("has no component Nothing")) << ::testing::PrintToString(errors);
  // The exact count shows that the good commands raised no error of their own.
  EXPECT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);

  const Json off = readJson(dir / "off.json"), end = readJson(dir / "end.json");
  EXPECT_EQ(off["statics"]["One.nightTime"], false);
  EXPECT_EQ(off["statics"]["Krothable.krothabke"], true);
  EXPECT_EQ(off["statics"]["TouchZone.inZone"], false) << "a value of the wrong kind changes nothing";
  const Json* pOff = objectAt(off, "Player");
  const Json* pEnd = objectAt(end, "Player");
  ASSERT_TRUE(pOff && pEnd);
  EXPECT_EQ((*componentOf(*pOff, "FirstPersonController"))["enabled"], false);
  EXPECT_EQ((*componentOf(*pEnd, "FirstPersonController"))["enabled"], true);
  // The forward axis was set while the controller was off and is still held, so enabling it is
  // enough to set him walking. Measuring from the first dump leaves out whatever happened before.
  EXPECT_GT((*pEnd)["position"][2].get<double>() - (*pOff)["position"][2].get<double>(), 0.5)
      << "walks again once enabled";

  // The red flash 0.75 s into its 1.5 s fade: the base colour is opaque, the drawn one half gone.
  const Json* blood = objectAt(off, "Canvas/Blood");
  ASSERT_TRUE(blood);
  const Json& image = *componentOf(*blood, "Image");
  // The stored colour keeps its alpha of 1.0 during the fade, and the fade shows in drawColor
  // alone: 1 - 0.75 / 1.5 = 0.5. The red channel must be equal in both, as the fade works on the
  // alpha.
  EXPECT_EQ(image["fields"]["color"][3], 1.0);
  EXPECT_NEAR(image["drawColor"][3].get<double>(), 0.5, 0.05) << image.dump();
  EXPECT_NEAR(image["drawColor"][0].get<double>(), image["fields"]["color"][0].get<double>(), 1e-6);
}

// --lang takes a language's name or its code (with or without a region).
TEST(Runner, LanguageByNameOrCode) {
  struct Case {
    const char* arg;
    const char* language;  // empty: refused
  };
  // Besides plain codes there is one with a region, one in capitals and two full names, all of
  // which must end up as the full name. "xx" is the one that must be refused.
  const Case cases[] = {{"es", "Spanish"}, {"pt", "Portuguese"}, {"ru", "Russian"}, {"ko", "Korean"},
                        {"en", "English"}, {"pt_BR", "Portuguese"}, {"ES", "Spanish"}, {"Spanish", "Spanish"},
                        {"French", "French"}, {"xx", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    zirna::RunOptions o;
    // parse() takes char* arguments like main(), so the texts sit in strings of their own, whose
    // data() is writable and ends in a zero.
    std::string a0 = "zirna", a1 = "--lang", a2 = c.arg, err;
    char* argv[] = {a0.data(), a1.data(), a2.data()};
    const bool ok = o.parse(3, argv, err);
    // Tests the first character: an empty language marks a case that has to be refused.
    if (*c.language) {
      EXPECT_TRUE(ok) << err;
      EXPECT_EQ(o.lang, c.language);
    } else {
      EXPECT_FALSE(ok);
      // A prefix test again, so the message may go on after the quoted code.
      EXPECT_EQ(err.rfind("zirna: --lang: unknown language code 'xx'", 0), 0u) << err;
    }
  }
}

}  // namespace

namespace {

// tests/e2e/house-fall.jsonl on the house: after the cut-scene and
// nightfall the player is put on the stair landing and walks straight on
// into the broken step; he falls to the cellar, dies, and the menu follows.
TEST(Runner, HouseWalkIntoTheBrokenStepAndFallToDeath) {
  // The same death and return as in the test room, here in the full house, where the cut-scene and
  // nightfall come first and the times are therefore much later.
  fs::path dir = tmp("house-fall");
  fs::create_directories(dir);
  Result r = run("--scene 1 --script '" ZIRNA_TEST_DIR "/e2e/house-fall.jsonl' --trace trace.jsonl", dir,
                 ZIRNA_ASSET_DIR);
  ASSERT_EQ(r.status, 0) << r.out;
  double deadAt = -1, menuAt = -1;
  for (const Json& e : lines(dir / "trace.jsonl")) {
    const std::string ev = e["ev"];
    // Keeps the first death trigger, so a later one could not move the start of the 3 s wait.
    if (ev == "anim" && e["op"] == "trigger" && e["name"] == "dead" && deadAt < 0) deadAt = e["gt"].get<double>();
    if (ev == "scene" && e["name"] == "Menu") menuAt = e["gt"].get<double>();
    if (ev == "error") ADD_FAILURE() << e["msg"].get<std::string>();
  }
  // Also fails on the -1 of a death that never came. The bound of 21 s rejects a death during the
  // opening, before the player is put on the landing.
  ASSERT_GT(deadAt, 21.0) << "the fall was noticed";
  ASSERT_GT(menuAt, 0) << "the menu was loaded";
  EXPECT_NEAR(menuAt - deadAt, 3.0, 0.05);
}

}  // namespace
