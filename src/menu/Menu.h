#pragma once
// The menu's feedback and rating panel: keeps what the player types in
// the feedback field, files it with the feedback package, and opens the
// game's store page (the deployment setting "storeUrl") to rate it.
#include <optional>
#include <string>

#include "platform/core/Component.h"

namespace zirna {

class ClassRegistry;

class Menu : public Component {
 public:
  static constexpr const char* kTitle = "New QN Feedback!";
  static constexpr const char* kList = "NewInputs";

  std::optional<std::string> message;  // absent until something is typed

  void SetMSG(std::string s);
  void Send();
  void Rate();

  static void registerClass(ClassRegistry& r);
};

}  // namespace zirna
