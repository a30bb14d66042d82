// Sound captions on the in-game screen: which sounds are told, from which
// side of the view, how strong and for how long; both caption lines in the
// player's text size and plate opacity; the gentle flashes.
#include <gtest/gtest.h>

#include <cmath>

#include "interaction/InteractRig.h"
#include "interaction/SoundCaptionText.h"
#include "interaction/SoundCaptions.h"
#include "options/GameOptions.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace zirna::test {
namespace {

// The in-game screen with the given stored options, after its first frame.
struct CaptionRig : InteractRig {
  // The options are stored once the base has built prefs, and before the first frame run here. A
  // list given by a test replaces the default one, so sound captions are then on only if it names
  // them.
  explicit CaptionRig(const std::vector<std::pair<const char*, float>>& options = {{"soundCaptions", 1}},
                      const std::string& language = "English")
      : InteractRig(language) {
    for (const auto& [key, v] : options) {
      // These two hold fractions, which the cast to int would cut: 0.88 would be stored as 0. The
      // other options are whole choices, so 1.0f becomes 1.
      if (std::string(key) == "captionOpacity" || std::string(key) == "screamCap")
        prefs->setFloat(key, v);
      else
        prefs->setInt(key, static_cast<int>(v));
    }
    // Cleared before the frame, so captionEvents() counts from the first frame on.
    trace.events.clear();
    frames(1);
    captions = world->findFirst<SoundCaptions>();
    line = captions->line.get();
  }
  // A spatial source `ahead` units along the view and `right` units to its
  // right of the camera, at the camera's height.
  AudioSource* soundAt(float ahead, float right, const char* caption = "") {
    const Transform& cam = camera->transform();
    GameObject* o = world->createObject("Noise");
    // Negative values mean behind and left: soundAt(-4, 1) is four units behind and one to the
    // right, about 4.12 from the camera.
    o->transform().setPosition(cam.position() + cam.forward() * ahead + cam.right() * right);
    AudioSource* s = o->addComponent<AudioSource>();
    s->spatial = true;
    s->caption = caption;
    return s;
  }
  AudioClipRef clip(const char* name) { return world->system<AudioSystem>()->clip(name); }
  // Counts since the trace was last cleared. An event stands for a change of the line, not for
  // each sound played.
  int captionEvents() const {
    return static_cast<int>(std::count_if(trace.events.begin(), trace.events.end(),
                                          [](const Recorded& e) { return e.ev == "sound_caption"; }));
  }
  SoundCaptions* captions = nullptr;
  Text* line = nullptr;
};

TEST(SoundCaptions, SayWhatIsHeardAndFromWhichSideOfTheView) {
  struct Case {
    float ahead, right;
    const char* caption;  // the source's own
    const char* clip;
    const char* line;     // "" when nothing is told
  };
  // Where both offsets are set, the larger one names the side: {1, -6} is one ahead but six to the
  // left, so "left", and {-4, 1} is "behind".
  const Case cases[] = {
      {5, 0, "", "door_open", "A door opens (ahead)"},
      {-4, 1, "", "door_close", "A door closes (behind)"},
      {1, -6, "", "bell1", "A bell rings (left)"},
      {0.5f, 3, "", "break_floor", "The floor gives way (right)"},
      {-2, 0, "steps", "step1", "Footsteps (behind)"},
      {2, 0, "drawer", "door_open", "A drawer slides (ahead)"},  // the source's name wins over its clip's
      {-3, 0, "", "step1", ""},                                   // the player's own steps are not told
      {-3, 0, "", "pickup", ""},
      {-20, 0, "", "door_open", ""},                              // out of range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip + std::string(" ") + c.line);
    CaptionRig rig;
    // The story's line may already hold text after the first frame, so it is compared with itself
    // and not with an empty string.
    const std::string story = rig.caption();
    rig.soundAt(c.ahead, c.right, c.caption)->playOneShot(rig.clip(c.clip));
    rig.frames(1);
    EXPECT_EQ(rig.line->text(), c.line);
    // An empty string starts with the zero character, which reads as false, so those cases expect
    // no event.
    EXPECT_EQ(rig.captionEvents(), *c.line ? 1 : 0);
    EXPECT_EQ(rig.caption(), story) << "the story's line is left alone";
  }
}

TEST(SoundCaptions, TheTraceNamesTheSoundItsSourceSideAndDistance) {
  CaptionRig rig;
  AudioSource* s = rig.soundAt(-4, 0, "steps");
  // The name is checked in the trace and is also the path by which look_at finds the source
  // further down.
  s->gameObject().setName("Feet");
  s->playOneShot(rig.clip("step2"));
  rig.frames(1);
  const Recorded* e = nullptr;
  // The last match is kept. The pointer leads into the trace, so its fields are read before more
  // sounds make the trace grow.
  for (const Recorded& r : rig.trace.events)
    if (r.ev == "sound_caption") e = &r;
  ASSERT_NE(e, nullptr);
  // The id is the source's own caption name, not the clip's "step2".
  EXPECT_EQ(e->fields["id"], "steps");
  EXPECT_EQ(e->fields["source"], "Feet");
  EXPECT_EQ(e->fields["direction"], "behind");
  EXPECT_NEAR(e->fields["distance"].get<double>(), 4.0, 0.01);
  EXPECT_EQ(e->fields["text"], "Footsteps (behind)");

  // The same steps again change nothing; the player turning round does.
  s->playOneShot(rig.clip("step3"));
  rig.frames(1);
  // A different clip, but the same words from the same side, so no second event.
  EXPECT_EQ(rig.captionEvents(), 1);
  // No new sound is played here: the side is worked out again for the line on show, and the
  // changed text makes the second event.
  rig.script(R"({"do": "look_at", "path": "Feet"})");
  rig.frames(1);
  EXPECT_EQ(rig.line->text(), "Footsteps (ahead)");
  EXPECT_EQ(rig.captionEvents(), 2);
}

TEST(SoundCaptions, InEveryLanguageOfTheGame) {
  struct Case {
    const char* language;
    const char* line;
  };
  // French expects the English words, the fallback for a language without sound captions of its
  // own.
  const Case cases[] = {
      {"English", "A cackling laugh (left)"},  {"Spanish", "Una risa siniestra (a la izquierda)"},
      {"Portuguese", "Uma risada sinistra (à esquerda)"}, {"Russian", "Зловещий смех (слева)"},
      {"Korean", "섬뜩한 웃음소리 (왼쪽)"},       {"French", "A cackling laugh (left)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    CaptionRig rig({{"soundCaptions", 1}}, c.language);
    rig.soundAt(0, -2)->playOneShot(rig.clip("laugh"));
    rig.frames(1);
    EXPECT_EQ(rig.line->text(), c.line);
  }
  // A sound heard the same everywhere has no side.
  CaptionRig rig({{"soundCaptions", 1}}, "Russian");
  // SFX is not placed in the room for the listener, so the line has no side in brackets.
  rig.world->findObject("SFX")->getComponent<AudioSource>()->playOneShot(rig.clip("theme"));
  rig.frames(1);
  EXPECT_EQ(rig.line->text(), "Начинается музыка");
}

TEST(SoundCaptions, FainterFartherOffAndGoneAfterTheHold) {
  CaptionRig rig;
  AudioSource* near = rig.soundAt(2, 0);
  near->playOneShot(rig.clip("bell1"));
  rig.frames(1);
  const float nearPlate = rig.line->plateColor.w, nearInk = rig.line->color.w;
  // At two units the sound has full strength: the plate shows its whole default opacity of 0.88
  // and the ink is solid.
  EXPECT_FLOAT_EQ(nearPlate, 0.88f);
  EXPECT_FLOAT_EQ(nearInk, 1.0f);
  // Three seconds of hold, 0.6 of fading, and 0.1 to spare.
  rig.seconds(3.0 + 0.6 + 0.1);
  EXPECT_EQ(rig.line->text(), "") << "three seconds held, then faded out";

  AudioSource* far = rig.soundAt(12, 0);
  far->playOneShot(rig.clip("bell2"));
  rig.frames(1);
  EXPECT_EQ(rig.line->text(), "A bell rings (ahead)");
  // At twelve units ink and plate are both weakened. The ink lies between 0.3 and 0.5, and the
  // plate is under half of 0.88, that is 0.44.
  EXPECT_LT(rig.line->color.w, 0.5f);
  EXPECT_GT(rig.line->color.w, 0.3f);
  EXPECT_LT(rig.line->plateColor.w, 0.5f * nearPlate);
  // Halfway through the 0.6 second fade: the ink has sunk below the 0.3 it was above at first, but
  // the text stays until the fade ends.
  rig.seconds(3.3);
  EXPECT_LT(rig.line->color.w, 0.3f) << "fading out";
  EXPECT_NE(rig.line->text(), "");
}

TEST(SoundCaptions, AFreshLineIsNotPushedAwayByAFartherSound) {
  CaptionRig rig;
  rig.soundAt(2, 0)->playOneShot(rig.clip("door_open"));
  rig.frames(1);
  // Nine units off against two for the door, whose line is one frame old, so the steps are passed
  // over.
  rig.soundAt(-9, 0, "steps")->playOneShot(rig.clip("step1"));
  rig.frames(1);
  EXPECT_EQ(rig.line->text(), "A door opens (ahead)");
  rig.soundAt(0, 1)->playOneShot(rig.clip("bell1"));  // nearer: it takes the line
  rig.frames(1);
  EXPECT_EQ(rig.line->text(), "A bell rings (right)");
  // Long enough for the bell's line to lose its claim, yet well inside its three seconds of hold.
  // The farther steps therefore replace a line still on show.
  rig.seconds(1.1);
  rig.soundAt(-9, 0, "steps")->playOneShot(rig.clip("step1"));  // the bell's line is a second old
  rig.frames(1);
  EXPECT_EQ(rig.line->text(), "Footsteps (behind)");
}

TEST(SoundCaptions, ALoopIsToldWhileItPlaysInRange) {
  CaptionRig rig;
  AudioSource* breath = rig.soundAt(-20, 0);
  breath->clip = rig.clip("breath");
  breath->loop = true;
  breath->play();
  rig.frames(1);
  EXPECT_EQ(rig.line->text(), "") << "too far to hear";
  // The loop is not started again. Coming within range is enough, so a playing loop is judged by
  // where it is now and not only when it starts.
  breath->transform().setPosition(rig.camera->transform().position() - rig.camera->transform().right() * 2.0f);
  rig.frames(1);
  EXPECT_EQ(rig.line->text(), "Heavy breathing (left)");
  // Longer than the 3.6 seconds that a single sound's line lasts, so only the continuing loop can
  // be holding it.
  rig.seconds(5.0);
  EXPECT_EQ(rig.line->text(), "Heavy breathing (left)") << "held while it goes on";
  breath->stop();
  // The hold runs from the stop: 3.0 + 0.6 seconds, with 0.2 to spare.
  rig.seconds(3.8);
  EXPECT_EQ(rig.line->text(), "");
}

// The night's music loops the whole game through: it is told when it
// starts, then the line clears like any other.
TEST(SoundCaptions, MusicHeardEverywhereIsToldWhenItStartsNotWhileItPlays) {
  CaptionRig rig;
  // Unlike in soundAt(), spatial is not set, and the expected line has no side.
  AudioSource* music = rig.world->createObject("Music")->addComponent<AudioSource>();
  music->clip = rig.clip("theme");
  music->loop = true;
  music->play();
  rig.frames(1);
  EXPECT_EQ(rig.line->text(), "Music starts");
  rig.seconds(3.0 + 0.6 + 0.1);
  // If the music had ended, an empty line would not show that it clears during play.
  ASSERT_TRUE(music->isPlaying());
  EXPECT_EQ(rig.line->text(), "") << "held three seconds, then faded out, the music going on";
  // Captions turned on while it plays: it is not starting now.
  rig.captions->apply(false, 1, 0.88f);
  // The music is still playing at this point, so switching captions on must not take it for a new
  // start.
  rig.captions->apply(true, 1, 0.88f);
  rig.frames(1);
  EXPECT_EQ(rig.line->text(), "");
}

TEST(SoundCaptions, OffUnlessChosenAndABadStoredValueReadsAsOff) {
  // Two ways to be off: nothing stored, and a stored 7, which is not a valid choice. Both sounds
  // below are ones that are told when captions are on.
  for (const auto& options : std::vector<std::vector<std::pair<const char*, float>>>{{}, {{"soundCaptions", 7}}}) {
    CaptionRig rig(options);
    rig.soundAt(-3, 0, "steps")->playOneShot(rig.clip("step1"));
    rig.soundAt(2, 0)->playOneShot(rig.clip("door_open"));
    rig.frames(2);
    EXPECT_FALSE(rig.captions->on);
    EXPECT_EQ(rig.line->text(), "");
    EXPECT_EQ(rig.captionEvents(), 0);
    // With nothing stored there is no bad value to name, so the log is searched only in the second
    // case.
    if (!options.empty()) {
      EXPECT_TRUE(std::any_of(rig.logs.begin(), rig.logs.end(), [](const std::string& l) {
        return l.find("\"soundCaptions\"") != std::string::npos;
      })) << "one line names the bad value";
    }
  }
}

TEST(CaptionLines, TextSizeAndPlateOpacityApplyToBothAndTheyNeverMeet) {
  struct Case {
    int size;
    float opacity;
    int storyFont, soundFont;
  };
  // The sound line's font is four fifths of the story's: 40 gives 32, 50 gives 40, and 32 gives
  // 25.6, rounded to 26.
  const Case cases[] = {{0, 0.5f, 32, 26}, {1, 0.88f, 40, 32}, {2, 1.0f, 50, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    CaptionRig rig({{"soundCaptions", 1}, {"captionSize", static_cast<float>(c.size)}, {"captionOpacity", c.opacity}});
    Text* story = rig.ui->cc.get();
    EXPECT_EQ(story->fontSize, c.storyFont);
    EXPECT_EQ(rig.line->fontSize, c.soundFont);
    EXPECT_FLOAT_EQ(story->plateColor.w, c.opacity);
    rig.ui->Caption("tavik3");
    rig.soundAt(2, 0)->playOneShot(rig.clip("door_open"));
    rig.frames(1);
    // The door is two units away and so at full strength; a farther sound would show a plate
    // fainter than the chosen opacity.
    EXPECT_FLOAT_EQ(rig.line->plateColor.w, c.opacity);
    // Three shapes of screen: 16:9, the wider 20:9 and the narrower 4:3.
    for (const auto& [w, h] : {std::pair{1280, 720}, {2400, 1080}, {1024, 768}}) {
      UiSystem* ui = rig.world->system<UiSystem>();
      ui->setScreenSize(w, h);
      // Laid out by hand, so the rectangles fit the new size without running a frame that could
      // change the lines.
      ui->layout();
      const ScreenRect a = story->gameObject().getComponent<UiRect>()->screenRect();
      const ScreenRect b = rig.line->gameObject().getComponent<UiRect>()->screenRect();
      // Here y grows upward: the top of the sound line may touch the bottom of the story's but not
      // pass it, and its own bottom must stay on the screen.
      EXPECT_LE(b.max.y, a.min.y) << w << "x" << h << ": the sound line stays under the story's";
      EXPECT_GE(b.min.y, 0.0f);
    }
  }
}

TEST(ReduceFlashes, TheRedFlashAndTheBlackCutsFadeGently) {
  struct Case {
    bool reduce;
    float firstFrame;  // the red's opacity one frame after a strike
    float peak;        // the most it reaches
  };
  // Plain, the red is at full strength in the first frame. Reduced, it starts near 0.05 and climbs
  // to no more than about 0.6.
  for (const Case c : {Case{false, 1.0f, 1.0f}, Case{true, 0.05f, 0.6f}}) {
    SCOPED_TRACE(c.reduce);
    CaptionRig rig({{"reduceFlashes", c.reduce ? 1.0f : 0.0f}});
    UiImage* blood = rig.ui->blood.get();
    rig.ui->BloodFade();
    rig.frames(1);
    const float first = blood->drawColor().w;
    // The first frame has to count towards the peak, because the plain flash is already at its
    // highest there.
    float peak = first;
    for (int i = 0; i < 90; ++i) {
      rig.frames(1);
      peak = std::max(peak, blood->drawColor().w);
    }
    EXPECT_NEAR(first, c.firstFrame, 0.05f);
    EXPECT_NEAR(peak, c.peak, 0.02f);
    rig.seconds(2.0);
    EXPECT_LT(blood->drawColor().w, 0.01f) << "gone either way";

    UiImage* black = rig.ui->blk.get();
    rig.ui->BlackCut();
    rig.frames(1);
    // Only the way to black differs: reduced, it has barely begun after one frame, while the plain
    // cut is complete. A second later both are fully black.
    if (c.reduce)
      EXPECT_LT(black->drawColor().w, 0.1f);
    else
      EXPECT_FLOAT_EQ(black->drawColor().w, 1.0f);
    rig.seconds(1.0);
    EXPECT_FLOAT_EQ(black->drawColor().w, 1.0f);
  }
}

TEST(ScreamCap, TheScreamAndJumpScaresPlayNoLouderThanTheCap) {
  CaptionRig rig({{"screamCap", 0.4f}});
  AudioSource* sfx = rig.world->findObject("SFX")->getComponent<AudioSource>();
  sfx->volume = 1.0f;
  // The order matters, as volumes are checked by position: four scares first, then an ordinary
  // door that the cap must leave alone.
  for (const char* clip : {"scream", "door_open2", "laugh", "trap_snap", "door_open"}) sfx->playOneShot(rig.clip(clip));
  std::vector<float> volumes;
  for (const Recorded& e : rig.trace.events)
    if (e.ev == "audio" && e.fields["op"] == "oneshot") volumes.push_back(e.fields["volume"]);
  // Stops the test before the indexing below if a play went unrecorded or some other one-shot got
  // into the trace.
  ASSERT_EQ(volumes.size(), 5u);
  EXPECT_FLOAT_EQ(volumes[0], 0.4f);
  EXPECT_FLOAT_EQ(volumes[1], 0.4f);
  EXPECT_FLOAT_EQ(volumes[2], 0.4f);
  EXPECT_FLOAT_EQ(volumes[3], 0.4f);
  EXPECT_FLOAT_EQ(volumes[4], 1.0f) << "an everyday door as loud as ever";
}


// The plain InteractRig stores no caption option, so the name is checked even with sound captions
// off.
TEST(SoundCaptions, ASourceNamingAnUnknownCaptionIsOneErrorLine) {
  InteractRig rig;
  GameObject* o = rig.world->createObject("Creaky");
  o->addComponent<AudioSource>()->caption = "stepz";
  o->setActive(false);  // looked at hidden or not
  // Two frames, while the count below must be exactly one: the error is not repeated from frame to
  // frame.
  rig.frames(2);
  const auto named = std::count_if(rig.errors.begin(), rig.errors.end(), [](const std::string& e) {
    return e.find("\"Creaky\" names the sound caption \"stepz\"") != std::string::npos &&
           e.find("steps, breath") != std::string::npos;
  });
  EXPECT_EQ(named, 1);
}


TEST(CaptionLines, ChoicesMadeDuringTheGameApplyAtOnceAndDoNotCompound) {
  CaptionRig rig;
  rig.soundAt(2, 0)->playOneShot(rig.clip("door_open"));
  rig.frames(1);
  ASSERT_EQ(rig.line->text(), "A door opens (ahead)");
  rig.captions->apply(true, 2, 0.5f);
  // The same choice twice must give the same sizes. Scaling from the current font instead of the
  // original would take the story's line from 40 to 50 and then past 60.
  rig.captions->apply(true, 2, 0.5f);
  EXPECT_EQ(rig.ui->cc->fontSize, 50);
  EXPECT_EQ(rig.line->fontSize, 40);
  EXPECT_FLOAT_EQ(rig.line->plateColor.w, 0.5f);
  // Turning sound captions off still applies the other two choices, so the story's line goes back
  // to 40.
  rig.captions->apply(false, 1, 0.88f);
  EXPECT_EQ(rig.line->text(), "") << "turned off: the line goes";
  EXPECT_EQ(rig.ui->cc->fontSize, 40);
  rig.soundAt(2, 0)->playOneShot(rig.clip("door_open"));
  rig.frames(1);
  EXPECT_EQ(rig.line->text(), "");
}

TEST(CaptionLines, OptionsChangedWhilePlayingApplyAtOnce) {
  CaptionRig rig(std::vector<std::pair<const char*, float>>{});
  // The world owns the system; options is a borrowed pointer, valid while rig lives. The cast is
  // needed because addSystem() does not return the GameOptions type itself.
  auto* options = static_cast<GameOptions*>(&rig.world->addSystem(std::make_unique<GameOptions>(*rig.world)));
  rig.frames(1);
  rig.soundAt(2, 0)->playOneShot(rig.clip("door_open"));
  rig.frames(1);
  // Nothing is stored, so captions start off. This shows that the line further down comes from the
  // options set in between.
  EXPECT_EQ(rig.line->text(), "");
  options->set(GameOptions::SoundCaptions, 1);
  options->set(GameOptions::CaptionSize, 2);
  options->set(GameOptions::ReduceFlashes, 1);
  options->set(GameOptions::ScreamCap, 0.3f);
  rig.frames(1);
  rig.soundAt(2, 0)->playOneShot(rig.clip("door_open"));
  rig.frames(1);
  EXPECT_EQ(rig.line->text(), "A door opens (ahead)");
  EXPECT_EQ(rig.ui->cc->fontSize, 50);
  EXPECT_TRUE(rig.ui->reduceFlashes);
  rig.world->findObject("SFX")->getComponent<AudioSource>()->playOneShot(rig.clip("scream"));
  // Read straight after the play, with no frame between, so the last event in the trace is the
  // scream's.
  EXPECT_FLOAT_EQ(rig.trace.events.back().fields["volume"].get<float>(), 0.3f);
}

}  // namespace
}  // namespace zirna::test
