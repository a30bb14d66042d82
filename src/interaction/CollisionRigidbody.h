#pragma once
// A prop hanging without gravity until the player touches it; it then falls
// under gravity. Its Fallable switches gravity off again when it puts the
// prop back.
#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class CollisionRigidbody : public Component {
 public:
  bool called = false;  // the player's touch has already switched gravity on

  void onContactEnter(const Contact& c) override;

  // Hangs again: gravity off, re-armed for the next touch.
  void DropReset();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna
