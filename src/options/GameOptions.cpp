/*
 * Holds the options as an array of floats indexed by Id, filled from a table of keys, types,
 * ranges and defaults. Reading checks a stored value against its row and setting clamps to it, so
 * the array stays within the ranges. When reload, set or reset alters a value, it ends in
 * `changed`, which raises the revision and pushes volumes and lamp shadows to their systems.
 * Without a settings store the same paths work in memory.
 */
#include "options/GameOptions.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "frame/Vocabulary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/MathUtil.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderSystem.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {

// In the order of GameOptions::Id.
constexpr GameOptions::Definition kDefinitions[] = {
    {vocab::kPrefLookSpeed, false, GameOptions::kDefaultLookSpeed, 1.0f, 60.0f},
    {vocab::kPrefInvertLook, true, 0.0f, 0.0f, 1.0f},
    {vocab::kPrefPointerSensitivity, false, 1.0f, 0.1f, 5.0f},
    {vocab::kPrefVolMaster, false, 1.0f, 0.0f, 1.0f},
    {vocab::kPrefVolMusic, false, 1.0f, 0.0f, 1.0f},
    {vocab::kPrefVolEffects, false, 1.0f, 0.0f, 1.0f},
    {vocab::kPrefSoundCaptions, true, 0.0f, 0.0f, 1.0f},
    {vocab::kPrefCaptionSize, true, 1.0f, 0.0f, 2.0f},
    // The caption plate's alpha as the in-game screen draws it.
    {vocab::kPrefCaptionOpacity, false, 0.88f, 0.0f, 1.0f},
    {vocab::kPrefReduceFlashes, true, 0.0f, 0.0f, 1.0f},
    {vocab::kPrefScreamCap, false, 1.0f, 0.0f, 1.0f},
    {vocab::kPrefHoldCrouch, true, 0.0f, 0.0f, 1.0f},
    {vocab::kPrefLampShadows, true, 1.0f, 0.0f, 1.0f},
};
// Rows are looked up by Id, so a new option needs a row at the same position; this checks the
// count, not the order.
static_assert(std::size(kDefinitions) == GameOptions::kCount);

// What a key holds, as text for a log line, whatever its type.
std::string storedText(const PrefsStore& prefs, const char* key) {
  // A result equal to the fallback is ambiguous, so a second read with another fallback settles
  // it: a stored INT_MIN comes back both times, while a key without an int gives INT_MAX on the
  // second.
  if (const int i = prefs.getInt(key, INT_MIN); i != INT_MIN || prefs.getInt(key, INT_MAX) == INT_MIN)
    return "the int " + std::to_string(i);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  if (const float f = prefs.getFloat(key, nan); !std::isnan(f)) return "the float " + math::formatFloat(f);
  const std::string none = "\x01";
  if (const std::string s = prefs.getString(key, none); s != none) return "the text \"" + s + "\"";
  return "the float NaN";
}

std::string rangeText(const GameOptions::Definition& s) {
  if (s.integer && s.min == 0.0f && s.max == 1.0f) return "0 or 1";
  return (s.integer ? "an int " : "a float ") + math::formatFloat(s.min) + ".." + math::formatFloat(s.max);
}

float clampTo(const GameOptions::Definition& s, float v) {
  // NaN would pass both comparisons below unchanged, so it is caught here; infinities also take
  // the default instead of an end of the range.
  if (!std::isfinite(v)) return s.def;
  // Rounding comes before the limits: a caption size of 2.7 becomes 3 and is then cut to 2.
  if (s.integer) v = std::round(v);
  return v < s.min ? s.min : (v > s.max ? s.max : v);
}

}  // namespace

const GameOptions::Definition& GameOptions::definition(Id id) { return kDefinitions[id]; }

GameOptions::Id GameOptions::idOf(const char* key) {
  for (int i = 0; i < kCount; ++i)
    if (std::strcmp(kDefinitions[i].key, key) == 0) return static_cast<Id>(i);
  return kCount;
}

GameOptions::GameOptions() {
  for (int i = 0; i < kCount; ++i) values_[i] = kDefinitions[i].def;
}

GameOptions::GameOptions(World& world) : GameOptions() {
  world_ = &world;
  reload();
  // reload applies sound and picture only if a value differs from the defaults just set; the two
  // calls after it cover a start with nothing stored.
  applySound();
  applyPicture();
}

const GameOptions& GameOptions::of(const World& world) {
  // Shared by callers whose world has no options; it has no world of its own and its revision
  // stays 0.
  static const GameOptions defaults;
  const GameOptions* o = find(world);
  return o ? *o : defaults;
}

GameOptions* GameOptions::find(const World& world) { return world.system<GameOptions>(); }

void GameOptions::readOne(Id id) {
  const Definition& s = kDefinitions[id];
  const PrefsStore* prefs = world_ ? world_->service<PrefsStore>() : nullptr;
  float v = s.def;
  bool good = false;
  if (prefs && prefs->hasKey(s.key)) {
    if (s.integer) {
      const int i = prefs->getInt(s.key, INT_MIN);
      // A value out of range is refused, not clamped: a stored caption size of 3 reads as the
      // default 1, while set would turn 3 into 2.
      good = (i != INT_MIN || prefs->getInt(s.key, INT_MAX) == INT_MIN) && i >= s.min && i <= s.max;
      if (good) v = static_cast<float>(i);
    } else {
      const float f = prefs->getFloat(s.key, std::numeric_limits<float>::quiet_NaN());
      good = std::isfinite(f) && f >= s.min && f <= s.max;
      if (good) v = f;
    }
    if (!good && !reported_[id]) {
      world_->logError(std::string("options: \"") + s.key + "\" holds " + storedText(*prefs, s.key) + ", not " +
                       rangeText(s) + "; it reads as " + math::formatFloat(s.def));
    }
    // Stays up while the key remains bad, so reloading at each scene does not log it again; a good
    // value, a missing key, set or reset rearms it.
    reported_[id] = !good;
  } else {
    reported_[id] = false;
  }
  stored_[id] = good;
  values_[id] = v;
}

void GameOptions::reload() {
  const std::array<float, kCount> before = values_;
  for (int i = 0; i < kCount; ++i) readOne(static_cast<Id>(i));
  // The arrays are compared whole, so a reload raises the revision by one however many options
  // differ.
  if (values_ != before) changed();
}

void GameOptions::set(Id id, float v) {
  if (id < 0 || id >= kCount) return;
  const Definition& s = kDefinitions[id];
  v = clampTo(s, v);
  // A value equal to the one held is still written if the store has no good value for it, as when
  // the player picks the default explicitly.
  if (v == values_[id] && stored_[id]) return;
  values_[id] = v;
  stored_[id] = true;
  reported_[id] = false;
  if (PrefsStore* prefs = world_ ? world_->service<PrefsStore>() : nullptr) {
    if (s.integer) {
      prefs->setInt(s.key, static_cast<int>(v));
    } else {
      prefs->setFloat(s.key, v);
    }
  }
  changed();
}

void GameOptions::reset() {
  PrefsStore* prefs = world_ ? world_->service<PrefsStore>() : nullptr;
  bool any = false;
  for (int i = 0; i < kCount; ++i) {
    // Bad keys are deleted too; their options already read as the default, so that alone does not
    // raise the revision.
    if (prefs && prefs->hasKey(kDefinitions[i].key)) prefs->deleteKey(kDefinitions[i].key);
    any = any || values_[i] != kDefinitions[i].def;
    values_[i] = kDefinitions[i].def;
    stored_[i] = false;
    reported_[i] = false;
  }
  if (any) changed();
}

void GameOptions::changed() {
  ++revision_;
  applySound();
  applyPicture();
}

void GameOptions::applySound() {
  if (!world_) return;
  if (AudioSystem* audio = world_->system<AudioSystem>()) audio->setVolumes(volMaster(), volMusic(), volEffects());
}

// The lamps' shadows where the scene has them and the player keeps them on.
// Told only when that changes, so a run with the default traces nothing new.
void GameOptions::applyPicture() {
  if (!world_) return;
  RenderSystem* render = world_->system<RenderSystem>();
  if (!render) return;
  const bool want = render->sceneSettings().pointShadows && lampShadows();
  if (render->pointShadows() != want) render->setPointShadows(want);
}

void GameOptions::sceneLoaded(const nlohmann::ordered_json& /*settings*/) {
  reload();
  applyPicture();  // the scene's look has just been set from its file
}

void GameOptions::registerClass(ClassRegistry& r) {
  r.addGameSystem([](World& w) { return std::unique_ptr<System>(new GameOptions(w)); });
}

}  // namespace zirna
