#pragma once
// The player's options: look, sound, captions and comfort. Each option is
// one key of the settings store with a type, a range and a default; the
// defaults play the game exactly as it plays with nothing stored.
//
// One instance per world, installed with the engine's systems (the game's
// roster adds it). It reads every option from the store when the game starts
// and again when each scene has loaded; a stored value of the wrong type or
// out of range reads as the default and is reported once on the error log,
// naming the key and the value. `set` writes the store at once (a change
// survives a crash right after it), `reset` puts every option back to its
// default. Components read the values when their scene starts
// (`GameOptions::of(world())`) and hear later changes by comparing
// `revision()` with the one they last saw: no callbacks, no allocation.
// Sound volumes need nobody to listen: they go to the audio system directly,
// and the lamp shadows to the render system (at once, and after each scene's
// own look is set).
#include <array>
#include <cstdint>

#include "platform/core/System.h"

namespace zirna {

class ClassRegistry;
class PrefsStore;
class World;

class GameOptions : public System {
 public:
  enum Id : int {
    LookSpeed,           // "rSpeed": degrees per second per unit of look axis
    InvertLook,          // "invertLook": 1 turns the vertical look upside down
    PointerSensitivity,  // "pointerSensitivity": times the look speed, every look source
    VolMaster,           // "volMaster": every sound
    VolMusic,            // "volMusic": the music sources
    VolEffects,          // "volEffects": every other source
    SoundCaptions,       // "soundCaptions": the second caption line for sounds
    CaptionSize,         // "captionSize": 0 small, 1 medium, 2 large
    CaptionOpacity,      // "captionOpacity": alpha of the caption plate
    ReduceFlashes,       // "reduceFlashes": flashes and cuts become gentle fades
    ScreamCap,           // "screamCap": loudest a scream or jump scare may be
    HoldCrouch,          // "holdCrouch": crouch only while the key is held
    LampShadows,         // "lampShadows": lamps cast shadows where the level has them (off: a cheaper picture)
    kCount
  };

  struct Definition {
    const char* key;
    bool integer;  // stored as an int (0/1 switches, levels), else a float
    float def;
    float min;
    float max;
  };
  static const Definition& definition(Id id);
  // The option of a stored key, or kCount.
  static Id idOf(const char* key);

  // The look speed with nothing stored: the player's own field keeps it.
  static constexpr float kDefaultLookSpeed = 15.0f;

  // Reads the world's settings store (none: every option at its default,
  // changes held for the session only).
  explicit GameOptions(World& world);

  // The options of `world`, or the defaults when it has none installed.
  static const GameOptions& of(const World& world);
  static GameOptions* find(const World& world);

  float value(Id id) const { return values_[id]; }
  bool flag(Id id) const { return values_[id] != 0.0f; }
  int level(Id id) const { return static_cast<int>(values_[id]); }
  // True when the option's key holds a good value in the store.
  bool stored(Id id) const { return stored_[id]; }

  float lookSpeed() const { return value(LookSpeed); }
  bool invertLook() const { return flag(InvertLook); }
  float pointerSensitivity() const { return value(PointerSensitivity); }
  float volMaster() const { return value(VolMaster); }
  float volMusic() const { return value(VolMusic); }
  float volEffects() const { return value(VolEffects); }
  bool soundCaptions() const { return flag(SoundCaptions); }
  int captionSize() const { return level(CaptionSize); }
  float captionOpacity() const { return value(CaptionOpacity); }
  bool reduceFlashes() const { return flag(ReduceFlashes); }
  float screamCap() const { return value(ScreamCap); }
  bool holdCrouch() const { return flag(HoldCrouch); }
  bool lampShadows() const { return flag(LampShadows); }

  // Sets an option (kept inside its range; switches and levels rounded) and
  // writes it to the store. Nothing happens when the value is already held.
  void set(Id id, float v);
  // Every option back to its default; their keys leave the store.
  void reset();
  // Reads every option from the store again.
  void reload();

  // Moves on with every change of any value (set, reset, a reload that
  // found something else).
  uint32_t revision() const { return revision_; }

  void sceneLoaded(const nlohmann::ordered_json& settings) override;

  static void registerClass(ClassRegistry& r);

 private:
  GameOptions();  // the defaults, for worlds without options
  void readOne(Id id);
  void changed();
  void applySound();
  void applyPicture();

  World* world_ = nullptr;
  std::array<float, kCount> values_{};
  std::array<bool, kCount> stored_{};
  std::array<bool, kCount> reported_{};  // the bad stored value was already logged
  uint32_t revision_ = 0;
};

}  // namespace zirna
