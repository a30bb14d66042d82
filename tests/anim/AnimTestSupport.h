#pragma once
// Helpers shared by the animation tests: a world with the animation module
// and its system, a trace sink that keeps "anim" events, a folder of asset
// files written by the test, and rotation comparisons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimClasses.h"
#include "platform/anim/AnimSystem.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/TraceSink.h"
#include "support/TestWorld.h"

namespace zirna::test {

// A test world with the animation classes registered and an AnimSystem added.
struct AnimWorld : TestWorld {
  explicit AnimWorld(std::string assetDir = ZIRNA_TEST_DIR "/fixtures") : TestWorld(registerAnimClasses, std::move(assetDir)) {
    system = &AnimSystem::install(*world);
  }
  AnimSystem* system = nullptr;
};

struct AnimTrace : TraceSink {
  struct Event {
    std::string op, object, name;
    nlohmann::ordered_json value;
  };
  std::vector<Event> events;
  void event(std::string_view ev, nlohmann::ordered_json f) override {
    if (ev != "anim") return;
    events.push_back({f.at("op"), f.at("object"), f.at("name"), f.at("value")});
  }
};

// Asset files written by a test into a fresh folder, removed afterwards.
class TempAssets {
 public:
  TempAssets() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("zirna-anim-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "anim");
  }
  ~TempAssets() { std::filesystem::remove_all(dir_); }
  // Writes anim/<name>.json.
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / "anim" / (name + ".json")) << text;
  }
  std::string root() const { return dir_.string(); }

 private:
  std::filesystem::path dir_;
};

inline float angleBetween(const Quat& a, const Quat& b) {
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
}

inline float angleTo(const Transform& t, const Vec3& euler) { return angleBetween(t.localRotation(), math::fromEuler(euler)); }

inline float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

}  // namespace zirna::test
