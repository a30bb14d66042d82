/*
 * Maps scene and template names to JSON files under one root folder and hands out the parsed
 * documents. scene() and templateDoc() check the name, then look for the file, and file() reads it
 * or returns the copy it already holds. Callers get pointers into that cache, so the library must
 * outlive their use of a document. The scene list is worked out from disk on request and is not
 * cached.
 */
#include "platform/scene/AssetLibrary.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/JsonReader.h"

namespace zirna {

namespace fs = std::filesystem;

AssetLibrary::AssetLibrary(std::string root) : root_(std::move(root)) {}

// Looks for two dots anywhere, not only as a whole folder name, so "a..b" is refused too.
bool AssetLibrary::safePath(const std::string& path) {
  return !path.empty() && path.front() != '/' && path.find("..") == std::string::npos && path.find('\\') == std::string::npos;
}

bool AssetLibrary::safeName(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  if (name == "." || name == "..") return false;
  // A NUL inside the name would end the path early in the system's file calls.
  return name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string AssetLibrary::scenePath(const std::string& name) const { return root_ + "/scenes/" + name + ".json"; }
std::string AssetLibrary::templatePath(const std::string& name) const { return root_ + "/templates/" + name + ".json"; }

// "index" passes safeName(), but scenes/index.json is the list and not a scene.
bool AssetLibrary::hasScene(const std::string& name) const {
  return safeName(name) && name != "index" && fs::is_regular_file(scenePath(name));
}

bool AssetLibrary::sceneNames(std::vector<std::string>& names, std::string& err) const {
  names.clear();
  const std::string index = root_ + "/scenes/index.json";
  std::error_code ec;
  if (fs::exists(index, ec)) {
    Json j;
    if (!JsonReader::readFile(index, j, err)) return false;
    // Empties names as well, so a list that goes wrong at its third entry does not leave the first
    // two behind.
    auto bad = [&](const std::string& ptr, const std::string& what) {
      err = index + ": " + ptr + ": " + what;
      names.clear();
      return false;
    };
    if (!j.is_object()) return bad("/", "expected {\"scenes\": [names in start order]}");
    for (auto& [k, v] : j.items())
      if (k != "scenes") return bad("/" + k, "unknown key (expected scenes)");
    if (!j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty())
      return bad("/scenes", "expected an array of scene names in start order");
    const Json& list = j["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string at = "/scenes/" + std::to_string(i);
      if (!list[i].is_string()) return bad(at, "expected a scene name");
      const std::string n = list[i].get<std::string>();
      if (!hasScene(n)) return bad(at, "no scene \"" + n + "\" (no " + scenePath(n) + ")");
      names.push_back(n);
    }
    return true;
  }
  // With the error code passed in, a missing folder gives an empty range, which ends as "no
  // scenes" below. The order of a folder's entries is unspecified, hence the sort.
  for (auto& e : fs::directory_iterator(root_ + "/scenes", ec))
    if (e.path().extension() == ".json" && e.path().stem() != "index") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    err = root_ + "/scenes: no scenes";
    return false;
  }
  return true;
}

// Keyed by the path as spelled. A failed read is not stored, so the next call tries the disk
// again; a stored document is not read again when its file changes.
const AssetLibrary::Json* AssetLibrary::file(const std::string& path, std::string& err) {
  auto it = cache_.find(path);
  if (it != cache_.end()) return it->second.get();
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    err = path + ": cannot open file";
    return nullptr;
  }
  auto doc = std::make_unique<Json>();
  if (!JsonReader::readFile(path, *doc, err)) return nullptr;
  // Taken before the move empties doc. The document sits on the heap, so the pointer stays good as
  // the map grows.
  const Json* p = doc.get();
  cache_[path] = std::move(doc);
  return p;
}

const AssetLibrary::Json* AssetLibrary::scene(const std::string& name, std::string& err) {
  if (!safeName(name) || name == "index") {
    err = "scene name \"" + name + "\" is not a valid name";
    return nullptr;
  }
  if (!fs::is_regular_file(scenePath(name))) {
    err = "scene \"" + name + "\" does not exist (no " + scenePath(name) + ")";
    return nullptr;
  }
  return file(scenePath(name), err);
}

const AssetLibrary::Json* AssetLibrary::templateDoc(const std::string& name, std::string& err) {
  if (!safeName(name)) {
    err = "template name \"" + name + "\" is not a valid name";
    return nullptr;
  }
  if (!fs::is_regular_file(templatePath(name))) {
    err = "template \"" + name + "\" does not exist (no " + templatePath(name) + ")";
    return nullptr;
  }
  return file(templatePath(name), err);
}

}  // namespace zirna
