/*
 * Builds a set of caption and comfort choices, from the running game options when the world has
 * them and otherwise from the stored preferences. In the second case each key goes through a
 * range-checking reader, so a bad entry costs only its own setting. The revision number lets a
 * holder of the choices notice that they should be read again.
 */
#include "interaction/CaptionOptions.h"

#include <string>

#include "options/GameOptions.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"

namespace zirna {

namespace {
int readInt(World& w, const PrefsStore& prefs, const char* key, int lo, int hi, int def) {
  // An absent key is normal and gives the default without a log line.
  if (!prefs.hasKey(key)) return def;
  // The sentinel lies just outside the range, -1 for 0 to 2, so getting it back fails the same
  // test as an out-of-range value.
  const int sentinel = lo - 1;
  const int v = prefs.getInt(key, sentinel);
  if (v >= lo && v <= hi) return v;
  w.log(std::string("options: \"") + key + "\" is not a whole number from " + std::to_string(lo) + " to " +
        std::to_string(hi) + "; it reads as " + std::to_string(def));
  return def;
}

float readFloat(World& w, const PrefsStore& prefs, const char* key, float def) {
  if (!prefs.hasKey(key)) return def;
  const float v = prefs.getFloat(key, -1.0f);
  // A NaN fails both comparisons and so reads as the default too.
  if (v >= 0.0f && v <= 1.0f) return v;
  w.log(std::string("options: \"") + key + "\" is not a number from 0 to 1; it reads as " + std::to_string(def));
  return def;
}
}  // namespace

CaptionOptions CaptionOptions::read(World& w) {
  CaptionOptions o;
  // The game's options have read and checked the store already.
  if (const GameOptions* g = GameOptions::find(w)) {
    o.soundCaptions = g->soundCaptions();
    o.captionSize = g->captionSize();
    o.captionOpacity = g->captionOpacity();
    o.reduceFlashes = g->reduceFlashes();
    o.screamCap = g->screamCap();
    return o;
  }
  const PrefsStore* prefs = w.service<PrefsStore>();
  if (!prefs) return o;
  o.soundCaptions = readInt(w, *prefs, "soundCaptions", 0, 1, 0) == 1;
  o.captionSize = readInt(w, *prefs, "captionSize", 0, 2, o.captionSize);
  o.captionOpacity = readFloat(w, *prefs, "captionOpacity", o.captionOpacity);
  o.reduceFlashes = readInt(w, *prefs, "reduceFlashes", 0, 1, 0) == 1;
  o.screamCap = readFloat(w, *prefs, "screamCap", o.screamCap);
  return o;
}

uint32_t CaptionOptions::revision(const World& w) {
  const GameOptions* g = GameOptions::find(w);
  return g ? g->revision() : 0;
}

}  // namespace zirna
