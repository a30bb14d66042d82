/*
 * Serves controllers and clips from two tables, loading through AssetLibrary and AnimLoader on the
 * first ask. Both lookups put an empty entry in the table before they try to load, so a failed
 * name is found again as nullptr and logs nothing more. Loading a controller calls back into
 * clip() for the clips its states name, so those land in the shared clip table.
 */
#include "platform/anim/AnimLibrary.h"

#include "platform/anim/AnimLoader.h"
#include "platform/core/World.h"
#include "platform/scene/AssetLibrary.h"

namespace zirna {

std::string AnimLibrary::pathOf(const std::string& name) const { return world_.assets().root() + "/anim/" + name + ".json"; }

const AnimController* AnimLibrary::controller(const std::string& name) {
  auto it = controllers_.find(name);
  if (it != controllers_.end()) return it->second.get();
  auto& slot = controllers_[name];  // stays empty if the file is bad
  if (!AssetLibrary::safeName(name)) {
    world_.logError("animation controller name \"" + name + "\" is not a valid name");
    return nullptr;
  }
  std::string err;
  const AssetLibrary::Json* doc = world_.assets().file(pathOf(name), err);
  if (!doc) {
    world_.logError(err);
    return nullptr;
  }
  auto made = AnimLoader::controller(*doc, name, [this](const std::string& n) { return clip(n); }, err);
  if (!made) {
    // An empty err means that a named clip failed and clip() has already logged why.
    if (!err.empty()) world_.logError(pathOf(name) + ": " + err);
    return nullptr;
  }
  // The clip callback may have grown the clip table, never this one: `slot` is still valid.
  slot = std::move(made);
  return slot.get();
}

const AnimClip* AnimLibrary::clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second.get();
  auto& slot = clips_[name];
  if (!AssetLibrary::safeName(name)) {
    world_.logError("animation clip name \"" + name + "\" is not a valid name");
    return nullptr;
  }
  std::string err;
  const AssetLibrary::Json* doc = world_.assets().file(pathOf(name), err);
  if (!doc) {
    world_.logError(err);
    return nullptr;
  }
  auto made = AnimLoader::clip(*doc, name, err);
  if (!made) {
    world_.logError(pathOf(name) + ": " + err);
    return nullptr;
  }
  // Filled only on success; the returned pointer stays owned by the table.
  slot = std::move(made);
  return slot.get();
}

}  // namespace zirna
