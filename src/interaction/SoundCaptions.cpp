/*
 * Listens to the sounds the audio system starts and keeps one caption line in step with them.
 * soundStarted decides whether a sound may take the line, show records it as the current caption,
 * and place works out direction, wording and strength. onUpdate repeats the placing each frame,
 * lets remembered loops refresh or claim the line, and clears it when its time is up. The shared
 * state is the current caption with its source and two times: when it took the line and when it
 * was last refreshed.
 */
#include "interaction/SoundCaptions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "interaction/CaptionOptions.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/TraceSink.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace zirna {

namespace {
// Text size and line height of the three caption sizes, against the line as designed.
constexpr float kSizes[] = {0.8f, 1.0f, 1.25f};

const std::string& languageOf(const World& w) {
  static const std::string kEnglish = "English";
  const AppServices* app = w.service<AppServices>();
  return app ? app->systemLanguage() : kEnglish;
}
}  // namespace

void SoundCaptions::onStart() {
  // The sizes and colours are taken before apply and place change them. Later scaling and fading
  // start from these stored values, so repeated calls do not add up.
  lineBase_ = baseOf(line.get());
  storyBase_ = baseOf(story.get());
  if (line) {
    ink_ = line->color;
    outline_ = line->outlineColor;
  }
  text_.reserve(64);
  checkSources();
  // The revision is noted before the options are read, so the first update does not apply the same
  // choices again.
  optionsSeen_ = CaptionOptions::revision(world());
  const CaptionOptions o = CaptionOptions::read(world());
  apply(o.soundCaptions, o.captionSize, o.captionOpacity);
}

void SoundCaptions::apply(bool captions, int size, float opacity) {
  // Sizes outside 0..2 take the nearest valid one. At size 2 a font designed at 40 becomes 40 *
  // 1.25 = 50.
  const float f = kSizes[std::clamp(size, 0, 2)];
  style(line.get(), lineBase_, f, opacity);
  style(story.get(), storyBase_, f, opacity);
  plateAlpha_ = opacity;
  // style has just set the plate to its full opacity; placing again puts the fade of the current
  // caption back.
  if (line && shown_) place();
  if (captions == on) return;
  on = captions;
  if (!on) {
    if (line && shown_) clearLine();
    return;
  }
  // Loops already playing (a breath that started on awake) are told from now on.
  std::vector<AudioSource*> sources;
  world().findAll(sources);
  for (AudioSource* s : sources) {
    if (!s->loop || !s->spatial || !s->isPlaying()) continue;  // as when they start
    if (const SoundCaptionText* c = SoundCaptionText::find(s->caption, s->clip.name())) remember(*s, *c);
  }
}

SoundCaptions::Base SoundCaptions::baseOf(const Text* t) {
  Base b;
  if (!t) return b;
  b.fontSize = t->fontSize;
  b.padding = t->platePadding;
  if (const UiRect* r = t->gameObject().getComponent<UiRect>()) b.height = r->sizeDelta.y;
  return b;
}

void SoundCaptions::style(Text* t, const Base& b, float scale, float opacity) {
  if (!t) return;
  t->plateColor.w = opacity;
  t->fontSize = static_cast<int>(std::lround(static_cast<float>(b.fontSize) * scale));
  t->platePadding = b.padding * scale;
  if (UiRect* r = t->gameObject().getComponent<UiRect>()) r->sizeDelta.y = b.height * scale;
}

void SoundCaptions::checkSources() {
  std::vector<AudioSource*> sources;
  world().findAll(sources, true);
  for (const AudioSource* s : sources) {
    // An unknown id would otherwise go unnoticed, since find just returns null for it and the
    // sound stays without a caption.
    if (s->caption.empty() || SoundCaptionText::byId(s->caption)) continue;
    world().logError("SoundCaptions: \"" + world().pathOf(&s->gameObject()) + "\" names the sound caption \"" +
                     s->caption + "\", which the game does not have (" + SoundCaptionText::ids() + ")");
  }
}

void SoundCaptions::onEnable() {
  if (AudioSystem* audio = world().system<AudioSystem>()) audio->setWatcher(this);
}

void SoundCaptions::onDisable() {
  AudioSystem* audio = world().system<AudioSystem>();
  // Steps down only if it is still the watcher, so one set later by someone else is kept. That
  // also makes the second call through onDestroy harmless.
  if (audio && audio->watcher() == this) audio->setWatcher(nullptr);
}

void SoundCaptions::onDestroy() { onDisable(); }

bool SoundCaptions::listenerPose(Vec3& at, Quat& rotation) const {
  const AudioSystem* audio = world().system<AudioSystem>();
  const AudioListener* l = audio ? audio->listener() : nullptr;
  if (!l) return false;
  at = l->transform().position();
  rotation = l->transform().rotation();
  return true;
}

SoundDirection SoundCaptions::directionOf(const Vec3& soundAt, const Vec3& listenerAt, const Quat& listenerRotation) {
  // Into the listener's frame: +X right, +Z ahead.
  const Vec3 local = glm::inverse(listenerRotation) * (soundAt - listenerAt);
  const float ax = std::abs(local.x), az = std::abs(local.z);
  // Only the two level axes count, compared as squares to save a root. An offset of (0.1, 5, 0.2)
  // gives 0.05, under 0.09, so a sound almost straight overhead has no direction.
  if (ax * ax + az * az < 0.3f * 0.3f) return SoundDirection::None;
  // The larger axis decides, and a tie goes to ahead or behind: (2, 0, 1) is right, (1, 0, 1) is
  // ahead.
  if (az >= ax) return local.z >= 0.0f ? SoundDirection::Ahead : SoundDirection::Behind;
  return local.x > 0.0f ? SoundDirection::Right : SoundDirection::Left;
}

// A source already stored keeps its slot and only has its caption replaced, so the search goes on
// past the first free slot. When all the slots are taken the loop is not stored, and onUpdate
// cannot keep its caption up.
void SoundCaptions::remember(const AudioSource& source, const SoundCaptionText& c) {
  Loop* free = nullptr;
  for (Loop& l : loops_) {
    if (l.source.get() == &source) {
      l.text = &c;
      return;
    }
    if (!free && !l.source) free = &l;
  }
  if (free) *free = Loop{Ref<AudioSource>(const_cast<AudioSource*>(&source)), &c};
}

void SoundCaptions::soundStarted(const AudioSource& source, const AudioClip& clip, const VoiceParams& params) {
  if (!on || !line) return;
  const SoundCaptionText* c = SoundCaptionText::find(source.caption, clip.name());
  if (!c) return;
  // Her breath is told while it goes on near the player; music, heard the
  // same everywhere, only when it starts: the line does not say "Music
  // starts" for as long as the theme plays.
  if (params.loop && params.spatial) remember(source, *c);
  Vec3 ear(0.0f);
  Quat turn(1, 0, 0, 0);
  const bool heard = listenerPose(ear, turn);
  if (params.spatial && heard && glm::length(params.position - ear) > range) return;
  const double now = world().time().timeD();
  // Within `minShow` seconds a different caption has to be strictly nearer to take over. If the
  // line's sound is 4 units away, one at 6 is turned down and one at 2 gets in. A sound without a
  // place counts as distance 0.
  if (shown_ && shown_ != c && now - since_ < minShow) {
    // A quieter sound does not push a fresh line away.
    const float here = params.spatial && heard ? glm::length(params.position - ear) : 0.0f;
    if (here >= distance_) return;
  }
  show(*c, source, params.spatial && heard, params.position);
}

void SoundCaptions::show(const SoundCaptionText& c, const AudioSource& source, bool spatial, const Vec3& at) {
  const double now = world().time().timeD();
  // A repeat of the same caption refreshes its time but not `since_`, and leaves the text alone,
  // so footsteps do not write a new trace event at each step.
  if (shown_ != &c) {
    since_ = now;
    text_.clear();  // composed afresh
  }
  refreshed_ = now;
  from_ = Ref<AudioSource>(const_cast<AudioSource*>(&source));
  spatial_ = spatial;
  at_ = at;
  shown_ = &c;
  place();
}

void SoundCaptions::place() {
  if (!shown_) return;
  // Follows the source as it moves; once the source is gone the last known place is used.
  if (spatial_ && from_) at_ = from_->transform().position();
  Vec3 ear(0.0f);
  Quat turn(1, 0, 0, 0);
  SoundDirection dir = SoundDirection::None;
  distance_ = 0.0f;
  if (spatial_ && listenerPose(ear, turn)) {
    dir = directionOf(at_, ear, turn);
    distance_ = glm::length(at_ - ear);
  }
  // The text is set and traced only when the caption is new or its direction has changed, while
  // the strength below is worked out on every call.
  if (text_.empty() || dir != dir_) {
    dir_ = dir;
    const std::string& language = languageOf(world());
    SoundCaptionText::compose(text_, *shown_, dir_, language);
    line->setText(text_);
    if (TraceSink* t = world().trace()) {
      t->event("sound_caption", {{"id", shown_->id},
                                 {"source", world().pathOf(from_ ? &from_->gameObject() : nullptr)},
                                 {"direction", SoundCaptionText::directionName(dir_)},
                                 {"distance", std::round(static_cast<double>(distance_) * 100.0) / 100.0},
                                 {"text", text_}});
    }
  }
  // Fainter with distance, and fading out once its sound has been quiet a while.
  float a = 1.0f;
  // With the default values, a sound 8.5 units off is halfway between 3 and 14, which gives 1 -
  // 0.65 * 0.5 = 0.675. The floor of 0.01 avoids dividing by zero when both distances are equal.
  if (spatial_ && distance_ > nearby)
    a = 1.0f - (1.0f - farAlpha) * std::min(1.0f, (distance_ - nearby) / std::max(range - nearby, 0.01f));
  // Negative while the line is being held. With a hold of 3 and a fade of 0.6 seconds, 3.3 seconds
  // after the last refresh the strength is halved.
  const float quiet = static_cast<float>(world().time().timeD() - refreshed_) - hold;
  if (quiet > 0.0f) a *= std::max(0.0f, 1.0f - quiet / std::max(fadeOut, 0.01f));
  line->color = Vec4(ink_.x, ink_.y, ink_.z, ink_.w * a);
  line->outlineColor = Vec4(outline_.x, outline_.y, outline_.z, outline_.w * a);
  line->plateColor.w = plateAlpha_ * a;
}

void SoundCaptions::clearLine() {
  shown_ = nullptr;
  from_ = nullptr;
  text_.clear();
  line->setText("");
}

void SoundCaptions::onUpdate() {
  // Chosen on the options screen while playing: applied at once.
  if (const uint32_t r = CaptionOptions::revision(world()); r != optionsSeen_) {
    optionsSeen_ = r;
    const CaptionOptions o = CaptionOptions::read(world());
    apply(o.soundCaptions, o.captionSize, o.captionOpacity);
  }
  if (!on || !line) return;
  Vec3 ear(0.0f);
  Quat turn(1, 0, 0, 0);
  const bool heard = listenerPose(ear, turn);
  for (Loop& l : loops_) {
    if (!l.source) continue;
    AudioSource& s = *l.source;
    if (!s.isActiveAndEnabled() || !s.isPlaying()) continue;
    // A loop may refresh its own caption or take an empty line, but it does not push out another
    // caption. If several loops could take an empty line, the one in the earliest slot gets it.
    if (shown_ && shown_ != l.text) continue;
    const bool spatial = s.spatial && heard;
    const Vec3 at = s.transform().position();
    if (spatial && glm::length(at - ear) > range) continue;
    show(*l.text, s, spatial, at);
  }
  if (!shown_) return;
  // Tested after the loops, whose refresh restarts the count, so a breath still playing in range
  // does not expire.
  if (world().time().timeD() - refreshed_ > hold + fadeOut) {
    clearLine();
    return;
  }
  place();
}

void SoundCaptions::registerClass(ClassRegistry& r) {
  r.add<SoundCaptions>("SoundCaptions")
      .field("line", &SoundCaptions::line)
      .field("story", &SoundCaptions::story)
      .field("on", &SoundCaptions::on)
      .field("range", &SoundCaptions::range)
      .field("nearby", &SoundCaptions::nearby)
      .field("farAlpha", &SoundCaptions::farAlpha)
      .field("hold", &SoundCaptions::hold)
      .field("fadeOut", &SoundCaptions::fadeOut)
      .field("minShow", &SoundCaptions::minShow);
}

}  // namespace zirna
