#pragma once
// The story's rules on tests/fixtures/scenes/Story.json: the player, the
// in-game screen and every object the level script, the cut-scene and the
// night event look for (see the fixture). The asset folder is the test
// fixtures' scenes beside the game's menu (so the endings really load
// "Menu"), the same fixture once more as the story level "1" (where the
// night-content switch acts), and the game's templates, controllers and
// sounds. The sound bank is made from the game's template before the scene
// loads, as after a boot, unless asked not to.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "interaction/UI.h"
#include "platform/scene/Resources.h"
#include "player/PlayerRig.h"
#include "story/One.h"

namespace zirna::test {

inline std::string storyAssets() {
  namespace fs = std::filesystem;
  const fs::path root = processTemp("story-assets");
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root / "scenes");
  const fs::path fixtures = fs::path(ZIRNA_TEST_DIR) / "fixtures" / "scenes";
  for (const auto& e : fs::directory_iterator(fixtures))
    fs::create_symlink(e.path(), root / "scenes" / e.path().filename());
  fs::create_symlink(fs::path(ZIRNA_ASSET_DIR) / "scenes" / "Menu.json", root / "scenes" / "Menu.json");
  fs::create_symlink(fixtures / "Story.json", root / "scenes" / "1.json");
  for (const char* d : {"templates", "anim", "sounds", "ui", "models", "textures"})
    fs::create_directory_symlink(fs::path(ZIRNA_ASSET_DIR) / d, root / d);
  return root.string();
}

inline void makeSoundBank(World& w) {
  if (GameObject* bank = w.resources().load("AUDCLIPS")) w.instantiate(*bank);
}

class StoryRig : public PlayerRig {
 public:
  explicit StoryRig(const std::string& scene = "Story", bool bank = true)
      : PlayerRig(scene, "", storyAssets(), bank ? makeSoundBank : std::function<void(World&)>{}) {
    ui = world->findFirst<UI>();
    one = world->findFirst<One>();
  }

  GameObject* obj(const char* path) const { return world->findPath(path); }
  // A message to the level script's object, as a trigger volume sends it.
  void message(const char* op) { world->sendMessage(one->gameObject(), Name(op)); }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  uint64_t frame() const { return world->time().frameCount(); }
  double now() const { return world->time().timeD(); }

  // Trace events of kind `ev` on `object` (or `source` for sounds), in order.
  std::vector<const Recorded*> events(const std::string& ev, const std::string& object) const {
    std::vector<const Recorded*> out;
    for (const Recorded& e : trace.events) {
      if (e.ev != ev) continue;
      const auto& f = e.fields;
      if ((f.contains("object") && f["object"] == object) || (f.contains("source") && f["source"] == object))
        out.push_back(&e);
    }
    return out;
  }
  // Game time of the first event on `object` with these fields (at or after
  // game time `from`), or -1.
  double firstAt(const std::string& ev, const std::string& object, const std::string& key,
                 const nlohmann::ordered_json& value, double from = -1.0) const {
    for (const Recorded* e : events(ev, object))
      if (e->gameTime >= from && e->fields.contains(key) && e->fields[key] == value) return e->gameTime;
    return -1.0;
  }
  // The frame in which the scene `name` finished loading, or 0.
  uint64_t sceneLoadedFrame(const std::string& name) const {
    for (const Recorded& e : trace.events)
      if (e.ev == "scene" && e.fields["name"] == name) return e.frame;
    return 0;
  }

  UI* ui = nullptr;
  One* one = nullptr;
};

}  // namespace zirna::test
