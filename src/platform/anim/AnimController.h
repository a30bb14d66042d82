#pragma once
// An animation controller: named parameters (bool, int, float, trigger),
// states that each play a clip, and the transitions between them with their
// conditions on the parameters. Immutable once loaded and shared by every
// Animator that names it; the per-object values live in the Animator.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimClip.h"
#include "platform/core/Name.h"

namespace zirna {

enum class AnimParamType : uint8_t { Bool, Int, Float, Trigger };

const char* animParamTypeName(AnimParamType t);  // "bool", "int", "float", "trigger"

// One parameter value; bools and triggers use `i` (0 or 1).
struct AnimValue {
  int i = 0;
  float f = 0.0f;
};

struct AnimParam {
  Name name;
  AnimParamType type = AnimParamType::Bool;
  AnimValue initial;
};

enum class AnimCondOp : uint8_t { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimCondition {
  uint16_t param = 0;
  AnimCondOp op = AnimCondOp::If;
  AnimValue threshold;
};

struct AnimTransition {
  int from = -1;  // state index, -1 for any state
  int to = 0;
  std::vector<AnimCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0.0f;  // normalised time of the state being left
  float duration = 0.0f;  // read and kept; changes are instant
  float offset = 0.0f;    // normalised time the target state starts at
  bool mirror = false;    // start the target at 1 - the normalised time left at (a door reversing mid-swing)
  bool restart = false;   // an any-state transition may restart the state it leads to
};

// One property of one target object that some state of the controller animates.
struct AnimChannel {
  std::string path;
  AnimProperty property = AnimProperty::Position;
};

struct AnimState {
  Name name;
  const AnimClip* clip = nullptr;  // none: the state holds still
  float speed = 1.0f;
  bool loop = false;
  std::vector<uint16_t> trackChannel;  // clip track -> controller channel
  std::vector<uint16_t> idleChannels;  // channels this state leaves alone: put back to rest on entry
  std::vector<uint16_t> transitions;   // indices into AnimController::transitions, file order
  bool hasExitTimes = false;           // some transition out of it (or from any state) waits for a time

  float length() const { return clip ? clip->length : 0.0f; }
};

class AnimController {
 public:
  std::string name;
  std::vector<AnimParam> params;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  std::vector<uint16_t> anyTransitions;  // from any state, file order
  std::vector<AnimChannel> channels;     // every (path, property) the states' clips animate
  int defaultState = 0;
  std::vector<std::unique_ptr<AnimClip>> ownClips;  // clips written inside the controller file

  int findParam(Name n) const;
  int findState(Name n) const;
};

}  // namespace zirna
