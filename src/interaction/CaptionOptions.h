#pragma once
// The player's caption and comfort choices as the in-game screen uses them,
// read from the settings store when the scene starts. A stored value of the
// wrong type or out of range reads as its default with one log line. The
// defaults are the game as it always was: no sound captions, the caption
// line's own size and plate, full-strength flashes, no loudness cap.
#include <cstdint>

namespace zirna {

class World;

struct CaptionOptions {
  bool soundCaptions = false;    // "soundCaptions" 0/1
  int captionSize = 1;           // "captionSize" 0 small, 1 as designed, 2 large
  float captionOpacity = 0.88f;  // "captionOpacity" 0..1, the plates' alpha
  bool reduceFlashes = false;    // "reduceFlashes" 0/1
  float screamCap = 1.0f;        // "screamCap" 0..1, 1: no cap

  static CaptionOptions read(World& w);
  // Moves on with every change of the player's options during the game
  // (always 0 in a world without them).
  static uint32_t revision(const World& w);
};

}  // namespace zirna
