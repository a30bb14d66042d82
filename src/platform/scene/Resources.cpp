/*
 * Builds templates into objects kept by name, at once through load() or on the third update()
 * through loadAsync(); both end in build(), so a template loaded either way is built once and
 * shared.
 */
#include "platform/scene/Resources.h"

#include "platform/core/World.h"
#include "platform/scene/AssetLibrary.h"
#include "platform/scene/SceneLoader.h"

namespace zirna {

// The template objects are held as plain pointers and are not deleted here.
Resources::~Resources() = default;

GameObject* Resources::build(const std::string& name, std::string& err) {
  auto it = protos_.find(name);
  if (it != protos_.end()) return it->second;
  const Json* doc = world_.assets().templateDoc(name, err);
  if (!doc) return nullptr;
  SceneLoader loader(world_, world_.assets().templatePath(name));
  GameObject* o = loader.buildTemplate(*doc, err);
  // Only a success is kept, so a failed name is tried again on the next request.
  if (o) protos_[name] = o;
  return o;
}

GameObject* Resources::load(const std::string& name) {
  std::string err;
  GameObject* o = build(name, err);
  if (!o) world_.logError(err);
  return o;
}

std::shared_ptr<ResourceRequest> Resources::loadAsync(const std::string& name) {
  auto r = std::make_shared<ResourceRequest>();
  r->name_ = name;
  requests_.push_back(r);
  return r;
}

void Resources::update() {
  // Reading, parsing and building each take a frame of their own, as a
  // large sound bank would on a phone; progress moves in steps.
  for (size_t i = 0; i < requests_.size();) {
    ResourceRequest& r = *requests_[i];
    ++r.stage_;
    // Stages 1 and 2 only report 0.3 and 0.6; the third update() builds, even for a template that
    // is already loaded.
    if (r.stage_ < 3) {
      r.progress_ = 0.3f * static_cast<float>(r.stage_);
      ++i;
      continue;
    }
    std::string err;
    r.asset_ = build(r.name_, err);
    if (!r.asset_) {
      r.error_ = err;
      world_.logError(err);
    }
    r.progress_ = 1.0f;
    r.done_ = true;
    // The next request slides into slot i, so i is not advanced.
    requests_.erase(requests_.begin() + static_cast<long>(i));
  }
}

}  // namespace zirna
