#pragma once
// Holds the audio source of its own object, for whoever wants to play it.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class AudioSource;
class ClassRegistry;

class PlayAud : public Component {
 public:
  Ref<AudioSource> a;  // taken when the component is created

  void onCreate() override;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna
