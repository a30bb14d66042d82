#include "platform/ui/UiSpriteCache.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

// The decoder is compiled here with internal linkage, so it cannot clash
// with another part of the engine that compiles its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace zirna {

namespace {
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
  if (data.empty() || data.size() > 0x7fffffff) {
    err = data.empty() ? "empty file" : "file too large";
    return nullptr;
  }
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &n, 4);
  if (!px) {
    err = std::string("cannot decode image (") + stbi_failure_reason() + ")";
    return nullptr;
  }
  auto bmp = std::make_shared<UiBitmap>();
  bmp->width = w;
  bmp->height = h;
  bmp->rgba.resize(static_cast<size_t>(w) * h * 4);
  const size_t row = static_cast<size_t>(w) * 4;
  // The file's rows run top to bottom; bitmaps hold them bottom to top.
  for (int y = 0; y < h; ++y) std::memcpy(&bmp->rgba[static_cast<size_t>(h - 1 - y) * row], px + static_cast<size_t>(y) * row, row);
  stbi_image_free(px);
  return bmp;
}

std::shared_ptr<const UiBitmap> UiSpriteCache::get(const std::string& path, std::string& err) {
  if (auto it = bitmaps_.find(path); it != bitmaps_.end()) return it->second;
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
    err = path + ": " + why;
    failed_[path] = err;
    return nullptr;
  }
  bitmaps_[path] = bmp;
  return bmp;
}

}  // namespace zirna
