// The player's options over the settings store: the defaults, what a bad
// stored value reads as and says, writing and resetting, and the values
// still there when the store is opened again.
#include "options/GameOptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderSystem.h"
#include "support/TestWorld.h"

using namespace zirna;

namespace {

namespace fs = std::filesystem;
using Id = GameOptions::Id;

// Gives a path with nothing at it, removing whatever an earlier use of the same name left. The
// process id keeps test processes running side by side out of each other's stores. The directory
// itself is not created here.
fs::path scratch(const std::string& name) {
  fs::path p = fs::path(::testing::TempDir()) / ("options-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(p);
  return p;
}

// A world with a settings store in `dir` and its options, as a run of the game has them.
struct OptionsRun {
  // The store is provided, and sound and rendering are added if asked for, before the options.
  // Tests read the stored volumes and the shadow switch right after construction, with no frame
  // run, so this order matters.
  explicit OptionsRun(const fs::path& dir, bool withAudio = false, bool withRender = false)
      : prefs(dir, [this](const std::string& line) { w.errors.push_back(line); }) {
    w->provide<PrefsStore>(&prefs);
    if (withAudio) audio = static_cast<AudioSystem*>(&w->addSystem(std::make_unique<AudioSystem>(*w, AudioBackendKind::Recording)));
    if (withRender) render = static_cast<RenderSystem*>(&w->addSystem(std::make_unique<RenderSystem>(*w)));
    options = static_cast<GameOptions*>(&w->addSystem(std::make_unique<GameOptions>(*w)));
  }
  // Declared before prefs because members are built in declaration order, and the store's callback
  // writes into w.errors.
  test::TestWorld w;
  PrefsStore prefs;
  // These three point at systems the world owns. audio and render stay null unless the constructor
  // was asked for them.
  AudioSystem* audio = nullptr;
  RenderSystem* render = nullptr;
  GameOptions* options = nullptr;
};

}  // namespace

TEST(GameOptions, NothingStoredReadsAsTheDefaultsThatPlayTheGameAsItIs) {
  OptionsRun run(scratch("defaults"));
  const GameOptions& o = *run.options;
  EXPECT_EQ(&GameOptions::of(*run.w), &o);
  EXPECT_FLOAT_EQ(o.lookSpeed(), 15.0f);
  // value and stored answer different questions: lookSpeed() reads 15 here, yet stored() is false,
  // which lets a caller tell a chosen 15 from no choice.
  EXPECT_FALSE(o.stored(GameOptions::LookSpeed)) << "the player's own look speed holds";
  EXPECT_FALSE(o.invertLook());
  EXPECT_FLOAT_EQ(o.pointerSensitivity(), 1.0f);
  EXPECT_FLOAT_EQ(o.volMaster(), 1.0f);
  EXPECT_FLOAT_EQ(o.volMusic(), 1.0f);
  EXPECT_FLOAT_EQ(o.volEffects(), 1.0f);
  EXPECT_FALSE(o.soundCaptions());
  EXPECT_EQ(o.captionSize(), 1);
  EXPECT_FLOAT_EQ(o.captionOpacity(), 0.88f);
  EXPECT_FALSE(o.reduceFlashes());
  EXPECT_FLOAT_EQ(o.screamCap(), 1.0f);
  EXPECT_FALSE(o.holdCrouch());
  EXPECT_TRUE(run.prefs.all().empty()) << "reading writes nothing";
  EXPECT_TRUE(run.w.errors.empty());

  // A world without options installed reads the same defaults.
  test::TestWorld bare;
  // of() can be read from in any world, while find() gives null when no options are installed, so
  // find() is the one that tells whether they are there.
  EXPECT_FLOAT_EQ(GameOptions::of(*bare).captionOpacity(), 0.88f);
  EXPECT_EQ(GameOptions::find(*bare), nullptr);
}

// Each bad value reads as the default with one line naming the key and the
// value; reading the store again at the next scene does not repeat it.
TEST(GameOptions, ABadStoredValueReadsAsTheDefaultWithOneLineNamingKeyAndValue) {
  // said is looked for inside the reported line, so a row may give only the start of the message
  // and leave out the tail with the default.
  struct Case {
    const char* key;
    std::function<void(PrefsStore&)> write;
    Id id;
    const char* said;
  };
  // The rows cover values out of range, values of the wrong type and NaN. The type counts even
  // when the number would fit: volEffects as the int 1 lies within 0..1 but is refused for not
  // being a float, and holdCrouch as the float 1 for not being an int.
  const Case cases[] = {
      {"invertLook", [](PrefsStore& s) { s.setInt("invertLook", 2); }, GameOptions::InvertLook,
       "\"invertLook\" holds the int 2, not 0 or 1; it reads as 0"},
      {"invertLook", [](PrefsStore& s) { s.setString("invertLook", "yes"); }, GameOptions::InvertLook,
       "\"invertLook\" holds the text \"yes\", not 0 or 1"},
      {"holdCrouch", [](PrefsStore& s) { s.setFloat("holdCrouch", 1.0f); }, GameOptions::HoldCrouch,
       "\"holdCrouch\" holds the float 1, not 0 or 1"},
      {"captionSize", [](PrefsStore& s) { s.setInt("captionSize", -1); }, GameOptions::CaptionSize,
       "\"captionSize\" holds the int -1, not an int 0..2; it reads as 1"},
      {"pointerSensitivity", [](PrefsStore& s) { s.setFloat("pointerSensitivity", 0.05f); },
       GameOptions::PointerSensitivity, "\"pointerSensitivity\" holds the float 0.05, not a float 0.1..5"},
      {"volMusic", [](PrefsStore& s) { s.setFloat("volMusic", 1.5f); }, GameOptions::VolMusic,
       "\"volMusic\" holds the float 1.5, not a float 0..1; it reads as 1"},
      {"volEffects", [](PrefsStore& s) { s.setInt("volEffects", 1); }, GameOptions::VolEffects,
       "\"volEffects\" holds the int 1, not a float 0..1"},
      {"captionOpacity", [](PrefsStore& s) { s.setFloat("captionOpacity", std::nanf("")); },
       GameOptions::CaptionOpacity, "\"captionOpacity\" holds the float NaN"},
      {"rSpeed", [](PrefsStore& s) { s.setString("rSpeed", "fast"); }, GameOptions::LookSpeed,
       "\"rSpeed\" holds the text \"fast\", not a float 1..60; it reads as 15"},
      {"rSpeed", [](PrefsStore& s) { s.setFloat("rSpeed", -3.0f); }, GameOptions::LookSpeed,
       "\"rSpeed\" holds the float -3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const fs::path dir = scratch("bad");
    {
      // The inner scope closes this store before OptionsRun opens the same directory, so the bad
      // value is really read back from disk.
      PrefsStore store(dir);
      c.write(store);
      // A setting that is no option, to show that a bad neighbour does not disturb it.
      store.setInt("coin", 40);
    }
    OptionsRun run(dir);
    const GameOptions& o = *run.options;
    EXPECT_FLOAT_EQ(o.value(c.id), GameOptions::definition(c.id).def);
    EXPECT_FALSE(o.stored(c.id));
    // Exactly one line also means that the other options, which have nothing stored, report
    // nothing.
    ASSERT_EQ(run.w.errors.size(), 1u);
    EXPECT_NE(run.w.errors[0].find(std::string("options: ") + c.said), std::string::npos) << run.w.errors[0];
    // Makes the options read the store again with the bad value still in it; the count must stay
    // at one.
    run.options->sceneLoaded({});
    EXPECT_EQ(run.w.errors.size(), 1u) << "said once";
    EXPECT_TRUE(run.prefs.hasKey(c.key)) << "the bad value stays until the option is set";
    EXPECT_EQ(run.prefs.getInt("coin"), 40);
  }
}

TEST(GameOptions, ASetIsStoredWithItsTypeHeldInRangeAndSurvivesAReopen) {
  const fs::path dir = scratch("set");
  {
    OptionsRun run(dir);
    GameOptions& o = *run.options;
    // The revision goes up by one for a set that changes a value and stays put for one that does
    // not, so a reader can compare numbers to learn whether anything changed.
    const uint32_t r0 = o.revision();
    o.set(GameOptions::InvertLook, 1.0f);
    EXPECT_EQ(o.revision(), r0 + 1);
    o.set(GameOptions::InvertLook, 1.0f);
    EXPECT_EQ(o.revision(), r0 + 1) << "no change, no news";
    o.set(GameOptions::PointerSensitivity, 9.0f);  // held to the top of its range
    // Rounded to the nearest level, not cut off: 1.6 becomes 2, where dropping the fraction would
    // give 1.
    o.set(GameOptions::CaptionSize, 1.6f);         // a level is whole
    o.set(GameOptions::VolMusic, 0.25f);
    o.set(GameOptions::LookSpeed, 22.5f);
    // The value already reads as 0, but the set still writes it: the getInt below finds 0 and not
    // its fallback of -1.
    o.set(GameOptions::ReduceFlashes, std::nanf(""));  // nonsense sets the default
    EXPECT_FLOAT_EQ(o.pointerSensitivity(), 5.0f);
    EXPECT_EQ(o.captionSize(), 2);
    // The fallback of -1 is outside what these options can hold, so a missing key cannot pass for
    // a stored value.
    EXPECT_EQ(run.prefs.getInt("invertLook", -1), 1) << "a switch is an int";
    EXPECT_EQ(run.prefs.getInt("captionSize", -1), 2);
    EXPECT_FLOAT_EQ(run.prefs.getFloat("rSpeed", -1.0f), 22.5f) << "the look speed stays a float";
    EXPECT_EQ(run.prefs.getInt("reduceFlashes", -1), 0);
    EXPECT_TRUE(run.w.errors.empty());
  }
  // The first run's scope has ended, so these values can only come from the store on disk.
  OptionsRun again(dir);
  const GameOptions& o = *again.options;
  EXPECT_TRUE(o.invertLook());
  EXPECT_FLOAT_EQ(o.pointerSensitivity(), 5.0f);
  EXPECT_EQ(o.captionSize(), 2);
  EXPECT_FLOAT_EQ(o.volMusic(), 0.25f);
  EXPECT_FLOAT_EQ(o.lookSpeed(), 22.5f);
  EXPECT_TRUE(o.stored(GameOptions::LookSpeed));
  EXPECT_TRUE(again.w.errors.empty());
}

TEST(GameOptions, ResetPutsEveryOptionBackAndLeavesTheOtherSettings) {
  const fs::path dir = scratch("reset");
  {
    OptionsRun run(dir);
    run.prefs.setInt("coin", 7);
    run.prefs.setString("gdpr", "1");
    // The top of the range differs from the default for a switch that is off by default, but not
    // for volMusic, where both are 1. That is why the loop after the reset checks that the key is
    // gone as well as the value.
    for (int i = 0; i < GameOptions::kCount; ++i) {
      const auto id = static_cast<Id>(i);
      run.options->set(id, GameOptions::definition(id).max);
    }
    const uint32_t before = run.options->revision();
    run.options->reset();
    // Only a rise is asked for, not a number of steps, as the reset changes several options in one
    // call.
    EXPECT_GT(run.options->revision(), before);
    for (int i = 0; i < GameOptions::kCount; ++i) {
      const auto id = static_cast<Id>(i);
      EXPECT_FLOAT_EQ(run.options->value(id), GameOptions::definition(id).def) << GameOptions::definition(id).key;
      EXPECT_FALSE(run.prefs.hasKey(GameOptions::definition(id).key)) << GameOptions::definition(id).key;
    }
  }
  // Opened again to show that the removed keys are gone from disk too, and that coin and gdpr
  // outlived the reset.
  OptionsRun again(dir);
  EXPECT_FALSE(again.options->stored(GameOptions::LookSpeed));
  EXPECT_FALSE(again.options->invertLook());
  EXPECT_EQ(again.prefs.getInt("coin"), 7);
  EXPECT_EQ(again.prefs.getString("gdpr"), "1");
}

// A value written behind the options' back (a script, an older build) is
// read when the next scene loads.
TEST(GameOptions, TheStoreIsReadAgainWhenASceneLoads) {
  OptionsRun run(scratch("reload"));
  const uint32_t r0 = run.options->revision();
  // Written straight to the store, so the options are not told. They keep answering from what they
  // last read until sceneLoaded.
  run.prefs.setInt("holdCrouch", 1);
  EXPECT_FALSE(run.options->holdCrouch());
  run.options->sceneLoaded({});
  EXPECT_TRUE(run.options->holdCrouch());
  EXPECT_EQ(run.options->revision(), r0 + 1);
  // A second read that finds the same values must not raise the revision.
  run.options->sceneLoaded({});
  EXPECT_EQ(run.options->revision(), r0 + 1) << "nothing new";
}

TEST(GameOptions, VolumesGoToTheSoundAtOnceAndFromTheStoreAtStart) {
  const fs::path dir = scratch("volumes");
  {
    PrefsStore store(dir);
    store.setFloat("volMaster", 0.5f);
    store.setFloat("volMusic", 0.5f);
  }
  OptionsRun run(dir, true);
  // gain(true) is for music and gain(false) for the rest, each multiplied by the master volume:
  // 0.5 * 0.5 = 0.25 for music, and 0.5 * 1 = 0.5 for effects, which have nothing stored.
  EXPECT_FLOAT_EQ(run.audio->gain(true), 0.25f);
  EXPECT_FLOAT_EQ(run.audio->gain(false), 0.5f);
  run.options->set(GameOptions::VolEffects, 0.2f);
  // Master 0.5 times effects 0.2, in force right after the set with no frame or scene load
  // between.
  EXPECT_FLOAT_EQ(run.audio->gain(false), 0.1f);
  run.options->reset();
  EXPECT_FLOAT_EQ(run.audio->gain(true), 1.0f);
  EXPECT_FLOAT_EQ(run.audio->gain(false), 1.0f);
}

// Lamp shadows off takes the point lights' shadows away at once and after
// every scene load (each scene sets its own look first); on again, the
// scene's own choice is back, and a scene without them stays without.
TEST(GameOptions, LampShadowsOffHoldsOverTheScenesLook) {
  const fs::path dir = scratch("shadows");
  {
    PrefsStore store(dir);
    store.setInt("lampShadows", 0);
  }
  OptionsRun run(dir, false, true);
  // An empty scene block says nothing about shadows, and the scene then has them; the other block
  // turns them off by name.
  const nlohmann::ordered_json lit = nlohmann::ordered_json::object();
  const nlohmann::ordered_json unlit = nlohmann::ordered_json::parse(R"({"render": {"pointShadows": false}})");
  EXPECT_FALSE(run.render->pointShadows()) << "from the store at start";
  for (int load = 0; load < 2; ++load) {
    // Rendering takes the scene's look first and the options then lay theirs over it. In the other
    // order the scene's look would be the last word and the shadows would come back. The second
    // round shows that the option holds for later loads too.
    run.render->sceneLoaded(lit);
    run.options->sceneLoaded({});
    EXPECT_FALSE(run.render->pointShadows()) << "after scene load " << load;
  }
  // No scene is loaded in between, so the scene's own choice must have been remembered while the
  // option held it down.
  run.options->set(GameOptions::LampShadows, 1);
  EXPECT_TRUE(run.render->pointShadows()) << "the scene has them";
  run.render->sceneLoaded(unlit);
  run.options->sceneLoaded({});
  EXPECT_FALSE(run.render->pointShadows()) << "the scene has none";
  run.options->reset();
  // The reset turns the option back on, but shadows need both the option and the scene, and this
  // scene has them off.
  EXPECT_FALSE(run.render->pointShadows());
  EXPECT_TRUE(run.options->lampShadows()) << "on by default";
  EXPECT_TRUE(run.w.errors.empty());
}
