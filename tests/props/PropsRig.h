#pragma once
// The game's world on one of the props fixture scenes, with lookups by path
// and counts over the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "player/PlayerRig.h"

namespace zirna::test {

struct PropsRig : PlayerRig {
  explicit PropsRig(const std::string& scene = "PropsRoom", const std::string& assets = "") : PlayerRig(scene, "", assets) {}

  GameObject* obj(const char* path) const {
    GameObject* o = world->findPath(path);
    EXPECT_NE(o, nullptr) << "no object at " << path;
    return o;
  }
  template <class T>
  T* get(const char* path) const {
    GameObject* o = obj(path);
    return o ? o->getComponent<T>() : nullptr;
  }
  // Audio events `op` ("play", "oneshot") on the source at `path`: their
  // clips in order, named without the file extension.
  std::vector<std::string> sounds(const char* op, const std::string& path) const {
    std::vector<std::string> clips;
    for (const Recorded& e : trace.events)
      if (e.ev == "audio" && e.fields["op"] == op && e.fields["source"] == path) {
        std::string clip = e.fields["clip"].get<std::string>();
        clips.push_back(clip.substr(0, clip.rfind('.')));
      }
    return clips;
  }
  // Game times of the audio events `op` on the source at `path`.
  std::vector<double> soundTimes(const char* op, const std::string& path) const {
    std::vector<double> t;
    for (const Recorded& e : trace.events)
      if (e.ev == "audio" && e.fields["op"] == op && e.fields["source"] == path) t.push_back(e.gameTime);
    return t;
  }
  // Game times of the triggers `name` fired on the controller at `path`.
  std::vector<double> triggers(const std::string& path, const std::string& name) const {
    std::vector<double> t;
    for (const Recorded& e : trace.events)
      if (e.ev == "anim" && e.fields["op"] == "trigger" && e.fields["object"] == path && e.fields["name"] == name)
        t.push_back(e.gameTime);
    return t;
  }
  bool logged(const std::string& line) const { return std::find(logs.begin(), logs.end(), line) != logs.end(); }
  double now() const { return world->time().timeD(); }
  // Frames until `done` holds (at most `limit`); the number of frames run.
  template <class F>
  int framesUntil(F done, int limit) {
    int n = 0;
    while (!done() && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }
};

}  // namespace zirna::test
