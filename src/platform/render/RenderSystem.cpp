/*
 * Holds what a frame is drawn from: the lists of enabled render components, the scene's look, the
 * texture and model caches, the static merges and the rooms. Components enter and leave the lists
 * themselves, and the setters change the current look and trace it. sceneLoaded replaces the look
 * and the rooms and marks old resources for clearing. Drawing and capturing then clear what is
 * unused, bring covers and merges up to date and pass this object to the GL renderer, which exists
 * only between attachGl and detachGl.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RoomCover.h"
#include "platform/model/ModelRenderer.h"
#include "platform/scene/AssetLibrary.h"

namespace zirna {

namespace {
using OJson = nlohmann::ordered_json;

// Adding twice is harmless, so rescan and a component's own onEnable may both add it. The lists
// hold plain pointers and own nothing, so a component must be removed before it is destroyed.
template <class T>
void addOnce(std::vector<T*>& v, T& x) {
  if (std::find(v.begin(), v.end(), &x) == v.end()) v.push_back(&x);
}
template <class T>
void removeFrom(std::vector<T*>& v, T& x) {
  // erase keeps the order of the rest, which decides between cameras of equal depth.
  auto it = std::find(v.begin(), v.end(), &x);
  if (it != v.end()) v.erase(it);
}
OJson rgb(const Vec3& c) { return OJson::array({c.x, c.y, c.z}); }
}  // namespace

RenderSystem::RenderSystem(World& world) : world_(world), textures_(world.assets().root()), models_(world.assets().root()) {}

RenderSystem::~RenderSystem() = default;

// Does nothing when the world keeps no trace.
void RenderSystem::trace(const char* op, OJson value) {
  if (auto* t = world_.trace()) t->event("render", OJson{{"op", op}, {"value", std::move(value)}});
}

namespace {
// The scene's "render" block over the defaults; false with `err` at its place.
bool readScene(const OJson& settings, RenderSettings& out, World& world, std::string& err) {
  // Starting from defaults keeps the previous scene's look from showing through where the new
  // block leaves keys out.
  out = RenderSettings();
  if (!settings.is_object() || !settings.contains("render")) return true;
  const OJson& block = settings["render"];
  std::string why;
  if (RenderSettings::parse(block, out, world, why)) return true;
  // Makes a path to the bad value, such as "/settings/render/fog/density: expected a number >= 0";
  // a block that is no object has no key to name.
  err = block.is_object() ? "/settings/render/" + why : "/settings/render: " + why;
  // parse stores keys as it goes, so those read before the bad one are thrown away here.
  out = RenderSettings();
  return false;
}
}  // namespace

// Reads into a scratch look, so the current one stays as it is.
bool RenderSystem::checkSettings(const OJson& settings, std::string& err) const {
  RenderSettings look;
  return readScene(settings, look, world_, err);
}

void RenderSystem::sceneLoaded(const OJson& settings) {
  // A scene is checked before it loads; what else hands settings in learns
  // of a bad block here, and the defaults hold.
  if (std::string err; !readScene(settings, scene_, world_, err)) world_.logError("scene settings: " + err);
  // scene_ keeps the look as loaded and now_ is the copy the setters change, so their changes end
  // with the next scene.
  now_ = scene_;
  rooms_.set(scene_.rooms, scene_.openings);
  staticChanged();  // the merge follows the rooms and the grid
  sceneChanged_ = true;
}

void RenderSystem::setFogEnabled(bool on) {
  now_.fog.enabled = on;
  trace("fog", on);
}

void RenderSystem::setFogColor(const Vec3& c) {
  now_.fog.color = c;
  trace("fog_color", rgb(c));
}

void RenderSystem::setFogDensity(float density) {
  // The trace gets the value in force, not the one asked for: -0.5 is stored and traced as 0.
  now_.fog.density = std::max(0.0f, density);
  trace("fog_density", now_.fog.density);
}

void RenderSystem::setAmbient(const Vec3& c) {
  now_.ambient = c;
  trace("ambient", rgb(c));
}

void RenderSystem::setSky(const Material& m) {
  now_.sky = m;
  trace("sky", m.toJson());
}

double RenderSystem::gameTime() const { return world_.time().timeD(); }

void RenderSystem::setGamma(bool on) {
  now_.gamma = on;
  trace("gamma", on);
}

void RenderSystem::setVignette(float strength) {
  now_.vignette = std::clamp(strength, 0.0f, 1.0f);
  trace("vignette", now_.vignette);
}

void RenderSystem::setPointShadows(bool on) {
  now_.pointShadows = on;
  trace("point_shadows", on);
}

void RenderSystem::setGrain(float strength) {
  now_.grain = std::clamp(strength, 0.0f, 1.0f);
  trace("grain", now_.grain);
}

// On failure the error is logged and the material keeps its old path and image.
bool RenderSystem::loadTexture(Material& m, const std::string& path) {
  std::string err;
  auto img = textures_.get(path, err);
  if (!img) {
    world_.logError("texture: " + err);
    return false;
  }
  m.texture = path;
  m.image = std::move(img);
  return true;
}

// The greatest depth wins, and on a tie the camera added first, since only a strictly greater
// depth replaces it: depths 0, 1, 1 give the second. nullptr when no camera is enabled.
Camera* RenderSystem::activeCamera() const {
  Camera* best = nullptr;
  for (Camera* c : cameras_)
    if (!best || c->depth > best->depth) best = c;
  return best;
}

// The first enabled camera with the tag, whatever its depth.
Camera* RenderSystem::mainCamera() const {
  static const Name kMainCamera("MainCamera");
  for (Camera* c : cameras_)
    if (c->gameObject().compareTag(kMainCamera)) return c;
  return activeCamera();
}

void RenderSystem::addCamera(Camera& c) { addOnce(cameras_, c); }
void RenderSystem::removeCamera(Camera& c) { removeFrom(cameras_, c); }
void RenderSystem::addRenderer(MeshRenderer& r) {
  addOnce(renderers_, r);
  // A static renderer coming or going makes the current merge out of date; others do not touch it.
  if (r.isStatic) staticChanged();
}
void RenderSystem::removeRenderer(MeshRenderer& r) {
  removeFrom(renderers_, r);
  if (r.isStatic) staticChanged();
}
void RenderSystem::addModel(ModelRenderer& r) {
  addOnce(modelRenderers_, r);
  if (r.isStatic) staticChanged();
}
void RenderSystem::removeModel(ModelRenderer& r) {
  removeFrom(modelRenderers_, r);
  if (r.isStatic) staticChanged();
}

// Updates before returning, so a caller does not see merges from before the last change.
const StaticBatcher& RenderSystem::staticBatches() {
  statics_.update(*this);
  return statics_;
}
void RenderSystem::addLight(Light& l) { addOnce(lights_, l); }
void RenderSystem::removeLight(Light& l) { removeFrom(lights_, l); }
void RenderSystem::addLine(LineRenderer& l) { addOnce(lines_, l); }
void RenderSystem::removeLine(LineRenderer& l) { removeFrom(lines_, l); }
void RenderSystem::addCover(RoomCover& c) { addOnce(covers_, c); }
void RenderSystem::removeCover(RoomCover& c) { removeFrom(covers_, c); }

void RenderSystem::updateCovers() {
  // Covers are applied afresh each time, so an opening whose cover has moved away or been disabled
  // is open again.
  rooms_.openAll();
  for (RoomCover* c : covers_) {
    // The name is looked up once per generation of the rooms and the index kept, so a wrong name
    // is logged once and not every frame.
    if (c->foundIn != rooms_.generation()) {
      c->foundIn = rooms_.generation();
      c->openingIndex = rooms_.findOpening(c->opening);
      if (c->openingIndex < 0)
        world_.logError("RoomCover on " + c->gameObject().name() + ": opening: \"" + c->opening +
                        "\": no opening of that name in the scene's render settings");
    }
    rooms_.cover(c->openingIndex, c->inPlace());
  }
}

// Rebuilds the lists from the objects themselves, taking only enabled components on active
// objects. New lists follow the order in which the world visits its objects.
void RenderSystem::rescan() {
  cameras_.clear();
  renderers_.clear();
  modelRenderers_.clear();
  lights_.clear();
  lines_.clear();
  covers_.clear();
  staticChanged();
  world_.forEachObject([this](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* cam = dynamic_cast<Camera*>(c.get())) addCamera(*cam);
      else if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) addRenderer(*r);
      else if (auto* mr = dynamic_cast<ModelRenderer*>(c.get())) addModel(*mr);
      else if (auto* l = dynamic_cast<Light*>(c.get())) addLight(*l);
      else if (auto* ln = dynamic_cast<LineRenderer*>(c.get())) addLine(*ln);
      else if (auto* rc = dynamic_cast<RoomCover*>(c.get())) addCover(*rc);
    }
  });
}

// The list is not copied, only its pointer is kept, so it must outlive its use here; nullptr
// removes the overlay.
void RenderSystem::setOverlay(const UiDrawList* list) {
  if (list) overlay_ = [list] { return list; };
  else overlay_ = nullptr;
}

void RenderSystem::setScreenSize(int width, int height) {
  // At least one pixel each way, so a size of 0 by 0 becomes 1 by 1.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

bool RenderSystem::attachGl(std::string& err) {
  // A new renderer may report its first error again.
  glErrorReported_ = false;
  gl_ = GlRenderer::create(err);
  return gl_ != nullptr;
}

void RenderSystem::detachGl() { gl_.reset(); }

void RenderSystem::dropUnusedIfSceneChanged() {
  // Both callers test gl_ first, as it is used unchecked below. Without a renderer the flag stays
  // set until one is attached and used.
  if (!sceneChanged_) return;
  // Meshes and images of the scene that went are freed once the new one has taken what it shares.
  gl_->dropUnused();
  textures_.dropUnused();
  models_.dropUnused();
  sceneChanged_ = false;
}

void RenderSystem::drawFrame() {
  // Comes before the test for a renderer, so covers are followed and wrong names logged even
  // without a window.
  updateCovers();
  if (!gl_) return;
  dropUnusedIfSceneChanged();
  statics_.update(*this);
  gl_->draw(*this, width_, height_, stats_);
  // A lasting error would otherwise be logged every frame.
  if (!gl_->error().empty() && !glErrorReported_) {
    world_.logError("render: " + gl_->error() + "; the surfaces that need it are not drawn");
    glErrorReported_ = true;
  }
}

bool RenderSystem::readPixels(Image& out, std::string& err) {
  if (!gl_) {
    err = "no picture without a window";
    return false;
  }
  dropUnusedIfSceneChanged();
  statics_.update(*this);
  updateCovers();
  return gl_->capture(*this, width_, height_, stats_, out, err);
}

}  // namespace zirna
