/*
 * Finds, loads and keeps clips by name. A lookup tries the name as asked for, then resolves it to
 * a file on disk and tries that, and loads the file when both miss. Two maps let different
 * spellings share one clip: "step1" and "step1.ogg" lead to the same object. Failures are not
 * kept, so asking again goes back to the disk.
 */
#include "platform/audio/AudioClipCache.h"

#include <filesystem>

namespace zirna {

namespace {

bool endsWith(const std::string& s, const char* tail) {
  std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The file under `folder` that `name` stands for.
bool resolveFile(const std::string& folder, const std::string& name, std::string& file, std::string& err) {
  // Subfolders such as "doors/open" pass; a leading slash, a backslash or two dots anywhere, even
  // in "a..b", refuse the name before the disk is touched.
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos) {
    err = "sound clip \"" + name + "\" is not a file name under the sound folder";
    return false;
  }
  // With an error code passed in, a failed file query counts as no file instead of throwing.
  std::error_code ec;
  if (endsWith(name, ".ogg") || endsWith(name, ".wav")) {
    if (!std::filesystem::is_regular_file(folder + "/" + name, ec)) {
      err = "sound clip \"" + name + "\": no file " + folder + "/" + name;
      return false;
    }
    file = name;
    return true;
  }
  // The order decides: with both step1.ogg and step1.wav present, "step1" takes the .ogg file.
  for (const char* ext : {".ogg", ".wav"}) {
    if (std::filesystem::is_regular_file(folder + "/" + name + ext, ec)) {
      file = name + ext;
      return true;
    }
  }
  err = "sound clip \"" + name + "\": no file " + folder + "/" + name + ".ogg or .wav";
  return false;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClipCache::read(const std::string& folder, const std::string& name,
                                                      std::string& err) {
  std::string file;
  if (!resolveFile(folder, name, file, err)) return nullptr;
  // The clip is named by the resolved file, so its name carries the extension even if the caller
  // left it out.
  auto clip = AudioClip::load(folder + "/" + file, file, err);
  if (!clip) err = "sound clip \"" + name + "\": " + err;
  return clip;
}

std::shared_ptr<const AudioClip> AudioClipCache::get(const std::string& name, std::string& err) {
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  std::string file;
  if (!resolveFile(folder_, name, file, err)) return nullptr;
  std::shared_ptr<const AudioClip> clip;
  if (auto it = byFile_.find(file); it != byFile_.end()) {
    clip = it->second;
  } else {
    clip = AudioClip::load(folder_ + "/" + file, file, err);
    if (!clip) {
      err = "sound clip \"" + name + "\": " + err;
      return nullptr;
    }
    byFile_.emplace(file, clip);
  }
  byName_.emplace(name, clip);
  return clip;
}

}  // namespace zirna
