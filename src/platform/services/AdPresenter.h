#pragma once
// Puts ads on the screen, one at a time, on a card kept over every scene
// (the template "AdCard"): a rewarded video's confirmation pop-up, the ad
// itself, then its result pop-up. In a window the player closes the card
// with its button, and a rewarded video ends by itself after its time;
// headless every part closes itself after its time (a pop-up after 1 s).
// Each step is an `ad` trace event.
#include <deque>
#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/services/InterstitialAdNetwork.h"

namespace zirna {

class World;
class GameObject;

struct AdShow {
  std::string network;  // "house", "local"
  std::string kind;     // "interstitial", "rewarded", "splash"
  AdInfo ad;
  bool prePopup = false;
  bool postPopup = false;
  std::function<void()> opened;
  // The ad ran to its end; hand the result pop-up's text to `post` (on the main thread, now or later).
  std::function<void(std::function<void(const std::string&)> post)> watched;
  std::function<void(bool completed)> closed;
};

class AdPresenter : public System {
 public:
  static constexpr float kPopupSeconds = 1.0f;

  AdPresenter(World& world, bool autoClose);

  void show(AdShow s);
  void closePressed();
  bool showing() const { return step_ != Step::Idle; }
  size_t queued() const { return queue_.size(); }

  void frameStart() override;

 private:
  enum class Step { Idle, Pre, Main, Waiting, Post };
  void begin();
  void enter(Step s);
  void mainEnded();
  void finish(bool completed);
  void trace(const char* step);
  void card(const std::string& title, const std::string& text, const std::string& button, bool buttonShown);

  World& world_;
  bool autoClose_;
  std::deque<AdShow> queue_;
  AdShow cur_;
  Step step_ = Step::Idle;
  float left_ = 0.0f;  // seconds until the step ends by itself (< 0: never)
  bool completed_ = false;
  Ref<GameObject> card_;
  int generation_ = 0;  // what a late reward answer belongs to
};

}  // namespace zirna
