#pragma once
// Diagnostics: the text on its object shows the average frame rate over
// each half second with two decimals ("59.98"). Off at first; the key F3
// shows and hides it.
#include "platform/core/Component.h"
#include "platform/core/Name.h"

namespace zirna {

class ClassRegistry;
class Text;

class FrameRateLabel : public Component {
 public:
  Name toggleKey{"F3"};
  bool shown = false;
  float interval = 0.5f;

  void onStart() override;
  void onUpdate() override;

  static void registerClass(ClassRegistry& r);

 private:
  void apply();
  Ref<Text> label_;
  int frames_ = 0;
  double elapsed_ = 0.0;
};

}  // namespace zirna
