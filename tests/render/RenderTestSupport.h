/*
 * Building a RenderWorld registers the component classes, adds both systems and attaches the
 * trace, so a test can load a scene, draw through render and then read trace.events.
 */
#pragma once
// A unit-test world with the render and animation classes and systems, and a
// trace sink that keeps the "render" events.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimClasses.h"
#include "platform/anim/AnimSystem.h"
#include "platform/core/TraceSink.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/RenderSystem.h"
#include "support/TestWorld.h"

namespace zirna::test {

struct RenderTrace : TraceSink {
  std::vector<nlohmann::ordered_json> events;
  void event(std::string_view ev, nlohmann::ordered_json fields) override {
    if (ev == "render") events.push_back(std::move(fields));
  }
};

inline void registerRenderTestClasses(ClassRegistry& r) {
  MeshFilter::registerClass(r);
  registerAnimClasses(r);
  registerRenderClasses(r);
}

struct RenderWorld : TestWorld {
  explicit RenderWorld(std::string assetDir = ZIRNA_TEST_DIR "/fixtures")
      : TestWorld(registerRenderTestClasses, std::move(assetDir)) {
    world->addSystem(std::make_unique<AnimSystem>(*world));
    // Borrowed pointer: ownership went to the world with the unique_ptr. The downcast relies on
    // addSystem returning the system just passed in.
    render = static_cast<RenderSystem*>(&world->addSystem(std::make_unique<RenderSystem>(*world)));
    world->setTrace(&trace);
  }
  // trace is destroyed before the TestWorld base, so without this the world would hold a dangling
  // sink during its own teardown.
  ~RenderWorld() { world->setTrace(nullptr); }
  RenderSystem* render = nullptr;
  RenderTrace trace;
};

}  // namespace zirna::test
