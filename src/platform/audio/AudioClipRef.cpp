/*
 * Reads a clip field from scene data and gives the field its printable name. Loading sorts out the
 * empty values first, then gets the clip from the world's audio system or, without one, straight
 * from disk. The field is assigned on success alone, so a failed load leaves its old value.
 */
#include "platform/audio/AudioClipRef.h"

#include "platform/audio/AudioClipCache.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/scene/AssetLibrary.h"

namespace zirna {

const std::string& AudioClipRef::name() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kNone;
  return clip_ ? clip_->name() : kNone;
}

bool FieldTraits<AudioClipRef>::load(const Json& j, AudioClipRef& v, LoadContext& ctx, std::string& err) {
  if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
    v = AudioClipRef();
    return true;
  }
  if (!j.is_string()) {
    err = "expected a sound clip's file name (text) or null";
    return false;
  }
  const std::string& name = j.get_ref<const std::string&>();
  World& w = ctx.world();
  std::shared_ptr<const AudioClip> clip;
  if (AudioSystem* sys = w.system<AudioSystem>())
    clip = sys->clips().get(name, err);
  else
    clip = AudioClipCache::read(w.assets().root() + "/sounds", name, err);
  if (!clip) return false;
  v = AudioClipRef(std::move(clip));
  return true;
}

}  // namespace zirna
