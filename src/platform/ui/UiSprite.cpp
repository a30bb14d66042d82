/*
 * Reads a sprite field from scene data by turning its path into a shared bitmap. The world's
 * UiSystem supplies the cache when there is one. On failure the field keeps its old value and
 * `err` says why.
 */
#include "platform/ui/UiSprite.h"

#include "platform/core/World.h"
#include "platform/scene/AssetLibrary.h"
#include "platform/ui/UiSpriteCache.h"
#include "platform/ui/UiSystem.h"

namespace zirna {

bool FieldTraits<UiSprite>::load(const Json& j, UiSprite& v, LoadContext& ctx, std::string& err) {
  if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
    v = UiSprite();
    return true;
  }
  if (!j.is_string()) {
    err = "expected a picture's path under the asset folder (text) or null";
    return false;
  }
  const std::string& path = j.get_ref<const std::string&>();
  World& w = ctx.world();
  std::shared_ptr<const UiBitmap> bmp;
  if (UiSystem* ui = w.system<UiSystem>()) {
    bmp = ui->sprites().get(path, err);
  } else {
    // Without a UI system the cache lives for this one call; the sprite's shared pointer keeps the
    // bitmap alive after it.
    UiSpriteCache once(w.assets().root());
    bmp = once.get(path, err);
  }
  if (!bmp) return false;
  v = UiSprite(path, std::move(bmp));
  return true;
}

}  // namespace zirna
