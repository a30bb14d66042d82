#pragma once
// Turns a trigger volume into a named message: when an object with the tag
// `TagName` enters (or leaves) the volume, the operation named `Message`
// (or `MessageLeave`) runs on every component of `GO` that has it, by
// default the level script's object "Manager".
#include <string>

#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class TriggerMessage : public Component {
 public:
  std::string TagName = "Player";
  std::string Message;
  std::string MessageLeave;
  Ref<GameObject> GO;
  bool destroy = false;
  bool NoExitMSG = false;

  void onStart() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  static void registerClass(ClassRegistry& r);

 private:
  // Interned when the volume first runs, so a crossing costs no string look-up.
  Name tag_, enter_, leave_;
};

}  // namespace zirna
