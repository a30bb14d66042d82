/*
 * Loads each model once per path and shares it, remembering failures as well, so a bad file gives
 * its first error again without another read.
 */
#include "platform/model/ModelCache.h"

#include "platform/model/ModelLoader.h"
#include "platform/render/TextureCache.h"

namespace zirna {

std::shared_ptr<const Model> ModelCache::get(const std::string& path, std::string& err) {
  if (auto it = models_.find(path); it != models_.end()) return it->second;
  if (auto it = failed_.find(path); it != failed_.end()) {
    err = it->second;
    return nullptr;
  }
  std::shared_ptr<const Model> m;
  if (!TextureCache::safePath(path)) err = path + ": outside the asset folder";
  else m = ModelLoader::load(root_ + "/" + path, path, err, &images_);
  if (!m) {
    failed_[path] = err;
    return nullptr;
  }
  models_[path] = m;
  return m;
}

void ModelCache::dropUnused() {
  for (auto it = models_.begin(); it != models_.end();) {
    // A count of 1 means that only the cache still holds the model.
    if (it->second.use_count() == 1) it = models_.erase(it);
    else ++it;
  }
  // Runs after the models are dropped, so images that only they kept alive go in the same call.
  for (auto it = images_.begin(); it != images_.end();) {
    if (it->second.expired()) it = images_.erase(it);
    else ++it;
  }
}

}  // namespace zirna
