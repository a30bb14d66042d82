/*
 * Runs the title screen: it fades in from black, pages through the choices and starts a game
 * scene. onStart calls AddOBJS, which lists the children of choosePanel in objs; R and L then move
 * mapIndex through that list, showing one page as they hide the other. The coin amount is read
 * from the saved preferences every 2 s, so changes made elsewhere appear without a signal. Both
 * game choices end in FadeOutAndLoad.
 */
#include "menu/MenuUI.h"

#include "boot/Ads.h"
#include "frame/Vocabulary.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "story/One.h"

namespace zirna {

namespace {

constexpr float kFade = 1.0f;
constexpr float kAmountEvery = 2.0f;
// The carousel holds twelve pages at most: R stops past index 10.
constexpr int kLastPageIndex = 11;

struct ButtonCaption {
  const char* object;
  const char* es;
  const char* pt;
};
constexpr ButtonCaption kButtonCaptions[] = {
    {"play", "Jugar", "Toque"},
    {"onlin", "En línea", "Conectados"},
    {"quit", "Dejar", "Sair"},
};

void setShown(GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}

}  // namespace

// Null means there is nothing to replace, so in English or any other language the label keeps the
// text the scene gave it.
const char* MenuUI::buttonCaption(const std::string& object, const std::string& language) {
  for (const ButtonCaption& c : kButtonCaptions) {
    if (object != c.object) continue;
    if (language == "Spanish") return c.es;
    if (language == "Portuguese") return c.pt;
  }
  return nullptr;
}

void MenuUI::onStart() {
  Ads::Interstitial(world());
  if (!blk->gameObject().activeSelf()) blk->gameObject().setActive(true);
  blk->crossFadeAlpha(1.0f, 0.0f);
  blk->crossFadeAlpha(0.0f, kFade);
  AddOBJS();
  const auto* app = world().service<AppServices>();
  const std::string language = app ? app->systemLanguage() : "English";
  for (const ButtonCaption& c : kButtonCaptions) {
    const char* caption = buttonCaption(c.object, language);
    GameObject* button = caption ? world().findObject(c.object) : nullptr;
    if (Text* label = button ? button->getComponentInChildren<Text>(true) : nullptr) label->setText(caption);
  }
  // Called once by hand because the first repeat comes only after 2 s.
  UpdateAmt();
  invokeRepeating(vocab::kUpdateAmt, kAmountEvery, kAmountEvery);
}

void MenuUI::AddOBJS() {
  // The guard keeps a second call from listing each page twice, which would break the match
  // between mapIndex and the pages. The sandbox check below runs on every call.
  if (!added) {
    GameObject& panel = *choosePanel;
    for (size_t i = 0; i < panel.childCount(); ++i) {
      GameObject* page = panel.child(i);
      objs.emplace_back(page);
      if (i != 0) page->setActive(false);
    }
    added = true;
  }
  auto* prefs = world().service<PrefsStore>();
  if (prefs && prefs->hasKey(vocab::kPrefMod)) mod->setActive(true);
}

void MenuUI::R() {
  // Index 10 may still move to 11, the last of twelve. The next test stops earlier when there are
  // fewer pages: with three, index 2 is the end, as 2 + 1 is not below 3.
  if (mapIndex > kLastPageIndex - 1) return;
  // With fewer pages than the carousel is built for, the last one is the end.
  if (mapIndex + 1 >= static_cast<int>(objs.size())) return;
  ++mapIndex;
  setShown(objs[mapIndex].get(), true);
  setShown(objs[mapIndex - 1].get(), false);
  // The start button belongs to page 0 alone: leaving that page swaps it for the left button, and
  // L swaps them back.
  if (!lButton->gameObject().activeSelf()) {
    lButton->gameObject().setActive(true);
    start->gameObject().setActive(false);
  }
}

void MenuUI::L() {
  if (mapIndex > 0) {
    --mapIndex;
    setShown(objs[mapIndex].get(), true);
    setShown(objs[mapIndex + 1].get(), false);
  }
  if (mapIndex == 0) {
    setShown(&lButton->gameObject(), false);
    setShown(&start->gameObject(), true);
  }
}

void MenuUI::Quirt() {
  if (auto* app = world().service<AppServices>()) app->quit();
}

void MenuUI::UpdateAmt() {
  auto* prefs = world().service<PrefsStore>();
  const std::string amount = std::to_string(prefs ? prefs->getInt(vocab::kPrefCoin, 0) : 0);
  starAmt->setText(amount);
  coinAmt->setText(amount);
}

void MenuUI::AdRew() { Ads::RewardVideo(world()); }

void MenuUI::Lang(bool bo) {
  // Set on the class, not on an object, so the choice outlives this screen and is there when the
  // story loads.
  One::nightTime = bo;
  world().log(bo ? "true" : "false");
}

void MenuUI::GDPRConsent(std::string yayNay) {
  if (auto* prefs = world().service<PrefsStore>()) prefs->setString(vocab::kPrefGdpr, yayNay);
  if (yayNay == "0") {
    Ads::NoGDPR(world());
  } else if (yayNay == "1") {
    Ads::YesGDPR(world());
  }
}

Seq MenuUI::FadeOutAndLoad(const char* scene) {
  blk->crossFadeAlpha(1.0f, kFade);
  // The wait equals kFade, so the screen is black before the load; a longer fade would be cut off.
  // `scene` is a bare pointer kept across the wait, so it must point to lasting text.
  co_await waitSeconds(1.0f);
  world().loadScene(scene);
}

Seq MenuUI::Srory() { return FadeOutAndLoad(vocab::kSceneStory); }
Seq MenuUI::Mod() { return FadeOutAndLoad(vocab::kSceneSandbox); }

void MenuUI::registerClass(ClassRegistry& r) {
  r.add<MenuUI>("MenuUI")
      .field("start", &MenuUI::start)
      .field("lButton", &MenuUI::lButton)
      .field("mod", &MenuUI::mod)
      .field("choosePanel", &MenuUI::choosePanel)
      .field("starAmt", &MenuUI::starAmt)
      .field("coinAmt", &MenuUI::coinAmt)
      .field("objs", &MenuUI::objs)
      .field("blk", &MenuUI::blk)
      .field("added", &MenuUI::added)
      .field("mapIndex", &MenuUI::mapIndex)
      .op<&MenuUI::AddOBJS>("AddOBJS")
      .op<&MenuUI::L>("L")
      .op<&MenuUI::R>("R")
      .op<&MenuUI::Quirt>("Quirt")
      .op<&MenuUI::UpdateAmt>("UpdateAmt")
      .op<&MenuUI::AdRew>("AdRew")
      .op<&MenuUI::Lang>("Lang")
      .op<&MenuUI::GDPRConsent>("GDPRConsent")
      .op<&MenuUI::Srory>("Srory")
      .op<&MenuUI::Mod>("Mod");
}

}  // namespace zirna
