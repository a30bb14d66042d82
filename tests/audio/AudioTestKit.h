#pragma once
// Shared by the audio tests: a test world with the audio classes and an
// audio system, and a trace sink that keeps the "audio" events.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClasses.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/TraceSink.h"
#include "support/TestWorld.h"

namespace zirna::test {

struct AudioTrace : TraceSink {
  std::vector<nlohmann::ordered_json> events;
  void event(std::string_view ev, nlohmann::ordered_json fields) override {
    if (ev == "audio") events.push_back(std::move(fields));
  }
};

struct AudioWorld {
  explicit AudioWorld(AudioBackendKind kind = AudioBackendKind::Recording, const std::string& device = {},
                      const std::function<void(ClassRegistry&)>& more = {},
                      const std::string& assetDir = ZIRNA_TEST_DIR "/fixtures")
      : w(
            [&](ClassRegistry& r) {
              registerAudioClasses(r);
              if (more) more(r);
            },
            assetDir) {
    audio = static_cast<AudioSystem*>(&w->addSystem(std::make_unique<AudioSystem>(*w, kind, device)));
    w->setTrace(&trace);
  }
  // A source on a new object (under `parent` if given) with `clip`.
  AudioSource* source(const std::string& name, const std::string& clip = {}, GameObject* parent = nullptr) {
    GameObject* o = w->createObject(name, parent);
    auto* s = o->addComponent<AudioSource>();
    if (!clip.empty()) s->clip = audio->clip(clip);
    return s;
  }

  AudioTrace trace;
  TestWorld w;
  AudioSystem* audio = nullptr;
};

}  // namespace zirna::test
