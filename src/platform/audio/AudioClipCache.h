#pragma once
// The sound clips of one world, read from the sound folder on first use and
// kept. A name is a file under the folder: "door_open.ogg", or without an
// extension to take the .ogg file or else the .wav file.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioClip.h"

namespace zirna {

class AudioClipCache {
 public:
  explicit AudioClipCache(std::string folder) : folder_(std::move(folder)) {}

  const std::string& folder() const { return folder_; }
  // The clip, read now if needed; nullptr with a one-line reason in `err`.
  std::shared_ptr<const AudioClip> get(const std::string& name, std::string& err);
  size_t size() const { return byFile_.size(); }

  // Reads a clip by name from `folder` without keeping it.
  static std::shared_ptr<const AudioClip> read(const std::string& folder, const std::string& name, std::string& err);

 private:
  std::string folder_;
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> byName_;  // as asked for
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> byFile_;  // by file name
};

}  // namespace zirna
