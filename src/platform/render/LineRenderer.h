#pragma once
// A glowing line from its object to an end point, drawn as a soft ribbon
// that always faces the camera and adds light to what is behind it. The end
// point is in the object's own space (it moves and turns with the object)
// unless `worldSpace` is set.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace zirna {

class ClassRegistry;

class LineRenderer : public Component {
 public:
  Vec3 endPosition{0.0f, 0.0f, 1.0f};
  bool worldSpace = false;
  float width = 0.05f;
  Vec4 color{0.4f, 0.8f, 1.0f, 1.0f};

  void onEnable() override;
  void onDisable() override;

  void setEndPosition(const Vec3& p) { endPosition = p; }
  Vec3 startWorld() const;
  Vec3 endWorld() const;

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna
