/*
 * Switches scenes, either at once through loadSceneNow or at a frame's end through loadScene and
 * frameEnd. Inside loadSceneNow the order carries the guarantee: each step that can refuse the new
 * scene comes before clearScene, and after it nothing returns false. The systems receive the
 * settings before the new objects are attached, so object start-up code runs against systems
 * already set for this scene.
 */
#include "platform/scene/SceneManager.h"

#include "platform/core/World.h"
#include "platform/scene/AssetLibrary.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"

namespace zirna {

SceneManager::SceneManager(World& world, std::string assetDir)
    : world_(world), assets_(std::make_unique<AssetLibrary>(std::move(assetDir))), resources_(std::make_unique<Resources>(world)) {}

SceneManager::~SceneManager() = default;

// Each call overwrites the name before it, so only the last one asked for is loaded.
void SceneManager::loadScene(std::string name) {
  pendingScene_ = std::move(name);
  hasPendingScene_ = true;
}

void SceneManager::frameStart() { resources_->update(); }

void SceneManager::frameEnd() {
  if (!hasPendingScene_) return;
  // Flag and name are taken before loading: a loadScene made while the switch runs stays queued
  // for a later frameEnd, and cannot alter the name that loadSceneNow holds by reference.
  hasPendingScene_ = false;
  std::string name = pendingScene_;
  std::string err;
  if (!loadSceneNow(name, err)) world_.logError(err);
}

bool SceneManager::refuse(std::vector<GameObject*>& built) {
  for (GameObject* o : built) world_.discardDetached(*o);
  return false;
}

bool SceneManager::loadSceneNow(const std::string& name, std::string& err) {
  const nlohmann::ordered_json* doc = assets_->scene(name, err);
  if (!doc) return false;
  // Built detached first: a bad file leaves the current scene as it is.
  std::vector<GameObject*> built;
  nlohmann::ordered_json settings;
  SceneLoader loader(world_, assets_->scenePath(name));
  if (!loader.buildScene(*doc, built, settings, err)) return refuse(built);
  if (!settings.is_object()) settings = nlohmann::ordered_json::object();
  for (auto& s : world_.systems()) {
    std::string why;
    if (s->checkSettings(settings, why)) continue;
    err = assets_->scenePath(name) + ": " + why;
    return refuse(built);
  }
  world_.clearScene();
  activeScene_ = name;
  settings_ = settings;
  for (auto& s : world_.systems()) world_.guard(*s, "sceneLoaded", [&] { s->sceneLoaded(settings_); });
  // Everything exists and is wired before the first creation call.
  world_.attachScene(built);
  if (TraceSink* t = world_.trace()) t->event("scene", nlohmann::ordered_json{{"name", name}});
  if (world_.onSceneLoaded) world_.onSceneLoaded(world_);
  return true;
}

}  // namespace zirna
