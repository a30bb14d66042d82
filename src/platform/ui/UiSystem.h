#pragma once
// The world's user interface. Each frame (after the per-frame calls) it
// lays the canvases out for the screen size, moves the graphics' fades on,
// follows the pointers of Input (every touch its own pointer; the window
// runner feeds the mouse as touch 0) over the controls, top-most first,
// dispatches their events, lets the focused input field take typed text,
// and fills the draw list for the renderer. Nothing is allocated in a
// steady frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/ui/PointerReceiver.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/UiSprite.h"
#include "platform/ui/UiSpriteCache.h"

namespace zirna {

class World;
class GameObject;
class Input;
class Canvas;
class UiRect;
class UiGraphic;
class InputField;
class Dropdown;

class UiSystem : public System {
 public:
  static constexpr int kScriptPointerBase = 1 << 20;  // pointer ids of the script acting as a finger

  // No font files: the game's own (UiFonts::gameFonts of the asset folder).
  explicit UiSystem(World& world, std::vector<std::string> fontFiles = {});
  ~UiSystem() override;

  // The screen in pixels; 1280 x 720 until told.
  void setScreenSize(int width, int height);
  Vec2 screenSize() const { return screen_; }

  // What to draw over the 3D view this frame, back to front.
  const UiDrawList& drawList() const { return draw_; }

  void frameStart() override;  // fingers routed to the controls
  void update(float dt) override;
  void sceneLoaded(const nlohmann::ordered_json& settings) override;

  // Lays every canvas out now, for code that reads rectangles between frames.
  void layout();
  void layoutIfDirty();
  // Something shown, hidden, added or moved: lay out again before the rectangles are read.
  void markDirty() { dirty_ = true; }

  // The top-most object under a screen point that takes pointers (a graphic
  // that is a raycast target, or a control), or null.
  GameObject* hitTest(Vec2 point);

  // The input field typed text goes to; focusing another ends the edit of the last.
  InputField* focusedField() const;
  void focus(InputField* field);
  // An input field is focused: the window runner shows the on-screen keyboard.
  bool wantsTextInput() const { return focusedField() != nullptr; }

  // The dropdown whose list is open (one at a time).
  Dropdown* openDropdown() const;
  void openList(Dropdown& d);
  void closeList();

  // The script's "click", "pointer_down" and "pointer_up" on a control's object.
  bool scriptPointer(GameObject& obj, std::string_view verb);

  // A picture under the asset folder for an image ("sprites/crouch.png"),
  // read once; none and one error line when it cannot be read.
  UiSprite sprite(const std::string& path);

  UiFonts& fonts() { return fonts_; }
  UiSpriteCache& sprites() { return sprites_; }
  World& world() const { return world_; }
  Input* input() const;

  // --- used by the components -------------------------------------------------
  void addCanvas(Canvas& c);
  void removeCanvas(Canvas& c);
  size_t pointerCount() const { return pointers_.size(); }

 private:
  struct Entry {
    GameObject* obj = nullptr;
    UiGraphic* graphic = nullptr;
    ScreenRect rect;
    Vec2 unit{1.0f};
    bool receiver = false;
  };
  struct Pointer {
    int id = 0;
    Ref<GameObject> press, hover;
    Vec2 pos{0.0f}, pressPos{0.0f}, delta{0.0f};
    double pressTime = 0.0;
    bool seen = false;
    bool dead = false;
    bool fresh = false;  // went down this frame
    bool scripted = false;
  };
  enum class Ev { Enter, Exit, Down, Drag, Up, Cancel, Click };

  void build(bool advance, float dt, float unscaledDt);
  void visit(GameObject& o, const ScreenRect& parent, Vec2 parentUnit, Vec2 parentPivot, float canvasScale, bool advance,
             float dt, float unscaledDt);
  void processPointers(Input& in);
  void pointerBegin(Pointer& p);
  void pointerMove(Pointer& p, Vec2 pos);
  void pointerEnd(Pointer& p, bool canceled);
  GameObject* receiverAt(Vec2 point);
  void send(GameObject* obj, const Pointer& p, Ev ev);
  void fillDrawList();

  World& world_;
  Vec2 screen_{1280.0f, 720.0f};
  UiDrawList draw_;
  UiFonts fonts_;
  UiSpriteCache sprites_;
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> sorted_;
  std::vector<Entry> entries_;
  std::vector<Pointer> pointers_;
  std::vector<Pointer> scriptPointers_;
  Ref<InputField> focused_;
  Ref<Dropdown> dropdown_;
  bool dirty_ = true;
  bool inUpdate_ = false;
};

}  // namespace zirna
