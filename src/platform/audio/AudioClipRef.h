#pragma once
// A sound clip as a field holds it. Scene files name the clip by its file
// under the sound folder ("step1.ogg", or "step1" to take step1.ogg or else
// step1.wav); null or "" is no clip. The clip is read once per world and
// shared; the dump shows its file name.
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/reflect/FieldTraits.h"

namespace zirna {

class AudioClipRef {
 public:
  AudioClipRef() = default;
  AudioClipRef(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}  // NOLINT: a clip is a clip field

  const AudioClip* get() const { return clip_.get(); }
  const AudioClip* operator->() const { return clip_.get(); }
  const std::shared_ptr<const AudioClip>& shared() const { return clip_; }
  explicit operator bool() const { return clip_ != nullptr; }
  // The file name, "" for no clip.
  const std::string& name() const;
  // Seconds, 0 for no clip.
  float length() const { return clip_ ? clip_->length() : 0.0f; }

  friend bool operator==(const AudioClipRef& a, const AudioClipRef& b) { return a.clip_ == b.clip_; }

 private:
  std::shared_ptr<const AudioClip> clip_;
};

template <>
struct FieldTraits<AudioClipRef> {
  static std::string typeName() { return "sound clip"; }
  static bool load(const Json& j, AudioClipRef& v, LoadContext& ctx, std::string& err);
  static Json dump(const AudioClipRef& v, DumpContext&) { return v ? Json(v.name()) : Json(nullptr); }
  static void remap(AudioClipRef&, const RemapTable&) {}
};

}  // namespace zirna
