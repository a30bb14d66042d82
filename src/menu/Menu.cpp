/*
 * Takes the feedback text through SetMSG, which replaces any earlier text, and files it in Send;
 * Rate works apart from both.
 */
#include "menu/Menu.h"

#include "platform/core/TraceSink.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/services/AppServices.h"
#include "platform/services/FeedbackPackage.h"

namespace zirna {

namespace {
constexpr const char* kShippedStoreUrl = "https://zirna.example/store";
}  // namespace

void Menu::SetMSG(std::string s) { message = std::move(s); }

void Menu::Send() {
  // Filed and forgotten: the package keeps and delivers it on its own.
  auto* feedback = world().service<FeedbackPackage>();
  // Without a feedback service nothing is filed and `stored` is false.
  const bool stored = feedback && feedback->sendForm(kTitle, message, kList);
  // The event is traced either way, with a null description when no text was set, so a send that
  // was not stored shows up too.
  if (TraceSink* t = world().trace())
    t->event("feedback", nlohmann::ordered_json{{"title", kTitle},
                                                {"description", message ? nlohmann::ordered_json(*message) : nullptr},
                                                {"list", kList},
                                                {"stored", stored}});
}

void Menu::Rate() {
  if (auto* app = world().service<AppServices>()) app->openUrl(app->setting("storeUrl", kShippedStoreUrl));
}

void Menu::registerClass(ClassRegistry& r) {
  r.add<Menu>("Menu")
      .field("message", &Menu::message)
      .op<&Menu::SetMSG>("SetMSG")
      .op<&Menu::Send>("Send")
      .op<&Menu::Rate>("Rate");
}

}  // namespace zirna
