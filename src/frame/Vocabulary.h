#pragma once
// The words that cross the game's folders: scenes loaded by name, tags,
// object names used as identifiers, stored setting keys, and operations
// reached by name. Both sides of each contract use these constants, so a
// name is spelt once and interned once. Names are compared exactly and
// case-sensitively; several keep their historic spelling on purpose.
#include "platform/core/Name.h"

namespace zirna::vocab {

// Scenes loaded by name. The boot scene is the first scene of the game.
inline constexpr const char* kSceneMenu = "Menu";
inline constexpr const char* kSceneStory = "1";
inline constexpr const char* kSceneSandbox = "Mod";
inline constexpr const char* kSceneReducedSandbox = "lol";
inline constexpr const char* kSceneSplash = "Splash";

// Tags.
inline const Name kTagPlayer{"Player"};
inline const Name kTagItem{"Item"};
inline const Name kTagOpenable{"Openable"};
inline const Name kTagEventable{"Eventable"};
inline const Name kTagFloor{"Floor"};
inline const Name kTagStairHelper{"StairHelper"};
inline const Name kTagUntagged{"Untagged"};

// Stored settings: consent text "1"/"0", coins, the sandbox unlock, look speed.
inline constexpr const char* kPrefGdpr = "gdpr";
inline constexpr const char* kPrefCoin = "coin";
inline constexpr const char* kPrefMod = "Mod";
inline constexpr const char* kPrefLookSpeed = "rSpeed";
// The player's options (options/GameOptions.h has their ranges and defaults).
inline constexpr const char* kPrefInvertLook = "invertLook";
inline constexpr const char* kPrefPointerSensitivity = "pointerSensitivity";
inline constexpr const char* kPrefVolMaster = "volMaster";
inline constexpr const char* kPrefVolMusic = "volMusic";
inline constexpr const char* kPrefVolEffects = "volEffects";
inline constexpr const char* kPrefSoundCaptions = "soundCaptions";
inline constexpr const char* kPrefCaptionSize = "captionSize";
inline constexpr const char* kPrefCaptionOpacity = "captionOpacity";
inline constexpr const char* kPrefReduceFlashes = "reduceFlashes";
inline constexpr const char* kPrefScreamCap = "screamCap";
inline constexpr const char* kPrefHoldCrouch = "holdCrouch";
inline constexpr const char* kPrefLampShadows = "lampShadows";

// The sound bank's resource and object name.
inline constexpr const char* kSoundBank = "AUDCLIPS";

// Object names the rules look for.
inline constexpr const char* kObjSfx = "SFX";                   // the source of the player's screams
inline constexpr const char* kObjSway = "Sway";                 // the hand anchor
inline constexpr const char* kObjVolSpot = "volSpot";           // the end of the placement line
inline constexpr const char* kObjCreatedItems = "CREATEDITEMS";  // parent of dropped and placed objects
inline constexpr const char* kObjSlidingDrawer = "Drawer";
inline constexpr const char* kObjBrokenStep = "woodStep";
inline constexpr const char* kObjPlank = "doorPlank";           // a loose plank
inline constexpr const char* kObjPlank1 = "doorPlank1";         // planks still nailed up
inline constexpr const char* kObjPlank2 = "doorPlank2";
inline constexpr const char* kObjHammer = "Hammer";
inline constexpr const char* kObjSafeKey = "SafeKey";
inline constexpr const char* kObjTeddy = "teddy";
inline constexpr const char* kObjMelon = "Melon";
inline constexpr const char* kObjEnemy = "Zirna";
inline constexpr const char* kObjJailDoor = "door";             // the jail gate the jail key opens
inline constexpr const char* kObjSuitChanger = "Gbrom";         // what puts the suit on and off
inline constexpr const char* kObjSafeDoor = "SafeDoor";
inline constexpr const char* kObjTrapParent = "BearTraps";      // where spawned traps go
inline constexpr const char* kObjUprightLamp = "Lamp";          // the spawned item that stands upright
inline constexpr const char* kObjKeepInScene = "Non";           // in a catalogue child's name: no template
inline constexpr const char* kObjAlly = "AZirna";              // an ally made in the sandbox
inline constexpr const char* kObjVixObjects = "VixObjects";    // the sandbox's special templates
inline constexpr const char* kObjTeleSpots = "TeleSpots";      // the sandbox's teleport spots
inline constexpr const char* kObjSpawnSpot = "spott";          // where the reduced sandbox drops its props
inline constexpr const char* kObjDoor = "Door";                // a placed door stands upright

// Objects of the story level that its rules look for.
inline constexpr const char* kObjManager = "Manager";            // the level script; trigger volumes' default target
inline constexpr const char* kObjSkit = "Skit";                  // the opening cut-scene
inline constexpr const char* kObjPrisoner = "tavik";
inline constexpr const char* kObjBell1 = "Bell1";
inline constexpr const char* kObjBell2 = "Bell2";
inline constexpr const char* kObjFloorPiece = "piece";           // and "piece1" to "piece7"
inline constexpr const char* kObjEndingDoor = "MDoor";
inline constexpr const char* kObjZirnaOutside = "ZirnaOutside";
inline constexpr const char* kObjKrothDoor = "krothDoor";        // the night-event room's door
inline constexpr const char* kObjKrothButton = "krothButton";    // the button that opens it
inline constexpr const char* kObjFTrig = "FTrig";                // the night event's volumes and character
inline constexpr const char* kObjFTrig2 = "FTrig2";
inline constexpr const char* kObjBrom = "brom";                 // also rises from the floor when enabled
inline constexpr const char* kObjFallTrig = "FallTrig";          // the broken step's fall volumes, gone once
inline constexpr const char* kObjFallTrig2 = "FallTrig2";        // a plank is set into it

// Operations reached by name (messages, delayed calls, sequences started by name).
inline const Name kRayCasting{"RayCasting"};
inline const Name kInvis{"Invis"};
inline const Name kToggleSuit{"ToggleSuit"};
inline const Name kDrop{"Drop"};
inline const Name kChangeHalt{"ChangeHalt"};
inline const Name kToggleDrawer{"ToggleDrawer"};
inline const Name kExecute{"Execute_"};
inline const Name kStartFEvent{"StartFEvent"};
inline const Name kSetIt{"SetIt"};
inline const Name kUpdateAmt{"UpdateAmt"};
inline const Name kAd{"Ad_"};
inline const Name kAdz{"Adz"};

}  // namespace zirna::vocab
