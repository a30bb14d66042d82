#pragma once
// Which scene the game is in and what scenes are made of: the asset
// library, the templates read so far, the active scene and its settings,
// and a switch asked for during a frame, made at its end.
//
// A switch builds the new scene detached first, lets every engine system
// check its settings, and only then clears the current scene, tells the
// systems, puts the new objects in the world and starts them. A scene that
// cannot be read or built, or whose settings a system refuses, leaves the
// current scene as it is.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zirna {

class AssetLibrary;
class GameObject;
class Resources;
class World;

class SceneManager {
 public:
  SceneManager(World& world, std::string assetDir);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // Switches at the end of the frame.
  void loadScene(std::string name);
  // Switches now (start-up); false with `err` set if the scene cannot be read.
  bool loadSceneNow(const std::string& name, std::string& err);
  const std::string& activeScene() const { return activeScene_; }
  const nlohmann::ordered_json& settings() const { return settings_; }
  AssetLibrary& assets() { return *assets_; }
  Resources& resources() { return *resources_; }

  // The world's frame: asynchronous template loads advance at its start; a
  // switch asked for is made at its end.
  void frameStart();
  void frameEnd();

 private:
  bool refuse(std::vector<GameObject*>& built);

  World& world_;
  std::unique_ptr<AssetLibrary> assets_;
  std::unique_ptr<Resources> resources_;
  std::string activeScene_;
  std::string pendingScene_;
  bool hasPendingScene_ = false;
  nlohmann::ordered_json settings_ = nlohmann::ordered_json::object();
};

}  // namespace zirna
