/*
 * Plays one clip at a time by stepping a clock and posing the rig from it. Loading waits for the
 * first play call, which fetches the clips, merges their tracks into shared channels and binds
 * them; later calls reload only if the clip list has changed. A play call just sets the clock and
 * flags, and the next advance writes the first pose.
 */
#include "platform/anim/Animation.h"

#include <algorithm>

#include "platform/anim/AnimSounds.h"
#include "platform/anim/AnimSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
// currentClip returns a reference, so its empty answer needs a string that outlives the call.
const std::string kNone;
}

void Animation::onEnable() {
  if (!system_) system_ = world().system<AnimSystem>();
  if (system_) system_->add(*this);
}

void Animation::onDisable() {
  if (system_) system_->remove(*this);
}

void Animation::onStart() {
  if (playOnStart && !clips.empty()) play(clips.front());
}

bool Animation::ensureLoaded() {
  if (loaded_ && loadedNames_ == clips) return true;
  if (!system_) system_ = world().system<AnimSystem>();
  if (!system_) {
    world().componentError(*this, "the world has no AnimSystem");
    return false;
  }
  // Set only once a system is found, so a failed attempt is made again on the next play.
  loaded_ = true;
  loadedNames_ = clips;
  assets_.assign(clips.size(), nullptr);
  trackChannel_.assign(clips.size(), {});
  // The old index belongs to the replaced list, so playback ends here.
  current_ = -1;
  playing_ = false;
  // One rig for all the listed clips: each (path, property) bound once.
  std::vector<AnimChannel> channels;
  for (size_t i = 0; i < clips.size(); ++i) {
    const AnimClip* clip = system_->library().clip(clips[i]);
    assets_[i] = clip;
    if (!clip) continue;
    // Tracks with the same path and property share a channel. If clip 0 turns a door and clip 1
    // turns that door and moves a lamp, the maps are {0} and {0, 1}, and both clips use the one
    // rest rotation read for the door.
    for (const AnimTrack& t : clip->tracks) {
      size_t k = 0;
      while (k < channels.size() && !(channels[k].path == t.path && channels[k].property == t.property)) ++k;
      if (k == channels.size()) channels.push_back(AnimChannel{t.path, t.property});
      trackChannel_[i].push_back(static_cast<uint16_t>(k));
    }
  }
  rig_.bind(gameObject(), channels, [this](const std::string& path) {
    world().componentError(*this, "a clip animates \"" + path +
                     "\", which is not an object under it");
  });
  return true;
}

bool Animation::play(const std::string& name) {
  bool ok = false;
  if (ensureLoaded()) {
    auto it = std::find(clips.begin(), clips.end(), name);
    if (it == clips.end()) {
      if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
        reported_.push_back(name);
        world().logError(world().describe(*this, "play") + ": no clip \"" + name +
                         "\" in its list");
      }
    } else {
      size_t i = static_cast<size_t>(it - clips.begin());
      if (assets_[i]) {
        current_ = static_cast<int>(i);
        time_ = 0.0;
        soundsFrom_ = -1e-6;  // a sound at the very start plays
        playing_ = true;
        fresh_ = true;
        ok = true;
      }
    }
  }
  if (TraceSink* t = world().trace())
    t->event("anim", nlohmann::ordered_json{
                         {"op", "clip"}, {"object", world().pathOf(&gameObject())}, {"name", name}, {"value", ok}});
  return ok;
}

bool Animation::isPlaying(const std::string& name) const { return playing_ && currentClip() == name; }

const std::string& Animation::currentClip() const {
  return current_ >= 0 && static_cast<size_t>(current_) < loadedNames_.size() ? loadedNames_[static_cast<size_t>(current_)]
                                                                                : kNone;
}

void Animation::advance(float dt) {
  if (!playing_) return;
  // playing_ is set only together with an index whose clip was read, so neither is checked here.
  const AnimClip& clip = *assets_[static_cast<size_t>(current_)];
  // The first frame stays at time 0, so the opening pose is shown before dt counts.
  if (fresh_)
    fresh_ = false;
  else
    time_ += dt;
  AnimSounds::play(clip, clip.loop, soundsFrom_, time_, gameObject());
  soundsFrom_ = time_;
  rig_.apply(clip, trackChannel_[static_cast<size_t>(current_)], clip.localTime(time_, clip.loop));
  // Tested after posing, so the last pose is written: with a length of 1.0, a step of 0.02 from
  // 0.99 reaches 1.01, is posed, and then playback ends.
  if (!clip.loop && time_ >= clip.length) playing_ = false;
}

void Animation::registerClass(ClassRegistry& r) {
  r.add<Animation>("Animation")
      .field("clips", &Animation::clips)
      .field("playOnStart", &Animation::playOnStart)
      .op<&Animation::opPlay>("Play")
      .op<&Animation::stop>("Stop");
}

}  // namespace zirna
