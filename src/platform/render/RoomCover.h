#pragma once
// What shuts an opening between rooms while it stays where it started: the
// floor boards over a hole, a shut door's leaf. An opening named by covers
// counts as shut while every enabled cover naming it is within 5 cm and
// 3 degrees of where it was when enabled; once one of them moves (the
// boards fall, the door swings), the opening is open again. An opening no
// cover names is always open.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace zirna {

class ClassRegistry;

class RoomCover : public Component {
 public:
  std::string opening;  // the opening's name in the scene's render settings

  // Still where it was when enabled.
  bool inPlace() const;

  void onEnable() override;
  void onDisable() override;

  static void registerClass(ClassRegistry& r);

  // The opening's index as the render system found it, for the rooms it was found in (-1: none).
  int openingIndex = -1;
  uint64_t foundIn = 0;

 private:
  Vec3 startPos_{0.0f};
  Quat startRot_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace zirna
