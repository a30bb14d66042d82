#pragma once
// The boot scene's controller. Sets the frame rate, configures the ads,
// probes the network, waits for the remote switches, asks for advertising
// consent on the first start, loads the sound bank behind a progress bar
// and opens the menu (or, when the "Universal" switch is on, the reduced
// sandbox scene). A failed switches report takes the normal path with the
// switches at their defaults, so the boot always ends in a scene.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zirna {

class ClassRegistry;
class UiImage;

class Init : public Component {
 public:
  Ref<UiImage> bar;               // the loading bar; its parent is the bar's frame
  Ref<GameObject> FailedInternet;  // shown when the probe finds no network
  Ref<GameObject> gdpr;           // the consent panel; its buttons answer and close it
  Ref<GameObject> internetNotif;  // the notice before the consent panel, first start only
  float loadProgress = 0.0f;      // whole percent while loading
  int updatedServer = 0;          // 0: no report yet, 1: switches received, 2: the report failed

  static constexpr bool UniversalDef = false;
  static constexpr bool ZirnabkeDef = false;
  static bool universal() { return Universal; }
  static bool zirnabke() { return Zirnabke; }

  void onCreate() override;
  void onStart() override;

  Seq Config();
  Seq L();
  Seq SuccessLoad();
  void RemoteSettingsUpdateCompleted(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse);
  // The probe: an 80-character text (NULs past the body) on a status from
  // 200 to 298, or the empty text on anything else.
  std::string GetHtmlFromUri(const std::string& resource);
  static std::string GetHtmlFromUri(const std::string& resource, double timeoutSeconds);
  // Bound to the consent panel's buttons ("1" yes, "0" no).
  void GDPRConsent(std::string yayNay);
  // Bound to the quit button of the no-network panel.
  void Q();
  // Bound to its retry button: the boot runs again.
  void Retry();

  static void registerClass(ClassRegistry& r);

 private:
  static inline bool Universal = false;
  static inline bool Zirnabke = false;
  static inline Ref<Init> current_;  // the boot controller the switches report reaches
};

}  // namespace zirna
