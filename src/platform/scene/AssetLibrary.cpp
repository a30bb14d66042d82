#include "platform/scene/AssetLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zirna {

namespace fs = std::filesystem;

AssetLibrary::AssetLibrary(std::string root) : root_(std::move(root)) {}

bool AssetLibrary::safeName(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  if (name == "." || name == "..") return false;
  return name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string AssetLibrary::scenePath(const std::string& name) const { return root_ + "/scenes/" + name + ".json"; }
std::string AssetLibrary::templatePath(const std::string& name) const { return root_ + "/templates/" + name + ".json"; }

bool AssetLibrary::hasScene(const std::string& name) const {
  return safeName(name) && name != "index" && fs::is_regular_file(scenePath(name));
}

std::vector<std::string> AssetLibrary::sceneNames() const {
  std::vector<std::string> names;
  std::ifstream in(root_ + "/scenes/index.json");
  if (in) {
    try {
      Json j = Json::parse(in);
      for (auto& n : j.at("scenes")) names.push_back(n.get<std::string>());
      return names;
    } catch (const std::exception&) {
      names.clear();
    }
  }
  std::error_code ec;
  for (auto& e : fs::directory_iterator(root_ + "/scenes", ec))
    if (e.path().extension() == ".json" && e.path().stem() != "index") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

const AssetLibrary::Json* AssetLibrary::file(const std::string& path, std::string& err) {
  auto it = cache_.find(path);
  if (it != cache_.end()) return it->second.get();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err = path + ": cannot open file";
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  try {
    auto doc = std::make_unique<Json>(Json::parse(text));
    const Json* p = doc.get();
    cache_[path] = std::move(doc);
    return p;
  } catch (const Json::parse_error& e) {
    size_t at = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
    size_t col = lineStart == std::string::npos ? at + 1 : at - lineStart;
    std::string what = e.what();
    auto pos = what.find("parse error");
    if (pos != std::string::npos) what = what.substr(pos);
    err = path + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what;
    return nullptr;
  }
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
