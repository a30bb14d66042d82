// The window's devices into what the game reads: synthetic SDL events fed
// to the mapper, the frame's input settled first as the game does.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/input/Input.h"
#include "platform/input/LookScale.h"
#include "platform/runner/SdlInputMapper.h"

using namespace zirna;

namespace {

SDL_Event keyEv(SDL_Keycode sym, SDL_Scancode sc, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event motion(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

SDL_Event button(Uint8 b, bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = b;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event padAxis(SDL_GameControllerAxis a, int16_t v) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(a);
  e.caxis.value = v;
  return e;
}

SDL_Event padButton(SDL_GameControllerButton b, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = static_cast<Uint8>(b);
  return e;
}

// One frame as the game has it: the input settles, then the devices write.
struct Rig {
  Input in;
  SdlInputMapper map;
  Rig() { map.setWindowSize(800, 600, 800, 600); }
  void frame(std::initializer_list<SDL_Event> evs, float dt = 1.0f / 60.0f) {
    for (const SDL_Event& e : evs) map.handle(e);
    in.beginFrame();
    map.apply(in, dt);
  }
  const Touch* touch(int id) const {
    for (const Touch& t : in.touches())
      if (t.id == id) return &t;
    return nullptr;
  }
};

}  // namespace

TEST(SdlInput, MovementKeysDriveTheJoystickAxes) {
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode sc;
    const char* axis;
    float value;
  };
  const Case cases[] = {
      {SDLK_w, SDL_SCANCODE_W, "Vertical", 1},      {SDLK_s, SDL_SCANCODE_S, "Vertical", -1},
      {SDLK_a, SDL_SCANCODE_A, "Horizontal", -1},   {SDLK_d, SDL_SCANCODE_D, "Horizontal", 1},
      {SDLK_UP, SDL_SCANCODE_UP, "Vertical", 1},    {SDLK_DOWN, SDL_SCANCODE_DOWN, "Vertical", -1},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, "Horizontal", -1}, {SDLK_RIGHT, SDL_SCANCODE_RIGHT, "Horizontal", 1},
  };
  for (const Case& c : cases) {
    Rig r;
    r.frame({keyEv(c.sym, c.sc, true)});
    EXPECT_EQ(r.in.axis(Name(c.axis)), c.value) << c.axis;
    r.frame({keyEv(c.sym, c.sc, false)});
    EXPECT_EQ(r.in.axis(Name(c.axis)), 0.0f) << c.axis;
  }
  // Opposite keys cancel; the keyboard wins over the stick while a key is held.
  Rig r;
  r.frame({keyEv(SDLK_a, SDL_SCANCODE_A, true), keyEv(SDLK_d, SDL_SCANCODE_D, true), padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767)});
  EXPECT_EQ(r.in.axis(Name("Horizontal")), 0.0f);
  EXPECT_FLOAT_EQ(r.in.axis(Name("Vertical")), 1.0f);
  r.frame({keyEv(SDLK_s, SDL_SCANCODE_S, true)});
  EXPECT_FLOAT_EQ(r.in.axis(Name("Vertical")), -1.0f);
}

TEST(SdlInput, IdleDevicesLeaveAHeldAxisAlone) {
  // The window runner plays scripts too: an axis the script holds must stay
  // while no device touches it, and a device that lets go writes its 0 once.
  Rig r;
  r.in.setAxis(Name("Vertical"), 1.0f);
  r.frame({});
  r.frame({});
  EXPECT_EQ(r.in.axis(Name("Vertical")), 1.0f);
  r.frame({keyEv(SDLK_s, SDL_SCANCODE_S, true)});
  EXPECT_EQ(r.in.axis(Name("Vertical")), -1.0f);
  r.frame({keyEv(SDLK_s, SDL_SCANCODE_S, false)});
  EXPECT_EQ(r.in.axis(Name("Vertical")), 0.0f);
  r.in.setAxis(Name("Vertical"), 0.5f);
  r.frame({});
  EXPECT_EQ(r.in.axis(Name("Vertical")), 0.5f);
}

TEST(SdlInput, KeysReportTheNamesOfTheOnScreenButtons) {
  struct Case {
    SDL_Keycode sym;
    const char* name;
  };
  const Case cases[] = {{SDLK_g, "G"}, {SDLK_f, "F"}, {SDLK_v, "V"},     {SDLK_h, "H"},          {SDLK_y, "Y"},
                        {SDLK_c, "C"}, {SDLK_SPACE, "Space"}, {SDLK_ESCAPE, "Y"}, {SDLK_F3, "F3"}, {SDLK_7, "7"}};
  for (const Case& c : cases) {
    Rig r;
    r.frame({keyEv(c.sym, SDL_SCANCODE_UNKNOWN, true)});
    EXPECT_TRUE(r.in.keyDown(Name(c.name))) << c.name;
    EXPECT_TRUE(r.in.keyHeld(Name(c.name))) << c.name;
    r.frame({keyEv(c.sym, SDL_SCANCODE_UNKNOWN, true, true)});  // the keyboard's repeat is not a new press
    EXPECT_FALSE(r.in.keyDown(Name(c.name))) << c.name;
    EXPECT_TRUE(r.in.keyHeld(Name(c.name))) << c.name;
    r.frame({keyEv(c.sym, SDL_SCANCODE_UNKNOWN, false)});
    EXPECT_TRUE(r.in.keyUp(Name(c.name))) << c.name;
    EXPECT_FALSE(r.in.keyHeld(Name(c.name))) << c.name;
  }
  // A press shorter than a frame is still a press.
  Rig r;
  r.frame({keyEv(SDLK_g, SDL_SCANCODE_G, true), keyEv(SDLK_g, SDL_SCANCODE_G, false)});
  EXPECT_TRUE(r.in.keyDown(Name("G")));
  r.frame({});
  EXPECT_FALSE(r.in.keyHeld(Name("G")));
  // Keys held when the window loses the keyboard are let go.
  r.frame({keyEv(SDLK_c, SDL_SCANCODE_C, true), keyEv(SDLK_w, SDL_SCANCODE_W, true)});
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  r.frame({focus});
  EXPECT_TRUE(r.in.keyUp(Name("C")));
  EXPECT_EQ(r.in.axis(Name("Vertical")), 0.0f);
}

TEST(SdlInput, MouseLooksWithTheRightButtonAndTouchesWithTheLeft) {
  Rig r;
  const float dt = 1.0f / 30.0f;
  r.frame({motion(100, 100, 40, -10)}, dt);  // no button: only the pointer moves
  EXPECT_EQ(r.in.axis(Name("Mouse X")), 0.0f);
  EXPECT_EQ(r.in.pointerPosition(), Vec2(100, 499));  // origin bottom-left
  r.frame({button(SDL_BUTTON_RIGHT, true, 100, 100), motion(130, 90, 30, -10), motion(140, 90, 10, 0)}, dt);
  EXPECT_TRUE(r.in.pointerButton(1));
  EXPECT_FLOAT_EQ(r.in.axis(Name("Mouse X")), look::fromDrag(40, 600, dt));
  EXPECT_FLOAT_EQ(r.in.axis(Name("Mouse Y")), look::fromDrag(10, 600, dt));  // moving up looks up
  EXPECT_GT(r.in.axis(Name("Mouse Y")), 0.0f);
  r.frame({}, dt);  // a still mouse stops turning
  EXPECT_EQ(r.in.axis(Name("Mouse X")), 0.0f);
  r.frame({button(SDL_BUTTON_RIGHT, false, 140, 90)});
  EXPECT_FALSE(r.in.pointerButton(1));

  r.frame({button(SDL_BUTTON_LEFT, true, 10, 590)});
  ASSERT_NE(r.touch(0), nullptr);
  EXPECT_EQ(r.touch(0)->phase, TouchPhase::Began);
  EXPECT_EQ(r.touch(0)->position, Vec2(10, 9));
  EXPECT_TRUE(r.in.pointerButton(0));
  r.frame({motion(20, 580, 10, -10)});
  EXPECT_EQ(r.touch(0)->phase, TouchPhase::Moved);
  EXPECT_EQ(r.touch(0)->delta, Vec2(10, 10));
  EXPECT_EQ(r.in.axis(Name("Mouse X")), 0.0f);  // a left drag is the on-screen controls' business
  r.frame({});
  EXPECT_EQ(r.touch(0)->phase, TouchPhase::Stationary);
  r.frame({button(SDL_BUTTON_LEFT, false, 20, 580)});
  EXPECT_EQ(r.touch(0)->phase, TouchPhase::Ended);
  r.frame({});
  EXPECT_TRUE(r.in.touches().empty());
}

TEST(SdlInput, FingersBecomeTouchesInPixels) {
  Rig r;
  r.frame({finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f), finger(SDL_FINGERDOWN, 91, 0.5f, 0.5f)});
  ASSERT_EQ(r.in.touches().size(), 2u);
  EXPECT_EQ(r.touch(0)->position, Vec2(200, 450));
  EXPECT_EQ(r.touch(1)->position, Vec2(400, 300));
  EXPECT_EQ(r.touch(1)->phase, TouchPhase::Began);
  r.frame({finger(SDL_FINGERMOTION, 91, 0.5f, 0.25f), finger(SDL_FINGERUP, 77, 0.25f, 0.25f)});
  EXPECT_EQ(r.touch(0)->phase, TouchPhase::Ended);
  EXPECT_EQ(r.touch(1)->phase, TouchPhase::Moved);
  EXPECT_EQ(r.touch(1)->delta, Vec2(0, 150));
  // The freed id is taken by the next finger; a tap within one frame begins, then ends a frame later.
  r.frame({finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f), finger(SDL_FINGERUP, 5, 0.1f, 0.1f)});
  ASSERT_NE(r.touch(0), nullptr);
  EXPECT_EQ(r.touch(0)->phase, TouchPhase::Began);
  r.frame({});
  EXPECT_EQ(r.touch(0)->phase, TouchPhase::Ended);
  r.frame({});
  EXPECT_EQ(r.touch(0), nullptr);
  ASSERT_NE(r.touch(1), nullptr);
  EXPECT_EQ(r.touch(1)->phase, TouchPhase::Stationary);
  // Mouse events the system makes up from a finger are not a second touch.
  SDL_Event fake = button(SDL_BUTTON_LEFT, true, 1, 1);
  fake.button.which = SDL_TOUCH_MOUSEID;
  r.frame({fake});
  EXPECT_EQ(r.in.touches().size(), 1u);
}

TEST(SdlInput, FingersAreCancelledWhenTheScreenIsTakenAway) {
  for (Uint32 type : {static_cast<Uint32>(SDL_WINDOWEVENT), static_cast<Uint32>(SDL_APP_WILLENTERBACKGROUND)}) {
    Rig r;
    r.frame({finger(SDL_FINGERDOWN, 4, 0.25f, 0.25f), button(SDL_BUTTON_LEFT, true, 600, 300)});
    ASSERT_EQ(r.in.touches().size(), 2u);
    SDL_Event lost{};
    lost.type = type;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    r.frame({finger(SDL_FINGERMOTION, 4, 0.3f, 0.25f), lost});
    ASSERT_EQ(r.in.touches().size(), 2u);
    EXPECT_EQ(r.touch(0)->phase, TouchPhase::Canceled) << type;
    EXPECT_NEAR(r.touch(0)->position.x, 240.0f, 1e-3f) << "where it was last";
    EXPECT_EQ(r.touch(1)->phase, TouchPhase::Canceled) << "the mouse's press too";
    EXPECT_FALSE(r.in.pointerButton(0));
    // The finger's own lift that comes after is nothing new.
    r.frame({finger(SDL_FINGERUP, 4, 0.3f, 0.25f), button(SDL_BUTTON_LEFT, false, 600, 300)});
    EXPECT_TRUE(r.in.touches().empty());
  }
}

TEST(SdlInput, GamepadSticksAndButtons) {
  Rig r;
  r.frame({padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767), padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767),
           padAxis(SDL_CONTROLLER_AXIS_RIGHTX, -32767), padAxis(SDL_CONTROLLER_AXIS_RIGHTY, 2000)});
  EXPECT_FLOAT_EQ(r.in.axis(Name("Horizontal")), 1.0f);
  EXPECT_FLOAT_EQ(r.in.axis(Name("Vertical")), 1.0f);  // pushed up walks forward
  EXPECT_FLOAT_EQ(r.in.axis(Name("Mouse X")), look::fromStick(-1.0f));
  EXPECT_EQ(r.in.axis(Name("Mouse Y")), 0.0f);  // inside the dead zone
  r.frame({padAxis(SDL_CONTROLLER_AXIS_LEFTX, 16384)});
  EXPECT_NEAR(r.in.axis(Name("Horizontal")), (0.5f - 0.2f) / 0.8f, 1e-3f);
  // The stick keeps turning while held, frame after frame.
  EXPECT_FLOAT_EQ(r.in.axis(Name("Mouse X")), look::fromStick(-1.0f));

  struct Case {
    SDL_GameControllerButton b;
    const char* key;
  };
  const Case cases[] = {{SDL_CONTROLLER_BUTTON_A, "Space"}, {SDL_CONTROLLER_BUTTON_B, "C"}, {SDL_CONTROLLER_BUTTON_X, "G"},
                        {SDL_CONTROLLER_BUTTON_Y, "F"},     {SDL_CONTROLLER_BUTTON_START, "Y"}};
  for (const Case& c : cases) {
    r.frame({padButton(c.b, true)});
    EXPECT_TRUE(r.in.keyDown(Name(c.key))) << c.key;
    r.frame({padButton(c.b, false)});
    EXPECT_TRUE(r.in.keyUp(Name(c.key))) << c.key;
  }
  SDL_Event gone{};
  gone.type = SDL_CONTROLLERDEVICEREMOVED;
  r.frame({gone});
  EXPECT_EQ(r.in.axis(Name("Horizontal")), 0.0f);
  EXPECT_EQ(r.in.axis(Name("Mouse X")), 0.0f);
}

TEST(SdlInput, TypingIntoAFieldIsTextNotPresses) {
  Rig r;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "g\xc3\xa9");
  r.frame({text});  // no field wants text: nothing is typed
  EXPECT_EQ(r.in.typedText(), "");
  r.map.setTextInput(true);
  r.frame({keyEv(SDLK_g, SDL_SCANCODE_G, true), text, keyEv(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true)});
  EXPECT_EQ(r.in.typedText(), "g\xc3\xa9");
  EXPECT_FALSE(r.in.keyHeld(Name("G")));
  EXPECT_TRUE(r.in.keyDown(Name(Input::kKeyBackspace)));
  r.frame({keyEv(SDLK_RETURN, SDL_SCANCODE_RETURN, true), keyEv(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true)});
  EXPECT_EQ(r.in.typedText(), "");
  EXPECT_TRUE(r.in.keyDown(Name(Input::kKeyReturn)));
  EXPECT_TRUE(r.in.keyDown(Name("Y")));
  // A key held before the field took the keyboard is still let go.
  r.map.setTextInput(false);
  r.frame({keyEv(SDLK_c, SDL_SCANCODE_C, true)});
  r.map.setTextInput(true);
  r.frame({keyEv(SDLK_c, SDL_SCANCODE_C, false)});
  EXPECT_TRUE(r.in.keyUp(Name("C")));
}

namespace {

SDL_Event focusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

}  // namespace

// Desktop look: a click on the view takes the mouse, and then moving it
// looks with no button held; a click on a control stays a touch; Escape
// gives the mouse back and pauses, as losing the focus gives it back.
TEST(SdlInput, AClickOnTheViewTakesTheMouseForLookingAndEscapeGivesItBack) {
  Rig r;
  const float dt = 1.0f / 60.0f;
  // The left quarter holds a control; the rest is the view.
  r.map.captureAt = [](Vec2 p) { return p.x >= 200.0f; };
  r.frame({button(SDL_BUTTON_LEFT, true, 100, 300), button(SDL_BUTTON_LEFT, false, 100, 300)});
  EXPECT_FALSE(r.map.captured());
  ASSERT_NE(r.touch(0), nullptr) << "a click on a control is a touch";
  r.frame({});
  r.frame({});

  r.frame({button(SDL_BUTTON_LEFT, true, 500, 300)});
  EXPECT_TRUE(r.map.captured());
  EXPECT_TRUE(r.in.touches().empty()) << "the click that takes the mouse touches nothing";
  EXPECT_FALSE(r.in.pointerButton(0));
  r.frame({button(SDL_BUTTON_LEFT, false, 500, 300), motion(500, 300, 30, -12)}, dt);
  EXPECT_FLOAT_EQ(r.in.axis(Name("Mouse X")), look::fromDrag(30, 600, dt)) << "no button held";
  EXPECT_FLOAT_EQ(r.in.axis(Name("Mouse Y")), look::fromDrag(12, 600, dt));
  EXPECT_EQ(r.in.pointerPosition(), Vec2(500, 299)) << "the hidden pointer stays where it was";
  r.frame({button(SDL_BUTTON_LEFT, true, 500, 300), motion(500, 300, 0, 0)});
  EXPECT_TRUE(r.in.touches().empty()) << "clicks while looking press nothing";
  EXPECT_EQ(r.in.axis(Name("Mouse X")), 0.0f);
  r.frame({button(SDL_BUTTON_LEFT, false, 500, 300)});

  r.frame({keyEv(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true)});
  EXPECT_FALSE(r.map.captured());
  EXPECT_TRUE(r.in.keyDown(Name("Y"))) << "and pauses";
  r.frame({keyEv(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false), motion(520, 300, 20, 0)});
  EXPECT_EQ(r.in.axis(Name("Mouse X")), 0.0f) << "given back, the mouse only points";

  r.frame({button(SDL_BUTTON_LEFT, true, 500, 300)});
  ASSERT_TRUE(r.map.captured());
  r.frame({focusLost()});
  EXPECT_FALSE(r.map.captured());
  // Without a rule for it, a click never takes the mouse.
  Rig plain;
  plain.frame({button(SDL_BUTTON_LEFT, true, 500, 300)});
  EXPECT_FALSE(plain.map.captured());
  EXPECT_NE(plain.touch(0), nullptr);
}

TEST(SdlInput, QAndETurnAsTheRightStickHeldOver) {
  Rig r;
  r.frame({keyEv(SDLK_e, SDL_SCANCODE_E, true)});
  EXPECT_FLOAT_EQ(r.in.axis(Name("Mouse X")), look::fromStick(1.0f));
  EXPECT_TRUE(r.in.keyDown(Name("E"))) << "still reported by name";
  r.frame({keyEv(SDLK_q, SDL_SCANCODE_Q, true)});
  EXPECT_EQ(r.in.axis(Name("Mouse X")), 0.0f) << "both held: no turn";
  r.frame({keyEv(SDLK_e, SDL_SCANCODE_E, false)});
  EXPECT_FLOAT_EQ(r.in.axis(Name("Mouse X")), look::fromStick(-1.0f));
  EXPECT_EQ(r.in.axis(Name("Horizontal")), 0.0f) << "turning is not walking";
  r.frame({keyEv(SDLK_q, SDL_SCANCODE_Q, false)});
  EXPECT_EQ(r.in.axis(Name("Mouse X")), 0.0f);
  // The arrows still walk.
  r.frame({keyEv(SDLK_LEFT, SDL_SCANCODE_LEFT, true)});
  EXPECT_EQ(r.in.axis(Name("Horizontal")), -1.0f);
  EXPECT_EQ(r.in.axis(Name("Mouse X")), 0.0f);
}
