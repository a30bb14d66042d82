#pragma once
// A picture for an image, as a field holds it: a PNG file under the asset
// folder named by its path ("sprites/crouch.png"); null or "" is none. The
// picture is read once per world and shared; the dump shows its path.
#include <memory>
#include <string>

#include "platform/reflect/FieldTraits.h"
#include "platform/ui/UiDrawList.h"

namespace zirna {

class UiSprite {
 public:
  UiSprite() = default;
  UiSprite(std::string path, std::shared_ptr<const UiBitmap> bitmap) : path_(std::move(path)), bitmap_(std::move(bitmap)) {}

  const UiBitmap* bitmap() const { return bitmap_.get(); }
  const std::string& path() const { return path_; }
  explicit operator bool() const { return bitmap_ != nullptr; }
  friend bool operator==(const UiSprite& a, const UiSprite& b) { return a.bitmap_ == b.bitmap_; }

 private:
  std::string path_;
  std::shared_ptr<const UiBitmap> bitmap_;
};

template <>
struct FieldTraits<UiSprite> {
  static std::string typeName() { return "sprite"; }
  static bool load(const Json& j, UiSprite& v, LoadContext& ctx, std::string& err);
  static Json dump(const UiSprite& v, DumpContext&) { return v ? Json(v.path()) : Json(nullptr); }
  static void remap(UiSprite&, const RemapTable&) {}
};

}  // namespace zirna
