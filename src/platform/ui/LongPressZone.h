#pragma once
// A touch zone that knows how long each finger on it has been held: a
// finger is long-pressed once it has stayed `holdTime` seconds (real time)
// without straying more than `moveTolerance` canvas units from where it
// landed. Several fingers may hold it; they are counted in the order they
// landed.
#include <array>

#include "platform/core/Component.h"
#include "platform/input/ScriptControl.h"
#include "platform/ui/PointerReceiver.h"

namespace zirna {

class ClassRegistry;

class LongPressZone : public Component, public PointerReceiver, public ScriptControl {
 public:
  static constexpr size_t kMaxFingers = 10;
  float holdTime = 0.5f;
  float moveTolerance = 40.0f;

  // The `finger`-th finger on the zone (0: the first) has been held long enough.
  bool isLongPressed(int finger = 0) const;
  int fingerCount() const { return count_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e, bool canceled) override;
  bool scriptPointer(std::string_view verb) override;

  static void registerClass(ClassRegistry& r);

 private:
  struct Finger {
    int id;
    double since;
    Vec2 at;
    bool strayed;
  };
  std::array<Finger, kMaxFingers> fingers_{};
  int count_ = 0;
};

}  // namespace zirna
