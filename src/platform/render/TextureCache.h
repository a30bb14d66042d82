#pragma once
// The images materials are textured with, read once from the asset folder
// and shared. A file that cannot be read is remembered too, so it costs
// one error line, not one per use.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/image/Image.h"

namespace zirna {

class TextureCache {
 public:
  explicit TextureCache(std::string root) : root_(std::move(root)) {}

  // `path` relative to the asset folder ("textures/wall.png"); nullptr and
  // `err` ("textures/x.png: cannot open file") on failure.
  std::shared_ptr<const Image> get(const std::string& path, std::string& err);
  // Forgets images that no material holds any more.
  void dropUnused();
  size_t size() const { return images_.size(); }

  // A relative path inside the asset folder: not empty, no "..", not absolute.
  static bool safePath(const std::string& path);

 private:
  std::string root_;
  std::unordered_map<std::string, std::shared_ptr<const Image>> images_;
  std::unordered_map<std::string, std::string> failed_;
};

}  // namespace zirna
