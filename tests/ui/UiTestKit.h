#pragma once
// A world with the user interface for the UI tests: Input provided, the
// UiSystem installed at a known screen size, a Recorder that scene bindings
// call, and helpers that move fingers and step frames the way the game's
// frame does (Input settles first).
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/PointerReceiver.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace zirna::test {

// What the fixture scenes' bindings call: every call adds a line.
struct Recorder : Component {
  std::vector<std::string> calls;
  void Click() { calls.push_back("click"); }
  void Note(std::string s) { calls.push_back(s); }
  void Bool(bool b) { calls.push_back(b ? "true" : "false"); }
  void Int(int i) { calls.push_back("int:" + std::to_string(i)); }
  void Float(float f) { calls.push_back("float:" + math::formatFloat(f)); }
  void Str(std::string s) { calls.push_back("text:" + s); }
  std::string joined() const {
    std::string s;
    for (const std::string& c : calls) s += (s.empty() ? "" : " ") + c;
    return s;
  }
  static void registerClass(ClassRegistry& r) {
    r.add<Recorder>("Recorder")
        .op<&Recorder::Click>("Click")
        .op<&Recorder::Note>("Note")
        .op<&Recorder::Bool>("Bool")
        .op<&Recorder::Int>("Int")
        .op<&Recorder::Float>("Float")
        .op<&Recorder::Str>("Text");
  }
};

// Reads Input in its per-frame call, as the game's components do, and
// writes down what it saw: "d" down, "h" held, "u" up, "." nothing, a frame a letter.
struct InputProbe : Component {
  Name key{"Space"};
  std::string seen;
  float horizontal = 0.0f, mouseX = 0.0f, mouseY = 0.0f;
  void onUpdate() override {
    Input* in = world().service<Input>();
    seen += in->keyDown(key) ? 'd' : in->keyUp(key) ? 'u' : in->keyHeld(key) ? 'h' : '.';
    horizontal = in->axis(Name("Horizontal"));
    mouseX = in->axis(Name("Mouse X"));
    mouseY = in->axis(Name("Mouse Y"));
  }
};

// A control whose pointer handlers all throw: the interface reports each
// call and goes on with the other controls.
struct PointerThrower : Component, PointerReceiver {
  [[noreturn]] static void boom() { throw std::runtime_error("boom"); }
  void onPointerEnter(const PointerEvent&) override { boom(); }
  void onPointerExit(const PointerEvent&) override { boom(); }
  void onPointerDown(const PointerEvent&) override { boom(); }
  void onPointerUp(const PointerEvent&, bool) override { boom(); }
  void onPointerClick(const PointerEvent&) override { boom(); }
};

inline void registerUiTestClasses(ClassRegistry& r) {
  registerUiClasses(r);
  Recorder::registerClass(r);
  r.add<InputProbe>("InputProbe");
  r.add<PointerThrower>("PointerThrower");
}

class UiWorld {
 public:
  // `more` adds classes beyond the user interface's (a game folder's widgets).
  explicit UiWorld(int width = 1920, int height = 1080, std::string assetDir = ZIRNA_TEST_DIR "/fixtures",
                   const std::function<void(ClassRegistry&)>& more = {})
      : w(
            [&more](ClassRegistry& r) {
              registerUiTestClasses(r);
              if (more) more(r);
            },
            std::move(assetDir)) {
    w->provide<Input>(&input);
    ui = static_cast<UiSystem*>(&w->addSystem(std::make_unique<UiSystem>(*w)));
    ui->setScreenSize(width, height);
  }

  void load(const std::string& scene) {
    std::string err;
    ASSERT_TRUE(w->loadSceneNow(scene, err)) << err;
  }

  // One frame as the game runs it: Input settles, then the world steps.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      input.beginFrame();
      w->step(1.0 / 60.0);
    }
  }

  void touch(int id, Vec2 p, TouchPhase phase) {
    Touch t;
    t.id = id;
    t.position = p;
    t.phase = phase;
    input.setTouch(t);
  }
  // A finger lands, moves or lifts, and a frame runs.
  void down(int id, Vec2 p) {
    input.beginFrame();
    touch(id, p, TouchPhase::Began);
    w->step(1.0 / 60.0);
  }
  void move(int id, Vec2 p) {
    input.beginFrame();
    touch(id, p, TouchPhase::Moved);
    w->step(1.0 / 60.0);
  }
  void up(int id, Vec2 p) {
    input.beginFrame();
    touch(id, p, TouchPhase::Ended);
    w->step(1.0 / 60.0);
  }
  void tap(Vec2 p, int id = 0) {
    down(id, p);
    up(id, p);
  }

  World* operator->() { return w.world.get(); }

  GameObject* obj(const std::string& path) {
    GameObject* o = w->findPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  template <class T>
  T* get(const std::string& path) {
    GameObject* o = obj(path);
    T* c = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
  ScreenRect rect(const std::string& path) { return get<UiRect>(path)->screenRect(); }
  Vec2 centre(const std::string& path) { return rect(path).center(); }
  Recorder& rec() { return *get<Recorder>("Recorder"); }

  TestWorld w;
  Input input;
  UiSystem* ui = nullptr;
};

}  // namespace zirna::test
