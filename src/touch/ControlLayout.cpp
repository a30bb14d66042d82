/*
 * Keeps a list of the controls found under its object, each with its original placement and its
 * current unmirrored position and scale. Every edit changes those values and then calls apply,
 * which writes them to the UI, so the UI is output and is not read back as the arrangement. load
 * fills the values from the settings store under a key made from the screen's shape, and store
 * writes them back when arranging ends. collect must run before load, because it records the
 * original placement that toDefault returns to.
 */
#include "touch/ControlLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/LookPad.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "touch/CommonOnScreenControl.h"
#include "touch/ImgFollow.h"

namespace zirna {

namespace {
using Json = nlohmann::ordered_json;

// Anchored positions further than this from the anchors are no arrangement anyone made.
constexpr float kMaxOffset = 20000.0f;

// Accepts only a finite JSON number from lo to hi. The test is made on the double, before
// narrowing, and out is left untouched on failure.
bool number(const Json& j, float lo, float hi, float& out) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  if (!std::isfinite(v) || v < lo || v > hi) return false;
  out = static_cast<float>(v);
  return true;
}

// Visits everything below o, each parent before its own children; o itself is left out.
void under(GameObject& o, const std::function<void(GameObject&)>& f) {
  for (GameObject* c : o.children()) {
    f(*c);
    under(*c, f);
  }
}
}  // namespace

// A 1280 by 720 screen gives 1.777..., so the key ends in "1.78"; a height of zero gives "0.00"
// instead of a division by zero.
std::string ControlLayout::prefKey(Vec2 screen) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", screen.y > 0.0f ? screen.x / screen.y : 0.0f);
  return std::string(kPrefPrefix) + buf;
}

Vec2 ControlLayout::screen() const {
  const UiSystem* ui = world().system<UiSystem>();
  return ui ? ui->screenSize() : Vec2(1280.0f, 720.0f);
}

// Rebuilds both lists in tree order, which pick relies on to find the topmost control. It reads
// the rectangles as they are now, so it has to run before apply changes them.
void ControlLayout::collect() {
  controls_.clear();
  knobs_.clear();
  GameObject& root = gameObject();
  under(root, [&](GameObject& o) {
    const bool arrangeable = o.getComponent<CommonOnScreenControl>() != nullptr;
    UiRect* r = o.getComponent<UiRect>();
    if (ImgFollow* f = o.getComponent<ImgFollow>(); f && r) knobs_.emplace_back(Ref<ImgFollow>(f), Ref<UiRect>(r));
    if (!r || (!arrangeable && !o.getComponent<LookPad>())) return;
    Control c;
    c.obj = Ref<GameObject>(&o);
    c.rect = Ref<UiRect>(r);
    // Cuts off the root's path and the separator after it. The rest is the name the control is
    // stored under, so renaming or moving an object makes older stored layouts unusable.
    c.name = world().pathOf(&o).substr(world().pathOf(&root).size() + 1);
    c.arrangeable = arrangeable;
    c.anchorMin = r->anchorMin;
    c.anchorMax = r->anchorMax;
    c.pivot = r->pivot;
    c.home = c.at = r->anchoredPosition;
    // The original alphas are kept so that apply can multiply them by the opacity afresh each
    // time; repeated fading does not compound. The look area gets no list and is never faded.
    if (arrangeable) {
      auto keep = [&c](GameObject& g) {
        for (auto& comp : g.components())
          if (auto* gr = dynamic_cast<UiGraphic*>(comp.get())) c.alphas.emplace_back(Ref<UiGraphic>(gr), gr->color.w);
      };
      keep(o);
      under(o, keep);
    }
    controls_.push_back(std::move(c));
  });
}

void ControlLayout::onStart() {
  collect();
  lastScreen_ = screen();
  key_ = prefKey(lastScreen_);
  load();
  if (panel) panel->setActive(false);
}

void ControlLayout::onUpdate() {
  // A screen of another shape (the window resized, the phone turned) has its
  // own arrangement; the same size as last frame is the same shape.
  const Vec2 size = screen();
  if (size == lastScreen_) return;
  lastScreen_ = size;
  const std::string k = prefKey(size);
  // Going from 1280 by 720 to 1920 by 1080 leaves the key at 1.78, so the current arrangement
  // stays and nothing is reloaded.
  if (k == key_) return;
  key_ = k;
  // While arranging, the edits in progress are kept, and Done then stores them under the new key.
  if (!arranging) load();
}

// Shows hidden controls again once a frame, and ends by itself after Done clears arranging.
Seq ControlLayout::KeepShown() {
  while (arranging) {
    for (Control& c : controls_)
      if (c.obj && !c.obj->activeSelf()) c.obj->setActive(true);
    co_await nextFrame();
  }
}

ControlLayout::Control* ControlLayout::find(GameObject* o) {
  for (Control& c : controls_)
    if (c.obj.get() == o) return &c;
  return nullptr;
}

// Writes the whole arrangement from the stored values, so calling it twice gives the same result
// as once.
void ControlLayout::apply() {
  for (Control& c : controls_) {
    UiRect* r = c.rect.get();
    if (!r) continue;
    if (mirrored) {
      // Mirroring swaps the two anchors as well as reflecting them, so the minimum stays the
      // smaller: 0.1 and 0.3 become 0.7 and 0.9. A pivot of 0 becomes 1, and an offset of 50
      // becomes -50.
      r->anchorMin = Vec2(1.0f - c.anchorMax.x, c.anchorMin.y);
      r->anchorMax = Vec2(1.0f - c.anchorMin.x, c.anchorMax.y);
      r->pivot = Vec2(1.0f - c.pivot.x, c.pivot.y);
      r->anchoredPosition = Vec2(-c.at.x, c.at.y);
    } else {
      r->anchorMin = c.anchorMin;
      r->anchorMax = c.anchorMax;
      r->pivot = c.pivot;
      r->anchoredPosition = c.at;
    }
    c.obj->transform().setLocalScale(Vec3(c.scale, c.scale, 1.0f));
    for (auto& [g, a] : c.alphas)
      if (UiGraphic* gr = g.get()) gr->color.w = a * opacity;
  }
  UiSystem* ui = world().system<UiSystem>();
  if (!ui) return;
  // The knobs rest at the middle of their pads, wherever the pads went.
  for (auto& [f, r] : knobs_)
    if (UiRect* kr = r.get()) kr->anchoredPosition = Vec2(0.0f);
  // The layout has to run now, after the knobs are centred: their new world positions are read
  // just below as the rest positions ImgFollow returns to, and fits and keepOnScreen read the
  // resulting screen rectangles.
  ui->markDirty();
  ui->layout();
  for (auto& [f, r] : knobs_)
    if (ImgFollow* img = f.get()) img->v = img->transform().position();
}

// Allows one pixel over each edge and looks only at arrangeable controls, so the look area may
// reach past the screen. It reads the rectangles of the last layout, so apply must come first.
bool ControlLayout::fits() const {
  const Vec2 s = screen();
  for (const Control& c : controls_) {
    if (!c.arrangeable || !c.rect) continue;
    const ScreenRect& r = c.rect->screenRect();
    if (r.min.x < -1.0f || r.min.y < -1.0f || r.max.x > s.x + 1.0f || r.max.y > s.y + 1.0f) return false;
  }
  return true;
}

// Applies once to get the control's current rectangle, and a second time only if the control had
// to be pushed back. c must have a live rect.
void ControlLayout::keepOnScreen(Control& c) {
  apply();
  const Vec2 s = screen();
  const ScreenRect& r = c.rect->screenRect();
  Vec2 shift(0.0f);  // pixels
  for (int i = 0; i < 2; ++i) {
    if (r.max[i] - r.min[i] > s[i]) continue;  // larger than the screen: nothing to keep it in
    // A right edge at 1300 on a screen 1280 wide gives a shift of -20 pixels.
    if (r.min[i] < 0.0f) shift[i] = -r.min[i];
    else if (r.max[i] > s[i]) shift[i] = s[i] - r.max[i];
  }
  if (shift == Vec2(0.0f)) return;
  // Turns pixels into anchored units: at a canvas scale of 2, a shift of -20 pixels changes at.x
  // by -10, or by +10 when mirrored, because at holds the unmirrored position. A scale of zero
  // counts as 1.
  const float unit = c.rect->canvasScale() > 0.0f ? c.rect->canvasScale() : 1.0f;
  c.at += Vec2(mirrored ? -shift.x : shift.x, shift.y) / unit;
  apply();
}

void ControlLayout::toDefault() {
  mirrored = false;
  opacity = 1.0f;
  for (Control& c : controls_) {
    c.at = c.home;
    c.scale = 1.0f;
  }
  apply();
}

// Starts from the default, so a missing store or key leaves that in place. The checks below fill
// the controls one by one, so a failure resets them all again and no half-read layout remains.
void ControlLayout::load() {
  toDefault();
  PrefsStore* prefs = world().service<PrefsStore>();
  if (!prefs || !prefs->hasKey(key_)) return;
  const std::string text = prefs->getString(key_);
  // With exceptions turned off, malformed text gives a discarded value, which the is_object test
  // below rejects.
  Json j = Json::parse(text, nullptr, false);
  auto unreadable = [&](const std::string& what) {
    world().log("controls: the stored layout \"" + key_ + "\" " + what + "; the default layout is used");
    toDefault();
  };
  if (!j.is_object() || !j.contains("controls") || !j["controls"].is_object())
    return unreadable("is not a layout");
  float op = 1.0f;
  if (!j.contains("opacity") || !number(j["opacity"], minOpacity, 1.0f, op)) return unreadable("has no opacity from " + math::formatFloat(minOpacity) + " to 1");
  if (!j.contains("mirror") || !j["mirror"].is_boolean()) return unreadable("does not say whether it is mirrored");
  const Json& cs = j["controls"];
  size_t known = 0;
  for (Control& c : controls_) {
    if (!c.arrangeable) continue;
    if (!cs.contains(c.name)) return unreadable("no longer fits the screen's controls (no \"" + c.name + "\")");
    const Json& v = cs[c.name];
    Vec2 at;
    float sc;
    if (!v.is_array() || v.size() != 3 || !number(v[0], -kMaxOffset, kMaxOffset, at.x) ||
        !number(v[1], -kMaxOffset, kMaxOffset, at.y) || !number(v[2], minScale, maxScale, sc))
      return unreadable("has a bad entry for \"" + c.name + "\"");
    c.at = at;
    c.scale = sc;
    ++known;
  }
  // Every arrangeable control has been found by name at this point, so a larger count in the store
  // means it names controls this screen lacks.
  if (known != cs.size()) return unreadable("no longer fits the screen's controls (it names others)");
  opacity = op;
  mirrored = j["mirror"].get<bool>();
  apply();
  // The fit can be judged only once apply has laid the controls out, so this check comes last.
  if (!fits()) unreadable("no longer fits the screen");
}

// Positions are written unmirrored beside the mirror flag, the same form load expects. The look
// area is left out, since it only follows the mirroring.
void ControlLayout::store() {
  PrefsStore* prefs = world().service<PrefsStore>();
  if (!prefs) return;
  Json cs = Json::object();
  for (const Control& c : controls_)
    if (c.arrangeable) cs[c.name] = Json::array({c.at.x, c.at.y, c.scale});
  Json j = {{"mirror", mirrored}, {"opacity", opacity}, {"controls", std::move(cs)}};
  prefs->setString(key_, j.dump());
}

// A second call is ignored; otherwise it would record the forced visibility as the state to
// restore. arranging is set before KeepShown starts because that loop runs only while it is true.
void ControlLayout::Arrange() {
  if (arranging) return;
  arranging = true;
  if (controls) {
    groupWasShown_ = controls->activeSelf();
    controls->setActive(true);
  }
  for (Control& c : controls_) {
    c.wasShown = c.obj && c.obj->activeSelf();
    if (c.obj) c.obj->setActive(true);
  }
  if (pauseScreen) pauseScreen->setActive(false);
  if (panel) panel->setActive(true);
  startSequence(KeepShown(), Name("KeepShown"));
  picked = Ref<GameObject>();
  if (Text* t = pickedLabel.get()) t->setText("");
}

// Does nothing unless Arrange came first. Clearing arranging stops KeepShown from showing again
// the controls that are hidden here.
void ControlLayout::Done() {
  if (!arranging) return;
  arranging = false;
  store();
  for (Control& c : controls_)
    if (c.obj) c.obj->setActive(c.wasShown);
  if (controls) controls->setActive(groupWasShown_);
  if (panel) panel->setActive(false);
  if (pauseScreen) pauseScreen->setActive(true);
}

// Where controls overlap, the later one in tree order wins. A point on no control clears the pick
// and its label.
void ControlLayout::pick(Vec2 point) {
  Control* best = nullptr;
  for (Control& c : controls_)  // the last drawn is on top
    if (c.arrangeable && c.obj && c.obj->activeInHierarchy() && c.rect->screenRect().contains(point)) best = &c;
  picked = Ref<GameObject>(best ? best->obj.get() : nullptr);
  if (Text* t = pickedLabel.get()) t->setText(best ? best->obj->name() : "");
}

// Takes the movement in screen pixels and converts it as keepOnScreen does, with the sideways part
// reversed when mirrored so the control follows the finger.
void ControlLayout::drag(Vec2 delta) {
  Control* c = find(picked.get());
  if (!c || !arranging) return;
  const float unit = c->rect->canvasScale() > 0.0f ? c->rect->canvasScale() : 1.0f;
  c->at += Vec2(mirrored ? -delta.x : delta.x, delta.y) / unit;
  keepOnScreen(*c);
}

// Growing can push an edge off the screen, so the control is moved back in if needed.
void ControlLayout::Bigger() {
  if (Control* c = find(picked.get())) {
    c->scale = std::min(maxScale, c->scale + scaleStep);
    keepOnScreen(*c);
  }
}

void ControlLayout::Smaller() {
  if (Control* c = find(picked.get())) {
    c->scale = std::max(minScale, c->scale - scaleStep);
    apply();
  }
}

// Stops at minOpacity, the lowest value load accepts, so a faded layout can be read back.
void ControlLayout::Fainter() {
  opacity = std::max(minOpacity, opacity - opacityStep);
  apply();
}

void ControlLayout::Bolder() {
  opacity = std::min(1.0f, opacity + opacityStep);
  apply();
}

// Only the flag changes; the stored positions stay as they are, so mirroring twice restores the
// layout exactly.
void ControlLayout::Mirror() {
  mirrored = !mirrored;
  apply();
}

// Changes the screen only; the stored arrangement stays until Done writes over it.
void ControlLayout::Reset() { toDefault(); }

void ControlLayout::registerClass(ClassRegistry& r) {
  r.add<ControlLayout>("ControlLayout")
      .field("panel", &ControlLayout::panel)
      .field("controls", &ControlLayout::controls)
      .field("pauseScreen", &ControlLayout::pauseScreen)
      .field("pickedLabel", &ControlLayout::pickedLabel)
      .field("minScale", &ControlLayout::minScale)
      .field("maxScale", &ControlLayout::maxScale)
      .field("scaleStep", &ControlLayout::scaleStep)
      .field("minOpacity", &ControlLayout::minOpacity)
      .field("opacityStep", &ControlLayout::opacityStep)
      .field("mirrored", &ControlLayout::mirrored)
      .field("opacity", &ControlLayout::opacity)
      .field("arranging", &ControlLayout::arranging)
      .field("picked", &ControlLayout::picked)
      .op<&ControlLayout::Arrange>("Arrange")
      .op<&ControlLayout::Done>("Done")
      .op<&ControlLayout::Bigger>("Bigger")
      .op<&ControlLayout::Smaller>("Smaller")
      .op<&ControlLayout::Fainter>("Fainter")
      .op<&ControlLayout::Bolder>("Bolder")
      .op<&ControlLayout::Mirror>("Mirror")
      .op<&ControlLayout::Reset>("Reset");
}

}  // namespace zirna
