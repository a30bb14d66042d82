/*
 * Turns parsed JSON into clips and controllers, checking values as it reads them. The helpers
 * throw Bad at the first problem, and the two public functions catch it and build the error text,
 * so a half-read object is dropped on the way out. A controller is read in a fixed order,
 * parameters, states, then default and transitions, because the later parts look up the earlier
 * ones by name and keep indices. Channels are linked last, when the lists are complete.
 */
#include "platform/anim/AnimLoader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace zirna {

namespace {

using Json = AnimLoader::Json;

// The first problem in a document: where (JSON pointer) and what was expected.
struct Bad {
  // Empty when the problem is the document itself; the public functions then print "/".
  std::string ptr;
  std::string what;
};
// A named clip failed to load and has said so already.
struct Silent {};

// Marked as not returning, so a function such as paramType can end on this call without a return
// value.
[[noreturn]] void bad(const std::string& ptr, std::string what) { throw Bad{ptr, std::move(what)}; }

// Extends a pointer by one step: at("/states", 2) gives "/states/2", and at("/states/2", "clip")
// gives "/states/2/clip".
std::string at(const std::string& ptr, const std::string& key) { return ptr + "/" + key; }
std::string at(const std::string& ptr, size_t i) { return ptr + "/" + std::to_string(i); }

// Makes a misspelt optional key an error; otherwise it would be ignored and its default used
// unnoticed. Call it after object(), since it.key() throws the JSON library's own exception on
// array elements, which the catch clauses here do not handle.
void onlyKeys(const Json& obj, const std::string& ptr, std::initializer_list<const char*> allowed) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
    if (ok) continue;
    std::string list;
    for (const char* k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
    bad(at(ptr, it.key()), "unknown key (expected one of " + list + ")");
  }
}

const Json& object(const Json& j, const std::string& ptr, const char* what) {
  if (!j.is_object()) bad(ptr, std::string("expected ") + what);
  return j;
}

// Gives nullptr only for an absent key. An explicit null comes back as a value and fails the
// caller's type check, except for a state's "clip", where null is accepted.
const Json* optional(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// The error points at the place where the key should be, such as "/tracks/0/keys". The returned
// reference points into the document, so it must not outlive it.
const Json& required(const Json& obj, const std::string& ptr, const char* key, const char* what) {
  const Json* j = optional(obj, key);
  if (!j) bad(at(ptr, key), std::string("expected ") + what + " (missing)");
  return *j;
}

std::string text(const Json& j, const std::string& ptr, const char* what) {
  if (!j.is_string()) bad(ptr, std::string("expected ") + what);
  return j.get<std::string>();
}

std::string name(const Json& j, const std::string& ptr, const char* what) {
  std::string s = text(j, ptr, what);
  if (s.empty()) bad(ptr, std::string("expected ") + what + " (not empty)");
  return s;
}

float number(const Json& j, const std::string& ptr, const char* what) {
  if (!j.is_number()) bad(ptr, std::string("expected ") + what);
  double d = j.get<double>();
  // Checked as a double before narrowing: 1e39 is a finite double but lies beyond the largest
  // float, about 3.4e38, so it is refused instead of being cast out of range.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) bad(ptr, std::string("expected ") + what);
  return static_cast<float>(d);
}

float nonNegative(const Json& j, const std::string& ptr, const char* what) {
  float v = number(j, ptr, what);
  if (v < 0.0f) bad(ptr, std::string("expected ") + what + " (0 or more)");
  return v;
}

bool boolean(const Json& j, const std::string& ptr) {
  if (!j.is_boolean()) bad(ptr, "expected true or false");
  return j.get<bool>();
}

Vec3 vec3(const Json& j, const std::string& ptr) {
  if (!j.is_array() || j.size() != 3) bad(ptr, "expected an array of 3 numbers");
  Vec3 v;
  // Each component extends the pointer, so a bad y is reported at ".../v/1" and not at the whole
  // array.
  for (int i = 0; i < 3; ++i) v[i] = number(j[static_cast<size_t>(i)], at(ptr, static_cast<size_t>(i)), "a number");
  return v;
}

// For whole documents only, as the pointer is fixed at "/format". Callers run it before onlyKeys,
// so a file of the wrong kind is reported by its format and not by the first key that happens to
// be unknown.
void checkFormat(const Json& doc, const char* format) {
  const Json& f = required(doc, "", "format", "the format name");
  if (!f.is_string() || f.get<std::string>() != format) bad("/format", std::string("expected \"") + format + "\"");
}

// Refuses paths with an empty name in them: "a/b" passes, while "/a", "a/" and "a//b" do not. The
// empty path is allowed and stands for the object itself.
bool validPath(const std::string& p) {
  if (p.empty()) return true;
  if (p.front() == '/' || p.back() == '/') return false;
  return p.find("//") == std::string::npos;
}

// --- clips -----------------------------------------------------------------------

AnimTrack readTrack(const Json& j, const std::string& ptr, bool clipRelative) {
  object(j, ptr, "a track object");
  onlyKeys(j, ptr, {"path", "property", "relative", "keys"});
  AnimTrack t;
  // The clip's "relative" is the default; the track's own key, read below, overrides it in either
  // direction.
  t.relative = clipRelative;
  if (const Json* p = optional(j, "path")) {
    t.path = text(*p, at(ptr, "path"), "a child path (names joined by \"/\", \"\" for the object itself)");
    if (!validPath(t.path))
      bad(at(ptr, "path"), "expected a child path (names joined by \"/\", \"\" for the object itself)");
  }
  std::string prop = text(required(j, ptr, "property", "a property"), at(ptr, "property"),
                          "\"localPosition\", \"localRotation\" or \"localScale\"");
  if (prop == "localPosition")
    t.property = AnimProperty::Position;
  else if (prop == "localRotation")
    t.property = AnimProperty::Rotation;
  else if (prop == "localScale")
    t.property = AnimProperty::Scale;
  else
    bad(at(ptr, "property"), "expected \"localPosition\", \"localRotation\" or \"localScale\"");
  if (const Json* r = optional(j, "relative")) t.relative = boolean(*r, at(ptr, "relative"));

  const Json& keys = required(j, ptr, "keys", "an array of keys");
  std::string kp = at(ptr, "keys");
  // At least one key is required because sampling and readClip read the front and back of these
  // arrays without checking for empty ones.
  if (!keys.is_array() || keys.empty()) bad(kp, "expected an array of keys (at least one)");
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string p = at(kp, i);
    object(keys[i], p, "a key {\"t\": seconds, \"v\": [x, y, z]}");
    onlyKeys(keys[i], p, {"t", "v"});
    float time = nonNegative(required(keys[i], p, "t", "a time in seconds"), at(p, "t"), "a time in seconds");
    // Strictly later, because the binary search in sampling needs sorted times and the blend
    // divides by the gap between two keys. Times 0, 0.5, 0.5 fail at the third key.
    if (!t.times.empty() && time <= t.times.back())
      bad(at(p, "t"), "expected a time later than the previous key's");
    Vec3 v = vec3(required(keys[i], p, "v", "a value [x, y, z]"), at(p, "v"));
    t.times.push_back(time);
    t.values.push_back(v);
    // Pushed for each key along with its time, so rotations[i] belongs to times[i]. sampleRot
    // reads only these, and the Euler angles stay in values.
    if (t.property == AnimProperty::Rotation) t.rotations.push_back(math::fromEuler(v));
  }
  return t;
}

// Reads both clip files and clips written inside a controller's state. Only the file form (inFile)
// must carry the format name; ptr is "" for a file and the state's "clip" pointer for an inline
// one.
std::unique_ptr<AnimClip> readClip(const Json& j, const std::string& ptr, const std::string& clipName, bool inFile) {
  object(j, ptr, "a clip object");
  if (inFile) checkFormat(j, AnimLoader::kClipFormat);
  onlyKeys(j, ptr, {"format", "length", "wrap", "relative", "tracks", "sounds"});
  auto clip = std::make_unique<AnimClip>();
  clip->name = clipName;
  bool relative = false;
  if (const Json* r = optional(j, "relative")) relative = boolean(*r, at(ptr, "relative"));
  if (const Json* w = optional(j, "wrap")) {
    std::string s = text(*w, at(ptr, "wrap"), "\"clamp\" or \"loop\"");
    if (s == "loop")
      clip->loop = true;
    else if (s != "clamp")
      bad(at(ptr, "wrap"), "expected \"clamp\" or \"loop\"");
  }
  const Json& tracks = required(j, ptr, "tracks", "an array of tracks");
  if (!tracks.is_array()) bad(at(ptr, "tracks"), "expected an array of tracks");
  float last = 0.0f;
  for (size_t i = 0; i < tracks.size(); ++i) {
    std::string tp = at(at(ptr, "tracks"), i);
    AnimTrack t = readTrack(tracks[i], tp, relative);
    // Two tracks for the same path and property would drive one channel in linkChannels and
    // compete for it. Position and rotation tracks on the same path are different channels and may
    // stand together.
    for (const AnimTrack& o : clip->tracks)
      if (o.path == t.path && o.property == t.property)
        bad(tp, "expected one track per object and property (\"" + t.path + "\" " + animPropertyName(t.property) +
                    " comes twice)");
    // The latest key of any track counts: tracks that end at 0.4 and 1.2 give 1.2.
    last = std::max(last, t.times.back());
    clip->tracks.push_back(std::move(t));
  }
  // The last key's time is the default length. With a last key at 1.2, a "length" of 2 holds the
  // final pose for another 0.8 seconds, while a "length" of 1 is refused because it would cut keys
  // off. Without tracks the default is 0.
  clip->length = last;
  if (const Json* l = optional(j, "length")) {
    float len = nonNegative(*l, at(ptr, "length"), "a length in seconds");
    if (len < last) bad(at(ptr, "length"), "expected a length of at least the last key's time (" + math::formatFloat(last) + ")");
    clip->length = len;
  }
  if (const Json* sounds = optional(j, "sounds")) {
    if (!sounds->is_array()) bad(at(ptr, "sounds"), "expected an array of sounds");
    for (size_t i = 0; i < sounds->size(); ++i) {
      const Json& e = (*sounds)[i];
      std::string sp = at(at(ptr, "sounds"), i);
      object(e, sp, "a sound {\"t\": seconds, \"clip\": name}");
      onlyKeys(e, sp, {"t", "clip", "volume"});
      AnimSound snd;
      snd.time = nonNegative(required(e, sp, "t", "a time in seconds"), at(sp, "t"), "a time in seconds");
      // Needs the final length, so sounds are read after "length". With a length of 2, a sound at
      // exactly 2 is accepted and one at 2.1 is not.
      if (snd.time > clip->length) bad(at(sp, "t"), "expected a time within the clip's length (" + math::formatFloat(clip->length) + ")");
      // Equal times are allowed here, unlike for keys, so two sounds can start together.
      if (!clip->sounds.empty() && snd.time < clip->sounds.back().time) bad(at(sp, "t"), "expected sounds in time order");
      snd.clip = text(required(e, sp, "clip", "a sound clip's name"), at(sp, "clip"), "a sound clip's name");
      if (snd.clip.empty()) bad(at(sp, "clip"), "expected a sound clip's name");
      if (const Json* v = optional(e, "volume")) {
        snd.volume = nonNegative(*v, at(sp, "volume"), "a volume from 0 to 1");
        if (snd.volume > 1.0f) bad(at(sp, "volume"), "expected a volume from 0 to 1");
      }
      clip->sounds.push_back(std::move(snd));
    }
  }
  return clip;
}

// --- controllers ---------------------------------------------------------------------

AnimParamType paramType(const Json& j, const std::string& ptr) {
  std::string s = text(j, ptr, "\"bool\", \"int\", \"float\" or \"trigger\"");
  if (s == "bool") return AnimParamType::Bool;
  if (s == "int") return AnimParamType::Int;
  if (s == "float") return AnimParamType::Float;
  if (s == "trigger") return AnimParamType::Trigger;
  bad(ptr, "expected \"bool\", \"int\", \"float\" or \"trigger\"");
}

// Reads both parameter defaults and condition thresholds, so the two obey the same type rules.
// Bools and triggers fill i, floats fill f, and ints fill both: 3 gives i = 3 and f = 3.0.
AnimValue paramValue(AnimParamType type, const Json& j, const std::string& ptr) {
  AnimValue v;
  switch (type) {
    case AnimParamType::Bool:
    case AnimParamType::Trigger:
      v.i = boolean(j, ptr) ? 1 : 0;
      break;
    case AnimParamType::Int:
      // Goes by how the number is written: 2 is accepted, but 2.0 is a floating-point value in the
      // JSON library and is refused.
      if (!j.is_number_integer()) bad(ptr, "expected a whole number");
      // Compared in 64 bits before narrowing: 3000000000 is a whole number but does not fit a
      // 32-bit int.
      if (j.get<int64_t>() < std::numeric_limits<int>::min() || j.get<int64_t>() > std::numeric_limits<int>::max())
        bad(ptr, "expected a whole number that fits an int");
      v.i = j.get<int>();
      v.f = static_cast<float>(v.i);
      break;
    case AnimParamType::Float:
      v.f = number(j, ptr, "a number");
      break;
  }
  return v;
}

// Works only once the states are read. An unknown name throws, so the result is never negative and
// cannot be mistaken for the -1 that stands for any state.
int stateIndex(const AnimController& c, const Json& j, const std::string& ptr) {
  std::string s = name(j, ptr, "the name of a state");
  int i = c.findState(Name(s));
  if (i < 0) bad(ptr, "expected the name of a state (there is no state \"" + s + "\")");
  return i;
}

AnimCondition readCondition(const AnimController& c, const Json& j, const std::string& ptr) {
  object(j, ptr, "a condition {\"param\": name, \"op\": ...}");
  onlyKeys(j, ptr, {"param", "op", "value"});
  AnimCondition cond;
  std::string pname = name(required(j, ptr, "param", "a parameter name"), at(ptr, "param"), "a parameter name");
  int pi = c.findParam(Name(pname));
  if (pi < 0) bad(at(ptr, "param"), "expected the name of a parameter (there is no parameter \"" + pname + "\")");
  // Fits, because readController refuses to let the parameter count grow past what a uint16_t can
  // index.
  cond.param = static_cast<uint16_t>(pi);
  const AnimParam& p = c.params[static_cast<size_t>(pi)];
  bool numeric = p.type == AnimParamType::Int || p.type == AnimParamType::Float;
  std::string op = text(required(j, ptr, "op", "an operator"), at(ptr, "op"), "an operator");
  if (op == "if")
    cond.op = AnimCondOp::If;
  else if (op == "ifNot")
    cond.op = AnimCondOp::IfNot;
  else if (op == "greater")
    cond.op = AnimCondOp::Greater;
  else if (op == "less")
    cond.op = AnimCondOp::Less;
  else if (op == "equals")
    cond.op = AnimCondOp::Equals;
  else if (op == "notEquals")
    cond.op = AnimCondOp::NotEquals;
  else
    bad(at(ptr, "op"), "expected \"if\", \"ifNot\", \"greater\", \"less\", \"equals\" or \"notEquals\"");
  bool wantsNumber = cond.op != AnimCondOp::If && cond.op != AnimCondOp::IfNot;
  // The operator and the parameter must be of the same kind. "greater" on a bool gives true
  // against false, and "if" on a float gives false against true; both are errors, and the text
  // lists the operators that fit the parameter.
  if (wantsNumber != numeric)
    bad(at(ptr, "op"), numeric ? "expected \"greater\", \"less\", \"equals\" or \"notEquals\" (\"" + pname + "\" is " +
                                     animParamTypeName(p.type) + ")"
                               : "expected \"if\" or \"ifNot\" (\"" + pname + "\" is a " + animParamTypeName(p.type) + ")");
  const Json* v = optional(j, "value");
  if (wantsNumber) {
    if (!v) bad(at(ptr, "value"), "expected a number to compare with (missing)");
    // Read with the parameter's own type, so an int parameter cannot be compared with 2.5.
    cond.threshold = paramValue(p.type, *v, at(ptr, "value"));
  } else if (v) {
    bad(at(ptr, "value"), "expected no value for \"" + op + "\"");
  }
  return cond;
}

// Reads one entry, which may become several transitions: the shared fields go into t first, then
// "from" decides how many copies are stored.
void readTransition(AnimController& c, const Json& j, const std::string& ptr) {
  object(j, ptr, "a transition object");
  onlyKeys(j, ptr, {"from", "to", "conditions", "exitTime", "duration", "offset", "restart"});
  AnimTransition t;
  t.to = stateIndex(c, required(j, ptr, "to", "the name of a state"), at(ptr, "to"));
  if (const Json* conds = optional(j, "conditions")) {
    if (!conds->is_array()) bad(at(ptr, "conditions"), "expected an array of conditions");
    for (size_t i = 0; i < conds->size(); ++i)
      t.conditions.push_back(readCondition(c, (*conds)[i], at(at(ptr, "conditions"), i)));
  }
  if (const Json* e = optional(j, "exitTime")) {
    // The flag tells an exitTime of 0 from no exitTime at all; the number alone could not.
    t.hasExitTime = true;
    t.exitTime = nonNegative(*e, at(ptr, "exitTime"), "a normalised time");
  }
  if (const Json* d = optional(j, "duration")) t.duration = nonNegative(*d, at(ptr, "duration"), "a duration in seconds");
  if (const Json* o = optional(j, "offset")) {
    // "mirror" sets only the flag and leaves offset at 0; a number sets only offset.
    if (o->is_string() && o->get<std::string>() == "mirror")
      t.mirror = true;
    else if (o->is_number())
      t.offset = nonNegative(*o, at(ptr, "offset"), "a normalised time or \"mirror\"");
    else
      bad(at(ptr, "offset"), "expected a normalised time or \"mirror\"");
  }
  if (const Json* r = optional(j, "restart")) t.restart = boolean(*r, at(ptr, "restart"));
  if (t.conditions.empty() && !t.hasExitTime)
    bad(ptr, "expected conditions or an exitTime (without either it would fire at once, every time)");

  // "from": "any", a state, or a list of states.
  std::vector<int> froms;
  const Json& from = required(j, ptr, "from", "\"any\", a state name or a list of state names");
  std::string fp = at(ptr, "from");
  // Tested before the state names, so a plain "any" means any state even if a state has that name.
  // Inside a list "any" is looked up as an ordinary state name.
  if (from.is_string() && from.get<std::string>() == "any") {
    froms.push_back(-1);
  } else if (from.is_array()) {
    if (from.empty()) bad(fp, "expected \"any\", a state name or a list of state names (not empty)");
    for (size_t i = 0; i < from.size(); ++i) froms.push_back(stateIndex(c, from[i], at(fp, i)));
  } else if (from.is_string()) {
    froms.push_back(stateIndex(c, from, fp));
  } else {
    bad(fp, "expected \"any\", a state name or a list of state names");
  }
  // Looking at the first entry is enough: the list is not empty here, and -1 is stored only as its
  // single entry.
  if (t.restart && froms.front() != -1) bad(at(ptr, "restart"), "expected only on a transition from \"any\"");
  // "from": ["Open", "Shut"] stores two transitions in a row with the same target and conditions,
  // so the order of the file is kept.
  for (int f : froms) {
    AnimTransition copy = t;
    copy.from = f;
    c.transitions.push_back(std::move(copy));
  }
}

void readState(AnimController& c, const Json& j, const std::string& ptr, const AnimLoader::ClipSource& clips) {
  object(j, ptr, "a state object");
  onlyKeys(j, ptr, {"name", "clip", "speed", "loop"});
  AnimState s;
  std::string sname = name(required(j, ptr, "name", "a state name"), at(ptr, "name"), "a state name");
  s.name = Name(sname);
  // findState returns the first match, so a second state of the same name could never be reached
  // by name.
  if (c.findState(s.name) >= 0) bad(at(ptr, "name"), "expected a state name not used before (\"" + sname + "\" is)");
  if (const Json* clip = optional(j, "clip")) {
    std::string cp = at(ptr, "clip");
    if (clip->is_string()) {
      std::string cname = name(*clip, cp, "a clip name or a clip object");
      s.clip = clips(cname);
      // The clip source has reported the problem itself; Silent stops the load without adding a
      // second message.
      if (!s.clip) throw Silent{};
    } else if (clip->is_object()) {
      // The controller owns an inline clip, and the state keeps a plain pointer to it. The pointer
      // stays good when ownClips grows, because only the unique_ptrs move. State "Open" of
      // controller "door" names its clip "door#Open".
      c.ownClips.push_back(readClip(*clip, cp, c.name + "#" + sname, false));
      s.clip = c.ownClips.back().get();
    } else if (!clip->is_null()) {
      bad(cp, "expected a clip name or a clip object");
    }
  }
  if (const Json* sp = optional(j, "speed")) {
    s.speed = number(*sp, at(ptr, "speed"), "a speed (a number from -100 to 100)");
    if (std::fabs(s.speed) > 100.0f) bad(at(ptr, "speed"), "expected a speed (a number from -100 to 100)");
  }
  // The clip's wrap mode is the default, so the clip must be resolved first. A looping clip under
  // a state with "loop": false does not loop there. A state without a clip starts from false.
  s.loop = s.clip ? s.clip->loop : false;
  if (const Json* l = optional(j, "loop")) s.loop = boolean(*l, at(ptr, "loop"));
  c.states.push_back(std::move(s));
}

// Channels: every (path, property) any state animates; per state, which
// channel each clip track drives and which channels it leaves alone.
void linkChannels(AnimController& c) {
  // First pass: gives each new (path, property) the next index, in order of first use, and records
  // one index per clip track, so trackChannel[i] belongs to tracks[i].
  for (AnimState& s : c.states) {
    if (!s.clip) continue;
    for (const AnimTrack& t : s.clip->tracks) {
      size_t k = 0;
      while (k < c.channels.size() && !(c.channels[k].path == t.path && c.channels[k].property == t.property)) ++k;
      if (k == c.channels.size()) {
        // Keeps k within the uint16_t that the states store.
        if (k >= std::numeric_limits<uint16_t>::max()) bad("/states", "expected fewer animated channels");
        c.channels.push_back(AnimChannel{t.path, t.property});
      }
      s.trackChannel.push_back(static_cast<uint16_t>(k));
    }
  }
  // Needs the full channel list, hence a second pass. If "Open" animates position (0) and rotation
  // (1) and "Shut" only position, "Shut" gets trackChannel [0] and idleChannels [1]. A state
  // without a clip has every channel idle.
  for (AnimState& s : c.states) {
    for (size_t k = 0; k < c.channels.size(); ++k)
      if (std::find(s.trackChannel.begin(), s.trackChannel.end(), k) == s.trackChannel.end())
        s.idleChannels.push_back(static_cast<uint16_t>(k));
  }
  // Going through the indices in rising order keeps each list in file order.
  for (size_t i = 0; i < c.transitions.size(); ++i) {
    const AnimTransition& t = c.transitions[i];
    if (t.from < 0) {
      c.anyTransitions.push_back(static_cast<uint16_t>(i));
      // A transition from any state can leave each of them, so all are marked as having an exit
      // time to watch.
      if (t.hasExitTime)
        for (AnimState& s : c.states) s.hasExitTimes = true;
    } else {
      AnimState& s = c.states[static_cast<size_t>(t.from)];
      s.transitions.push_back(static_cast<uint16_t>(i));
      if (t.hasExitTime) s.hasExitTimes = true;
    }
  }
}

std::unique_ptr<AnimController> readController(const Json& doc, const std::string& cname,
                                               const AnimLoader::ClipSource& clips) {
  object(doc, "", "a controller object");
  checkFormat(doc, AnimLoader::kControllerFormat);
  onlyKeys(doc, "", {"format", "parameters", "states", "default", "transitions"});
  auto c = std::make_unique<AnimController>();
  c->name = cname;

  if (const Json* params = optional(doc, "parameters")) {
    if (!params->is_array()) bad("/parameters", "expected an array of parameters");
    for (size_t i = 0; i < params->size(); ++i) {
      std::string p = at("/parameters", i);
      const Json& j = object((*params)[i], p, "a parameter {\"name\": ..., \"type\": ...}");
      onlyKeys(j, p, {"name", "type", "default"});
      AnimParam par;
      std::string pname = name(required(j, p, "name", "a parameter name"), at(p, "name"), "a parameter name");
      par.name = Name(pname);
      if (c->findParam(par.name) >= 0) bad(at(p, "name"), "expected a parameter name not used before (\"" + pname + "\" is)");
      par.type = paramType(required(j, p, "type", "a parameter type"), at(p, "type"));
      // Without "default" a parameter starts at 0, or false.
      if (const Json* d = optional(j, "default")) par.initial = paramValue(par.type, *d, at(p, "default"));
      if (c->params.size() >= std::numeric_limits<uint16_t>::max()) bad(p, "expected fewer parameters");
      c->params.push_back(par);
    }
  }

  const Json& states = required(doc, "", "states", "an array of states");
  // At least one state is needed because defaultState is 0 unless "default" names another, and
  // index 0 must exist.
  if (!states.is_array() || states.empty()) bad("/states", "expected an array of states (at least one)");
  for (size_t i = 0; i < states.size(); ++i) readState(*c, states[i], at("/states", i), clips);

  if (const Json* d = optional(doc, "default")) c->defaultState = stateIndex(*c, *d, "/default");

  if (const Json* trans = optional(doc, "transitions")) {
    if (!trans->is_array()) bad("/transitions", "expected an array of transitions");
    // Runs after all states are read, so a transition may lead to a state listed anywhere in the
    // file.
    for (size_t i = 0; i < trans->size(); ++i) readTransition(*c, (*trans)[i], at("/transitions", i));
  }
  linkChannels(*c);
  return c;
}

}  // namespace

// Sets err only on failure; on success it is left as the caller passed it.
std::unique_ptr<AnimController> AnimLoader::controller(const Json& doc, const std::string& name,
                                                       const ClipSource& clips, std::string& err) {
  try {
    return readController(doc, name, clips);
  } catch (const Bad& b) {
    err = (b.ptr.empty() ? "/" : b.ptr) + ": " + b.what;
  } catch (const Silent&) {
    // Cleared so that the caller can tell a failure already reported from one it still has to log.
    err.clear();
  }
  return nullptr;
}

// Has no catch for Silent, since reading a clip never asks for another clip by name.
std::unique_ptr<AnimClip> AnimLoader::clip(const Json& doc, const std::string& name, std::string& err) {
  try {
    return readClip(doc, "", name, true);
  } catch (const Bad& b) {
    err = (b.ptr.empty() ? "/" : b.ptr) + ": " + b.what;
  }
  return nullptr;
}

}  // namespace zirna
