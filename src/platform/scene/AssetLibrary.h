#pragma once
// Finds and reads the game's data files under the asset folder: scenes
// (scenes/<name>.json, listed in scenes/index.json in start order) and
// templates (templates/<name>.json). Parsed files are kept.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zirna {

class AssetLibrary {
 public:
  using Json = nlohmann::ordered_json;
  explicit AssetLibrary(std::string root);

  const std::string& root() const { return root_; }
  // Scene names in start order (scenes/index.json, else every scene file by
  // name); the first is the scene the game starts in. false and `err`
  // naming the index and the place when the index is wrong.
  bool sceneNames(std::vector<std::string>& names, std::string& err) const;
  bool hasScene(const std::string& name) const;
  std::string scenePath(const std::string& name) const;
  std::string templatePath(const std::string& name) const;
  // nullptr with `err` ("file:line:column: what") when missing or unreadable.
  const Json* scene(const std::string& name, std::string& err);
  const Json* templateDoc(const std::string& name, std::string& err);
  // Reads any JSON file, keeping it; errors name file, line and column.
  const Json* file(const std::string& path, std::string& err);

  // A name that can safely become a file name: no folders, no "..".
  static bool safeName(const std::string& name);
  // A file path that stays under the asset folder: relative, no "..", no "\\".
  static bool safePath(const std::string& path);

 private:
  std::string root_;
  std::map<std::string, std::unique_ptr<Json>> cache_;
};

}  // namespace zirna
