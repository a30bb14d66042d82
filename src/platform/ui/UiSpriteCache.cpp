/*
 * Loads pictures by relative path and hands out shared bitmaps, so repeated requests get the same
 * one. get looks in the loaded and failed maps before it checks the path and calls read, which
 * decodes a whole file.
 */
#include "platform/ui/UiSpriteCache.h"

#include "platform/image/Image.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace zirna {

namespace {
// Looks at the text alone: two dots anywhere are refused, so "a..b.png" fails as well as
// "../b.png".
bool safePath(const std::string& p) {
  return !p.empty() && p.front() != '/' && p.find("..") == std::string::npos && p.find('\\') == std::string::npos;
}
}  // namespace

std::shared_ptr<UiBitmap> UiSpriteCache::read(const std::string& file, std::string& err) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err = "cannot open file";
    return nullptr;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Image img;
  if (!Image::decode(data.data(), data.size(), img, err)) return nullptr;
  auto bmp = std::make_shared<UiBitmap>();
  bmp->width = img.width;
  bmp->height = img.height;
  bmp->rgba = std::move(img.rgba);  // both hold rows bottom to top
  return bmp;
}

std::shared_ptr<const UiBitmap> UiSpriteCache::get(const std::string& path, std::string& err) {
  if (auto it = bitmaps_.find(path); it != bitmaps_.end()) return it->second;
  // A failure lasts as long as the cache, so a file that appears later is still reported as
  // missing.
  if (auto it = failed_.find(path); it != failed_.end()) {
    err = it->second;
    return nullptr;
  }
  std::shared_ptr<const UiBitmap> bmp;
  std::string why;
  if (!safePath(path)) {
    why = "not a file inside the asset folder";
  } else {
    bmp = read(root_ + "/" + path, why);
  }
  if (!bmp) {
    // The message is stored with its path, such as "a.png: cannot open file", so a repeated
    // request reports the same text without touching the disk.
    err = path + ": " + why;
    failed_[path] = err;
    return nullptr;
  }
  bitmaps_[path] = bmp;
  return bmp;
}

}  // namespace zirna
