#pragma once
// The pictures of a world's images, read from PNG files under the asset
// folder once and shared. A file that cannot be read is remembered too.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ui/UiDrawList.h"

namespace zirna {

class UiSpriteCache {
 public:
  explicit UiSpriteCache(std::string root) : root_(std::move(root)) {}

  // `path` relative to the asset folder; nullptr and `err` ("path: what") on failure.
  std::shared_ptr<const UiBitmap> get(const std::string& path, std::string& err);
  size_t size() const { return bitmaps_.size(); }

  // Reads a PNG (or another format the decoder knows) into RGBA rows bottom to top.
  static std::shared_ptr<UiBitmap> read(const std::string& file, std::string& err);

 private:
  std::string root_;
  std::unordered_map<std::string, std::shared_ptr<const UiBitmap>> bitmaps_;
  std::unordered_map<std::string, std::string> failed_;
};

}  // namespace zirna
