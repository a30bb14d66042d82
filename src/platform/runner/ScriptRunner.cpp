/*
 * Carries out a parsed input script against a running World and Input. runDue walks the commands
 * with one cursor and hands each due command to run, which picks the action by verb. Commands run
 * strictly in order, so one that is held back also holds back those behind it. A "wait" only sets
 * the deadlines that runDue tests before the next command. Helpers such as object and player log
 * their own failure and return null, so callers just stop. A command that fails this way is
 * logged, not retried, and the script goes on.
 */
#include "platform/runner/ScriptRunner.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptControl.h"
#include "platform/runner/StateDump.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

namespace {
using Json = nlohmann::ordered_json;

// Lets a field or static loader turn object paths in a JSON value into objects of this world. It
// holds only a reference and lives for one load.
class WorldResolver : public LoadContext {
 public:
  explicit WorldResolver(World& w) : w_(w) {}
  World& world() override { return w_; }
  GameObject* resolve(const std::string& path) override { return w_.findPath(path); }

 private:
  World& w_;
};

// Needs an array of at least three numbers: indexing a const JSON array past its end is undefined,
// so the shape must be checked before this point.
Vec3 vec3(const Json& j) { return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()); }
Vec2 vec2(const Json& j) { return Vec2(j[0].get<float>(), j[1].get<float>()); }

TouchPhase phaseNamed(const std::string& p) {
  if (p == "began") return TouchPhase::Began;
  if (p == "moved") return TouchPhase::Moved;
  if (p == "stationary") return TouchPhase::Stationary;
  if (p == "ended") return TouchPhase::Ended;
  return TouchPhase::Canceled;
}

// The order of the tests decides the type: 3 becomes an int, 3.5 a float, and an integer that
// readNumber refuses as an int is tried as a float. An "object" path is looked up when the command
// runs, not when the script is read. Anything else, such as null or an array, becomes no argument.
Arg argFromJson(const Json& j, World& w) {
  if (j.is_boolean()) return Arg::ofBool(j.get<bool>());
  // The script's check let through only numbers that fit.
  int i = 0;
  float f = 0;
  if (j.is_number_integer() && readNumber(j, i)) return Arg::ofInt(i);
  if (j.is_number() && readNumber(j, f)) return Arg::ofFloat(f);
  if (j.is_string()) return Arg::ofText(j.get<std::string>());
  if (j.is_object() && j.contains("object") && j["object"].is_string())
    return Arg::ofObject(Ref<GameObject>(w.findPath(j["object"].get<std::string>())));
  return Arg::none();
}
}  // namespace

ScriptRunner::ScriptRunner(World& world, Input& input, PrefsStore* prefs, Script script)
    : world_(world), input_(input), prefs_(prefs), script_(std::move(script)) {}

void ScriptRunner::error(const ScriptCommand& c, const std::string& what) {
  world_.logError("script line " + std::to_string(c.line) + " (" + c.verb + "): " + what);
}

GameObject* ScriptRunner::object(const ScriptCommand& c) {
  std::string path = c.args["path"].get<std::string>();
  GameObject* o = world_.findPath(path);
  if (!o) error(c, "no object at path \"" + path + "\"");
  return o;
}

GameObject* ScriptRunner::player(const ScriptCommand& c) {
  const Name tag = world_.registry().playerTag();
  // An empty tag is not searched for; it ends in the same error as a tag no object carries.
  GameObject* o = tag.empty() ? nullptr : world_.findWithTag(tag);
  if (!o) error(c, "no object tagged \"" + tag.str() + "\"");
  return o;
}

// A finger on the screen, as the touch screen reports it: the position in
// screen pixels (origin bottom-left), or the centre of an on-screen object.
void ScriptRunner::finger(const ScriptCommand& c) {
  const Json& a = c.args;
  Vec2 p(0.0f);
  if (a.contains("position")) {
    p = vec2(a["position"]);
  } else {
    GameObject* o = object(c);
    if (!o) return;
    UiRect* r = o->getComponent<UiRect>();
    if (!r) {
      error(c, "\"" + world_.pathOf(o) + "\" is not on the screen (it has no UiRect)");
      return;
    }
    // The rect is read straight after this, so a pending layout change has to be applied first or
    // the centre would be the old one.
    if (UiSystem* ui = world_.system<UiSystem>()) ui->layoutIfDirty();
    p = r->screenRect().center();
  }
  if (a.contains("offset")) p += vec2(a["offset"]);
  Touch t;
  t.id = a["id"].get<int>();
  t.position = p;
  t.phase = phaseNamed(a["phase"].get<std::string>());
  const Touch* was = nullptr;
  // Ended and cancelled touches still in the list do not count as down, so their finger id can
  // begin again.
  for (const Touch& x : input_.touches())
    if (x.id == t.id && x.phase != TouchPhase::Ended && x.phase != TouchPhase::Canceled) was = &x;
  if (t.phase == TouchPhase::Began && was) {
    error(c, "finger " + std::to_string(t.id) + " is already down");
    return;
  }
  if (t.phase != TouchPhase::Began && !was) {
    error(c, "finger " + std::to_string(t.id) + " is not down");
    return;
  }
  if (was && t.phase != TouchPhase::Began) {
    // From (100, 200) to (130, 200) the delta is (30, 0). An ended or cancelled finger carries one
    // too, as it may lift at a new position.
    t.delta = p - was->position;
    // Held still, the finger has not moved; a move to where it was is still a move.
    if (t.phase == TouchPhase::Stationary) t.position = was->position, t.delta = Vec2(0.0f);
  }
  input_.setTouch(t);
}

// The game time the frames run so far have played: the clock has already
// moved on by this frame's step, which has not run yet.
double ScriptRunner::played() const { return world_.time().timeD() - world_.time().deltaTime(); }

void ScriptRunner::runDue(double now) {
  const auto& cmds = script_.commands();
  // Goes on within the same frame until a command is not yet due, so commands with no wait between
  // them take effect together. After "quit" nothing further runs, even if commands remain.
  while (next_ < cmds.size() && !quit_) {
    const ScriptCommand& c = cmds[next_];
    // Frames start at multiples of 1/60 s; allow for rounding in "at".
    if (now + 1e-9 < waitUntil_) return;
    // All the waits must be over, not just one. Waiting 3 frames at count 10 sets waitFrame_ to
    // 13, so counts 11 and 12 return here and 13 goes on.
    if (world_.time().frameCount() < waitFrame_ || played() + 1e-9 < waitGameUntil_) return;
    if (c.at >= 0 && now + 1e-9 < c.at) return;
    ++next_;
    run(c, now);
  }
}

void ScriptRunner::run(const ScriptCommand& c, double now) {
  const Json& a = c.args;
  const std::string& v = c.verb;
  if (v == "wait") {
    // Counted from this frame's start: 0.5 seconds at now = 2.0 holds the next command until 2.5.
    if (a.contains("seconds")) waitUntil_ = now + a["seconds"].get<double>();
    if (a.contains("frames")) waitFrame_ = world_.time().frameCount() + static_cast<uint64_t>(a["frames"].get<double>());
    if (a.contains("game_seconds")) waitGameUntil_ = played() + a["game_seconds"].get<double>();
  } else if (v == "quit") {
    quit_ = true;
  } else if (v == "key") {
    input_.pressKey(Name(a["key"].get<std::string>()));
  } else if (v == "key_down") {
    input_.keyDownEvent(Name(a["key"].get<std::string>()));
  } else if (v == "key_up") {
    input_.keyUpEvent(Name(a["key"].get<std::string>()));
  } else if (v == "axis") {
    input_.setAxis(Name(a["axis"].get<std::string>()), a["value"].get<float>());
  } else if (v == "click" || v == "pointer_down" || v == "pointer_up" || v == "slider" || v == "toggle" ||
             v == "type" || v == "dropdown") {
    GameObject* o = object(c);
    if (!o) return;
    bool taken = false;
    std::string err;
    // The first control to take the verb ends the search. Using an index, with the size read again
    // on each pass, leaves no iterator to go stale if a handler changes the list.
    for (size_t i = 0; i < o->components().size() && !taken; ++i) {
      Component* comp = o->components()[i].get();
      auto* ctl = dynamic_cast<ScriptControl*>(comp);
      if (!ctl) continue;
      if (!world_.guard(comp, v, [&] {
            taken = a.contains("value") ? ctl->scriptValue(v, a["value"], err) : ctl->scriptPointer(v);
          }))
        return;
      if (!err.empty()) {
        error(c, err);
        return;
      }
    }
    if (!taken) error(c, "\"" + world_.pathOf(o) + "\" has no control that takes \"" + v + "\"");
  } else if (v == "finger") {
    finger(c);
  } else if (v == "look_at") {
    GameObject* o = object(c);
    if (!o) return;
    Vec3 target = o->transform().position();
    // The object's own position is only the default: each system in turn may put a better point in
    // target, and the first to return true ends the search.
    for (auto& s : world_.systems())
      if (s->aimPoint(*o, target)) break;
    GameObject* player = this->player(c);
    if (!player) return;
    ScriptLook* look = nullptr;
    Component* lookComp = nullptr;
    for (auto& comp : player->components())
      if ((look = dynamic_cast<ScriptLook*>(lookComp = comp.get()))) break;
    if (look) {
      world_.guard(lookComp, v, [&] { look->scriptLookAt(target); });
    } else {
      // With no ScriptLook on the player, the object itself turns. Height is dropped so that it
      // stays upright: (3, 5, 4) becomes (3, 0, 4). A target straight above or below leaves almost
      // no length to take a direction from, so the rotation is then kept.
      Vec3 d = target - player->transform().position();
      d.y = 0;
      if (glm::dot(d, d) > 1e-12f) player->transform().setRotation(math::lookRotation(d));
    }
  } else if (v == "teleport") {
    GameObject* player = this->player(c);
    if (!player) return;
    Vec3 p;
    if (a.contains("position")) {
      p = vec3(a["position"]);
    } else {
      GameObject* o = object(c);
      if (!o) return;
      p = o->transform().position();
    }
    // The offset is added as it stands, whichever way the player or the object faces: (1, 0, 2)
    // with (0, 1, 0) gives (1, 1, 2).
    if (a.contains("offset")) p += vec3(a["offset"]);
    player->transform().setPosition(p);
  } else if (v == "message") {
    if (GameObject* o = object(c)) world_.sendMessage(*o, Name(a["name"].get<std::string>()));
  } else if (v == "set_static") {
    const std::string name = a["name"].get<std::string>();
    const ClassRegistry::Static* st = world_.registry().findStatic(name);
    if (!st) {
      error(c, "no shared static \"" + name + "\" (the dump's \"statics\" lists them)");
      return;
    }
    WorldResolver ctx(world_);
    std::string err;
    if (!st->load(a["value"], ctx, err)) error(c, name + ": " + err);
  } else if (v == "call" || v == "set" || v == "enable" || v == "disable") {
    GameObject* o = object(c);
    if (!o) return;
    std::string cls = a["component"].get<std::string>();
    const ClassInfo* info = world_.registry().find(cls);
    Component* comp = info ? o->getComponent(*info) : nullptr;
    if (!comp) {
      error(c, "\"" + world_.pathOf(o) + "\" has no component " + cls);
      return;
    }
    if (v == "enable" || v == "disable") {
      comp->setEnabled(v == "enable");
    } else if (v == "call") {
      const OpInfo* op = comp->classInfo().findOp(Name(a["op"].get<std::string>()));
      if (!op) {
        error(c, cls + " has no operation \"" + a["op"].get<std::string>() + "\"");
        return;
      }
      world_.callOp(*comp, *op, a.contains("arg") ? argFromJson(a["arg"], world_) : Arg::none());
    } else {
      const FieldInfo* f = comp->classInfo().findField(a["field"].get<std::string>());
      if (!f) {
        error(c, cls + " has no field \"" + a["field"].get<std::string>() + "\"");
        return;
      }
      WorldResolver ctx(world_);
      std::string err;
      if (!f->load(*comp, a["value"], ctx, err)) error(c, f->name + ": " + err);
    }
  } else if (v == "load_scene") {
    world_.loadScene(a["name"].get<std::string>());
  } else if (v == "dump") {
    std::string err;
    if (!StateDump::write(world_, prefs_, a["file"].get<std::string>(), err)) error(c, err);
  } else if (v == "screenshot") {
    std::string err;
    // With no screenshot function set this is a trace warning and not an error, and without a
    // trace nothing is reported.
    if (!screenshot) {
      if (world_.trace())
        world_.trace()->event("warning", Json{{"msg", "screenshot \"" + a["file"].get<std::string>() + "\" needs the window runner"}});
    } else if (!screenshot(a["file"].get<std::string>(), err)) {
      error(c, err);
    }
  }
}

}  // namespace zirna
