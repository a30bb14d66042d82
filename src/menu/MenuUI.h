#pragma once
// The main menu's screen: it fades in from black, asks for the menu
// interstitial, shows one map page of the carousel at a time (previous and
// next buttons; only the first page can be started), shows the sandbox
// entry once the sandbox is unlocked, refreshes the coin labels every 2 s,
// and answers the rewarded-video, day/night, consent and quit buttons. The
// start and sandbox buttons fade to black and open their scene 1 s later.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class Button;
class ClassRegistry;
class Text;
class UiImage;

class MenuUI : public Component {
 public:
  Ref<Button> start;             // starts the story level; shown on the first page only
  Ref<Button> lButton;           // previous page; hidden on the first page
  Ref<GameObject> mod;           // the sandbox entry, hidden until "Mod" is stored
  Ref<GameObject> choosePanel;   // the carousel: each direct child is a map page
  Ref<Text> starAmt;             // both show the coin count
  Ref<Text> coinAmt;
  std::vector<Ref<GameObject>> objs;  // the pages, in hierarchy order
  Ref<UiImage> blk;              // the full-screen black of the fades
  bool added = false;
  int mapIndex = 0;              // the page shown, 0..11

  void onStart() override;

  void AddOBJS();
  void L();
  void R();
  void Quirt();
  void UpdateAmt();
  void AdRew();
  void Lang(bool bo);
  void GDPRConsent(std::string yayNay);
  Seq Srory();
  Seq Mod();

  // The captions of the menu's three main buttons in `language` (nullptr: the scene's own).
  static const char* buttonCaption(const std::string& object, const std::string& language);

  static void registerClass(ClassRegistry& r);

 private:
  Seq FadeOutAndLoad(const char* scene);
};

}  // namespace zirna
