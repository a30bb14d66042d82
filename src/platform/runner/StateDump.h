#pragma once
// The dump of the game's state (docs/dump-format.md): time, scene, every
// object in hierarchy order with its pose and component fields, the shared
// static fields and every stored setting.
#include <nlohmann/json.hpp>
#include <string>

namespace zirna {

class World;
class PrefsStore;

class StateDump {
 public:
  static nlohmann::ordered_json build(World& world, const PrefsStore* prefs);
  // false and `err` if the file cannot be written.
  static bool write(World& world, const PrefsStore* prefs, const std::string& path, std::string& err);
};

}  // namespace zirna
