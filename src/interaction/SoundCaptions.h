#pragma once
// Sound captions: a second caption line, under the story's, that tells a
// player who cannot hear them of the sounds that matter — the old woman's
// steps, breath and cry near the player, doors, drawers, bells, the floor
// giving way, the laugh, the music starting — with the side each comes
// from as the camera faces (ahead, behind, left, right), fainter the
// farther off it is. Off unless the player turns them on.
//
// It watches every sound the audio system starts. A source's `caption`
// names its sound (the old woman's feet say "steps"), else the clip does
// (SoundCaptionText). A spatial sound farther than `range` is not shown.
// A new sound takes the line when it is empty, shows the same thing, has
// been up for `minShow` seconds, or is heard louder; a looping sound from
// a place (her breath) keeps its caption up while it plays in range and
// the line is free, one heard the same everywhere (the music) is told when
// it starts. Each line stays `hold` seconds after its sound last started, then
// fades out. Every change of what the line says is the trace event
// "sound_caption".
//
// It also lays out both caption lines for the player's choice of text size
// and plate opacity when the scene starts.
#include <array>
#include <string>

#include "interaction/SoundCaptionText.h"
#include "platform/audio/SoundWatcher.h"
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace zirna {

class AudioSource;
class ClassRegistry;
class Text;

class SoundCaptions : public Component, public SoundWatcher {
 public:
  static constexpr size_t kLoops = 8;

  Ref<Text> line;           // the sound caption line
  Ref<Text> story;          // the story's caption line, styled alike
  bool on = false;          // read from the options when the scene starts
  float range = 14.0f;      // units; spatial sounds beyond it are not shown
  float nearby = 3.0f;      // up to here the line is at full strength
  float farAlpha = 0.35f;   // how strong it is at `range`
  float hold = 3.0f;        // seconds after the sound last started
  float fadeOut = 0.6f;
  float minShow = 1.0f;     // seconds before a quieter sound may take the line

  void onStart() override;
  // The player's choices: captions on or off, both lines' text size
  // (0..2) and plate opacity. Can be called again when they change.
  void apply(bool captions, int size, float opacity);
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onUpdate() override;

  void soundStarted(const AudioSource& source, const AudioClip& clip, const VoiceParams& params) override;

  // Where a sound at `soundAt` comes from for a listener at `listenerAt`
  // turned by `listenerRotation`: its quarter of the level plane round the
  // listener (None when right above or below).
  static SoundDirection directionOf(const Vec3& soundAt, const Vec3& listenerAt, const Quat& listenerRotation);

  static void registerClass(ClassRegistry& r);

 private:
  struct Loop {
    Ref<AudioSource> source;
    const SoundCaptionText* text = nullptr;
  };
  // The listener's place and turn; false when the scene has none.
  bool listenerPose(Vec3& at, Quat& rotation) const;
  // `c` from `source` at `at` (spatial) takes or refreshes the line.
  void show(const SoundCaptionText& c, const AudioSource& source, bool spatial, const Vec3& at);
  // Direction and strength of the shown line from where its sound is now.
  void place();
  void clearLine();
  // A line as the screen was made: what the sizes scale.
  struct Base {
    int fontSize = 0;
    Vec2 padding{0.0f};
    float height = 0.0f;
  };
  static Base baseOf(const Text* t);
  static void style(Text* t, const Base& b, float scale, float opacity);
  // One error line for each source naming a caption the game does not know.
  void checkSources();
  void remember(const AudioSource& source, const SoundCaptionText& c);

  const SoundCaptionText* shown_ = nullptr;
  Ref<AudioSource> from_;
  Vec3 at_{0.0f};
  bool spatial_ = false;
  double since_ = 0.0;     // when the shown caption first took the line
  double refreshed_ = 0.0; // when its sound last started
  float distance_ = 0.0f;
  SoundDirection dir_{};
  std::string text_;
  Base lineBase_, storyBase_;
  uint32_t optionsSeen_ = 0;  // the options' revision last applied
  float plateAlpha_ = 0.88f;
  Vec4 ink_{1.0f};
  Vec4 outline_{0.0f};
  std::array<Loop, kLoops> loops_{};
};

}  // namespace zirna
