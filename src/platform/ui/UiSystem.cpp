/*
 * Runs a world's user interface: lays out its canvases, routes touches and scripted presses to
 * controls, and fills the draw list. build flattens the object trees into entries_, parents before
 * children, and that one list serves both drawing (forwards) and hit testing (backwards). In a
 * frame, frameStart delivers touches against the current layout, then update lays out again,
 * advances graphics, passes typing to the focused field and collects the quads. Between those
 * steps dirty_ records that the layout is out of date, and layoutIfDirty brings it up to date on
 * demand.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scene/AssetLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiRect.h"

namespace zirna {

namespace {
// The graphic and controls of an object that has no UiRect (which keeps them for the others).
template <class E>
void scanParts(const GameObject& o, E& e) {
  for (auto& comp : o.components()) {
    if (comp->destroyPending()) continue;
    if (!e.graphic)
      if (auto* g = dynamic_cast<UiGraphic*>(comp.get())) e.graphic = g;
    if (dynamic_cast<PointerReceiver*>(comp.get())) e.receiver = true;
  }
}

// An entry's receiver flag only says a control exists; this asks whether one is enabled right now.
bool liveReceiver(const GameObject& o) {
  for (auto& c : o.components())
    if (c->isActiveAndEnabled() && !c->destroyPending() && dynamic_cast<PointerReceiver*>(c.get())) return true;
  return false;
}
}  // namespace

UiSystem::UiSystem(World& world, std::vector<std::string> fontFiles)
    : world_(world),
      fonts_([&world](const std::string& line) { world.logError(line); },
             fontFiles.empty() ? UiFonts::gameFonts(world.assets().root()) : std::move(fontFiles)),
      sprites_(world.assets().root()) {
  entries_.reserve(256);
  pointers_.reserve(16);
  scriptPointers_.reserve(8);
  draw_.quads.reserve(1024);
}

// The world's objects are gone by now (without lifecycle calls): nothing of theirs is touched.
UiSystem::~UiSystem() = default;

Input* UiSystem::input() const { return world_.service<Input>(); }

void UiSystem::setScreenSize(int width, int height) {
  // At least one pixel each way, so the canvas scale is never worked out from an empty screen.
  const Vec2 s(static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height)));
  if (s != screen_) {
    screen_ = s;
    dirty_ = true;
  }
}

void UiSystem::addCanvas(Canvas& c) {
  if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
  // Code that runs before the first frame (start-up calls) reads laid-out rectangles.
  layout();
}

void UiSystem::removeCanvas(Canvas& c) {
  auto it = std::find(canvases_.begin(), canvases_.end(), &c);
  if (it != canvases_.end()) canvases_.erase(it);
  dirty_ = true;
}

// A failed load is logged and gives an empty sprite, so the caller gets no error to handle.
UiSprite UiSystem::sprite(const std::string& path) {
  std::string err;
  auto bmp = sprites_.get(path, err);
  if (!bmp) {
    world_.logError("ui: " + err);
    return UiSprite();
  }
  return UiSprite(path, std::move(bmp));
}

InputField* UiSystem::focusedField() const { return focused_.get(); }
Dropdown* UiSystem::openDropdown() const { return dropdown_.get(); }

void UiSystem::focus(InputField* field) {
  InputField* old = focused_.get();
  if (old == field) return;
  // The new field is in place before the old one ends its edit, so code run by endEdit already
  // sees the new focus.
  focused_ = Ref<InputField>(field);
  if (old) old->endEdit();
}

void UiSystem::openList(Dropdown& d) {
  if (dropdown_.get() == &d) return;
  // One list is open at a time: opening another simply replaces it.
  dropdown_ = Ref<Dropdown>(&d);
  d.rowsStale_ = true;
}

void UiSystem::closeList() { dropdown_ = Ref<Dropdown>(); }

void UiSystem::sceneLoaded(const nlohmann::ordered_json&) {
  // Pointers are dropped without up or exit events, and entries_ must go too because it holds
  // plain pointers to objects of the old scene.
  pointers_.clear();
  scriptPointers_.clear();
  focused_ = Ref<InputField>();
  dropdown_ = Ref<Dropdown>();
  entries_.clear();
  draw_.clear();
  dirty_ = true;
}

// --- layout ------------------------------------------------------------------------

void UiSystem::layout() { build(false, 0.0f, 0.0f); }

void UiSystem::layoutIfDirty() {
  // During update a rebuild would clear entries_ while fillDrawList may be walking it, so code
  // that reads a rectangle there gets the latest one placed.
  if (dirty_ && !inUpdate_) layout();
}

void UiSystem::build(bool advance, float dt, float unscaledDt) {
  // Cleared first, so a change made while this pass runs leaves the flag set for another layout.
  dirty_ = false;
  entries_.clear();
  // Sort order, then the order the canvases were shown (stable, no allocation).
  sorted_.assign(canvases_.begin(), canvases_.end());
  for (size_t i = 1; i < sorted_.size(); ++i) {
    Canvas* c = sorted_[i];
    size_t j = i;
    // Only a strictly greater order moves up, so equal canvases keep their places: orders 2, 0, 0
    // become 0, 0, 2 with the two zeros as they were.
    while (j > 0 && sorted_[j - 1]->sortOrder > c->sortOrder) {
      sorted_[j] = sorted_[j - 1];
      --j;
    }
    sorted_[j] = c;
  }
  const ScreenRect full{Vec2(0.0f), screen_};
  for (Canvas* c : sorted_) {
    GameObject& root = c->gameObject();
    if (!c->isActiveAndEnabled()) continue;
    // A canvas inside another is laid out as part of it.
    bool nested = false;
    // An outer canvas that is disabled does not count, so the inner one is then laid out as a root
    // of its own.
    for (GameObject* p = root.parent(); p && !nested; p = p->parent())
      if (Canvas* pc = p->getComponent<Canvas>(); pc && pc->enabled()) nested = true;
    if (nested) continue;
    const float s = c->scaleFor(screen_);
    c->scale_ = s;
    const Vec2 centre = full.center();
    Transform& t = root.transform();
    const Vec3 lp = t.localPosition();
    // The root sits at the screen's centre and carries the canvas scale, which is what lets its
    // children's local positions be in canvas units. Unchanged values are not written again.
    if (lp.x != centre.x || lp.y != centre.y) t.setLocalPosition(Vec3(centre, lp.z));
    if (t.localScale() != Vec3(s)) t.setLocalScale(Vec3(s));
    Entry e;
    e.obj = &root;
    e.rect = full;
    e.unit = Vec2(s);
    if (UiRect* r = root.getComponent<UiRect>()) {
      // The root's rectangle is the whole screen whatever its anchors say, so place is bypassed
      // and its results are filled in by hand.
      r->rect_ = full;
      r->unit_ = e.unit;
      r->pivotPx_ = centre;
      r->written_ = Vec2(centre);
      r->canvasScale_ = s;
      r->laidOut_ = true;
      const UiRect::Parts& parts = r->parts();
      e.graphic = parts.graphic;
      e.receiver = parts.receiver;
    } else {
      scanParts(root, e);
    }
    if (advance && e.graphic && e.graphic->isActiveAndEnabled()) e.graphic->advance(dt, unscaledDt);
    entries_.push_back(e);
    for (GameObject* child : root.children())
      if (child->activeSelf()) visit(*child, full, e.unit, centre, s, advance, dt, unscaledDt);
  }
}

void UiSystem::visit(GameObject& o, const ScreenRect& parent, Vec2 parentUnit, Vec2 parentPivot, float canvasScale,
                     bool advance, float dt, float unscaledDt) {
  Entry e;
  e.obj = &o;
  // An object without a UiRect hands its parent's pivot on, so its children are placed as if they
  // hung directly from that parent.
  Vec2 pivot = parentPivot;
  if (UiRect* r = o.getComponent<UiRect>()) {
    r->place(parent, parentUnit, parentPivot, canvasScale);
    e.rect = r->rect_;
    e.unit = r->unit_;
    pivot = r->pivotPx_;
    const UiRect::Parts& parts = r->parts();
    e.graphic = parts.graphic;
    e.receiver = parts.receiver;
  } else {
    // Without a rectangle an object takes its parent's.
    e.rect = parent;
    e.unit = parentUnit;
    scanParts(o, e);
  }
  if (advance && e.graphic && e.graphic->isActiveAndEnabled()) e.graphic->advance(dt, unscaledDt);
  // Added before its children, so they draw over it, and later siblings draw over earlier ones.
  entries_.push_back(e);
  for (GameObject* child : o.children())
    if (child->activeSelf()) visit(*child, e.rect, e.unit, pivot, canvasScale, advance, dt, unscaledDt);
}

// --- hit testing ---------------------------------------------------------------

GameObject* UiSystem::hitTest(Vec2 point) {
  if (!inUpdate_) layout();
  // Backwards finds the top-most first. An object may have been hidden since the layout, so its
  // state is checked again here. A graphic that is a raycast target stops the search even when its
  // object has no control.
  for (size_t i = entries_.size(); i-- > 0;) {
    const Entry& e = entries_[i];
    if (!e.rect.contains(point) || !e.obj->activeInHierarchy()) continue;
    if (e.graphic && e.graphic->raycastTarget && e.graphic->isActiveAndEnabled()) return e.obj;
    if (e.receiver && liveReceiver(*e.obj)) return e.obj;
  }
  return nullptr;
}

// The object whose controls take a pointer at `point`: the top-most hit, or
// the nearest of its parents with a control.
GameObject* UiSystem::receiverAt(Vec2 point) {
  for (GameObject* o = hitTest(point); o; o = o->parent()) {
    if (liveReceiver(*o)) return o;
    // The canvas's own controls have been tried by now; the climb does not go on into whatever
    // holds the canvas.
    if (o->getComponent<Canvas>()) break;
  }
  return nullptr;
}

// --- pointers ----------------------------------------------------------------------

void UiSystem::send(GameObject* obj, const Pointer& p, Ev ev) {
  if (!obj || !obj->activeInHierarchy()) return;
  PointerEvent e;
  e.pointerId = p.id;
  e.position = p.pos;
  e.delta = p.delta;
  e.pressPosition = p.pressPos;
  e.pressTime = p.pressTime;
  e.scripted = p.scripted;
  e.screenSize = screen_;
  // Without a UiRect the event keeps its default rectangle and scale.
  if (UiRect* r = obj->getComponent<UiRect>()) {
    e.rect = r->rect_;
    e.scale = r->canvasScale_;
  }
  // Indexed by the value of Ev, so the order must follow that enum; an up and a cancel share a
  // handler name.
  static constexpr const char* kNames[] = {"onPointerEnter", "onPointerExit", "onPointerDown", "onPointerDrag",
                                           "onPointerUp",    "onPointerUp",   "onPointerClick"};
  const auto& comps = obj->components();
  // Goes by index and reads the size each time, because a handler may add components and so
  // invalidate iterators.
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->isActiveAndEnabled() || c->destroyPending()) continue;
    auto* r = dynamic_cast<PointerReceiver*>(c);
    if (!r) continue;
    world_.guard(c, kNames[static_cast<int>(ev)], [&] {
      switch (ev) {
        case Ev::Enter: r->onPointerEnter(e); break;
        case Ev::Exit: r->onPointerExit(e); break;
        case Ev::Down: r->onPointerDown(e); break;
        case Ev::Drag: r->onPointerDrag(e); break;
        case Ev::Up: r->onPointerUp(e, false); break;
        case Ev::Cancel: r->onPointerUp(e, true); break;
        case Ev::Click: r->onPointerClick(e); break;
      }
    });
  }
}

void UiSystem::pointerBegin(Pointer& p) {
  p.pressPos = p.pos;
  p.pressTime = world_.time().unscaledTimeD();
  // Keeps pointerMove from sending a drag in the frame of the press.
  p.fresh = true;
  // An open dropdown list takes the press first; a press off it only closes it.
  if (Dropdown* d = dropdown_.get()) {
    const int row = d->isActiveAndEnabled() ? d->rowAt(p.pos) : -1;
    // The list closes before the value is set, so code reacting to the new value finds no list
    // open. The pointer's press stays empty, so its later drag, up and click reach nothing.
    closeList();
    if (row >= 0) d->setValue(row);
    return;
  }
  GameObject* r = receiverAt(p.pos);
  // A press anywhere but on the focused field ends the edit before the new control hears of the
  // press.
  if (InputField* f = focused_.get(); f && &f->gameObject() != r) focus(nullptr);
  p.hover = Ref<GameObject>(r);
  p.press = Ref<GameObject>(r);
  send(r, p, Ev::Enter);
  send(r, p, Ev::Down);
}

void UiSystem::pointerMove(Pointer& p, Vec2 pos) {
  p.delta = pos - p.pos;
  p.pos = pos;
  GameObject* over = receiverAt(pos);
  if (over != p.hover.get()) {
    send(p.hover.get(), p, Ev::Exit);
    p.hover = Ref<GameObject>(over);
    send(over, p, Ev::Enter);
  }
  // Drags go to the object that was pressed, even once the pointer has left it; hover alone
  // follows the pointer.
  if (!p.fresh) send(p.press.get(), p, Ev::Drag);
}

void UiSystem::pointerEnd(Pointer& p, bool canceled) {
  GameObject* press = p.press.get();
  send(press, p, canceled ? Ev::Cancel : Ev::Up);
  // A click needs the pointer to end over the object it pressed, and it comes after the up and
  // before the exit.
  if (!canceled && press && p.hover.get() == press) send(press, p, Ev::Click);
  send(p.hover.get(), p, Ev::Exit);
  p.press = Ref<GameObject>();
  p.hover = Ref<GameObject>();
  // Only marked here: processPointers is still walking the list and erases the dead ones at its
  // end.
  p.dead = true;
}

void UiSystem::processPointers(Input& in) {
  for (Pointer& p : pointers_) {
    p.seen = false;
    p.fresh = false;
  }
  for (const Touch& t : in.touches()) {
    Pointer* p = nullptr;
    // Dead pointers are passed over, so an id that ends and returns within one frame starts a new
    // press.
    for (Pointer& x : pointers_)
      if (x.id == t.id && !x.dead) p = &x;
    const bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (!p) {
      if (pointers_.size() >= 64) continue;  // more fingers than any hand
      pointers_.push_back(Pointer{});
      p = &pointers_.back();
      p->id = t.id;
      p->pos = t.position;
      p->seen = true;
      pointerBegin(*p);
      // Down and up within one frame: a tap.
      if (ends) pointerEnd(*p, t.phase == TouchPhase::Canceled);
      continue;
    }
    p->seen = true;
    // The last position is applied before the end, so a finger that slid off the button in its
    // final frame does not click it.
    pointerMove(*p, t.position);
    if (ends) pointerEnd(*p, t.phase == TouchPhase::Canceled);
  }
  // A touch that vanished from the input without an end is cancelled: its control gets an up
  // marked as cancelled and no click.
  for (Pointer& p : pointers_)
    if (!p.seen && !p.dead) pointerEnd(p, true);
  pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.dead; }),
                  pointers_.end());
}

// Returns false only for a verb it does not know; a known one returns true even when it does
// nothing. A click is a press and a release in one call, or just the release when the object is
// already held.
bool UiSystem::scriptPointer(GameObject& obj, std::string_view verb) {
  if (verb != "click" && verb != "pointer_down" && verb != "pointer_up") return false;
  if (!obj.activeInHierarchy()) {
    world_.log("ui: \"" + world_.pathOf(&obj) + "\" is not shown; the " + std::string(verb) + " does nothing");
    return true;
  }
  layoutIfDirty();
  Pointer* held = nullptr;
  for (Pointer& p : scriptPointers_)
    if (p.press.get() == &obj) held = &p;
  if (verb == "pointer_down" || verb == "click") {
    if (held) {
      if (verb == "pointer_down") return true;  // already down
    } else {
      int id = kScriptPointerBase;
      // One above the highest id in use: with the base and base + 1 held, the next is base + 2.
      for (const Pointer& p : scriptPointers_) id = std::max(id, p.id + 1);
      scriptPointers_.push_back(Pointer{});
      held = &scriptPointers_.back();
      held->id = id;
      held->scripted = true;
      if (UiRect* r = obj.getComponent<UiRect>()) held->pos = r->rect_.center();
      held->pressPos = held->pos;
      held->pressTime = world_.time().unscaledTimeD();
      held->press = Ref<GameObject>(&obj);
      held->hover = Ref<GameObject>(&obj);
      if (InputField* f = focused_.get(); f && &f->gameObject() != &obj) focus(nullptr);
      // Pressing the dropdown that owns the open list leaves the list to that control.
      if (dropdown_.get() && &dropdown_->gameObject() != &obj) closeList();
      send(&obj, *held, Ev::Enter);
      send(&obj, *held, Ev::Down);
    }
    if (verb == "pointer_down") return true;
  }
  if (!held) {
    world_.log("ui: \"" + world_.pathOf(&obj) + "\" was not pressed; the pointer_up does nothing");
    return true;
  }
  // Copied and erased before the handlers run: `held` points into the vector, and a handler may
  // script another pointer and change it.
  Pointer p = *held;
  scriptPointers_.erase(scriptPointers_.begin() + (held - scriptPointers_.data()));
  pointerEnd(p, false);
  return true;
}

// --- the frame -----------------------------------------------------------------------

void UiSystem::frameStart() {
  // The controls as they were drawn last frame (and anything shown since)
  // take this frame's fingers.
  layoutIfDirty();
  if (Input* in = input()) processPointers(*in);
}

void UiSystem::update(float dt) {
  inUpdate_ = true;
  const float udt = world_.time().unscaledDeltaTime();
  // The one pass of the frame that advances graphics; the rebuild further down passes false so
  // that time does not step twice.
  build(true, dt, udt);
  Input* in = input();
  if (in) {
    if (InputField* f = focused_.get()) {
      if (f->isInteractable()) f->typed(*in);
      else focus(nullptr);
    }
  }
  // Controls shown, hidden or moved by what the pointers did: lay out again.
  if (dirty_) build(false, 0.0f, 0.0f);
  fillDrawList();
  inUpdate_ = false;
}

void UiSystem::fillDrawList() {
  draw_.clear();
  for (const Entry& e : entries_) {
    // Asked again because a graphic's own code may have hidden things since the layout.
    if (!e.graphic || !e.graphic->isActiveAndEnabled() || !e.obj->activeInHierarchy()) continue;
    e.graphic->emit(draw_, *this, e.rect, e.unit);
  }
  // The caret and then the open list are added last, so they lie over all the graphics.
  if (InputField* f = focused_.get(); f && f->isActiveAndEnabled()) f->emitCaret(draw_, *this);
  if (Dropdown* d = dropdown_.get()) {
    if (d->isActiveAndEnabled()) d->emitList(draw_, *this);
    else closeList();
  }
}

}  // namespace zirna
