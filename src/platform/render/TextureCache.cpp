/*
 * A request goes to the loaded images first, then to the remembered failures, and reaches the disk
 * only when neither knows the path. A failure is never forgotten, so a file mended later stays
 * failed for this cache.
 */
#include "platform/render/TextureCache.h"

#include "platform/scene/AssetLibrary.h"

namespace zirna {

bool TextureCache::safePath(const std::string& path) { return AssetLibrary::safePath(path); }

std::shared_ptr<const Image> TextureCache::get(const std::string& path, std::string& err) {
  if (auto it = images_.find(path); it != images_.end()) return it->second;
  if (auto it = failed_.find(path); it != failed_.end()) {
    err = it->second;
    return nullptr;
  }
  if (!safePath(path)) {
    err = "texture \"" + path + "\" is outside the asset folder";
    failed_[path] = err;
    return nullptr;
  }
  auto img = std::make_shared<Image>();
  std::string why;
  const std::string full = root_ + "/" + path;
  if (!Image::load(full, *img, why)) {
    // Name the file as the scene names it.
    err = why.compare(0, full.size(), full) == 0 ? path + why.substr(full.size()) : why;
    failed_[path] = err;
    return nullptr;
  }
  images_[path] = img;
  return img;
}

void TextureCache::dropUnused() {
  for (auto it = images_.begin(); it != images_.end();) {
    // A count of 1 means the map holds the last reference. erase already returns the next entry,
    // so only the other branch steps on.
    if (it->second.use_count() == 1) it = images_.erase(it);
    else ++it;
  }
}

}  // namespace zirna
