/*
 * Shows queued ads one at a time as a small state machine: an optional pop-up before, the ad
 * itself, an optional wait for a reply, an optional pop-up after. Steps advance through a button
 * press in closePressed or the countdown in frameStart, and a negative left_ means there is no
 * countdown. The steps of one ad share a single card, which finish destroys before the next ad
 * begins.
 */
#include "platform/services/AdPresenter.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Text.h"

namespace zirna {

namespace {
constexpr const char* kCardTemplate = "AdCard";
}

AdPresenter::AdPresenter(World& world, bool autoClose) : world_(world), autoClose_(autoClose) {}

void AdPresenter::show(AdShow s) {
  queue_.push_back(std::move(s));
  if (step_ == Step::Idle) begin();
}

void AdPresenter::trace(const char* step) {
  TraceSink* t = world_.trace();
  if (!t) return;
  nlohmann::ordered_json f{{"step", step}, {"network", cur_.network}, {"kind", cur_.kind}, {"zone", cur_.ad.zone},
                           {"id", cur_.ad.id}};
  if (std::string(step) == "show") f["seconds"] = cur_.ad.seconds;
  t->event("ad", std::move(f));
}

void AdPresenter::card(const std::string& title, const std::string& text, const std::string& button, bool buttonShown) {
  if (!card_) {
    GameObject* proto = world_.resources().load(kCardTemplate);
    if (!proto) return;  // the missing template is logged once by the loader; the ad still runs its course
    GameObject* c = world_.instantiate(*proto);
    world_.keep(*c);
    card_ = c;
  }
  GameObject& c = *card_;
  auto label = [&](const char* path, const std::string& s) {
    // Parts that the template lacks are skipped, so a simpler card still works.
    if (GameObject* o = c.find(path))
      if (Text* t = o->getComponent<Text>()) t->setText(s);
  };
  label("Panel/Title", title);
  label("Panel/Body", text);
  label("Panel/Close/Label", button);
  if (GameObject* b = c.find("Panel/Close")) b->setActive(buttonShown);
}

void AdPresenter::begin() {
  if (queue_.empty()) {
    step_ = Step::Idle;
    return;
  }
  cur_ = std::move(queue_.front());
  queue_.pop_front();
  completed_ = false;
  // Marks the callbacks of earlier ads as out of date; see the Waiting step.
  ++generation_;
  if (cur_.opened) cur_.opened();
  enter(cur_.prePopup ? Step::Pre : Step::Main);
}

void AdPresenter::enter(Step s) {
  step_ = s;
  switch (s) {
    case Step::Pre:
      trace("pre_popup");
      card("Watch a video?", "Watch the whole video to earn a reward.", "WATCH", true);
      left_ = autoClose_ ? kPopupSeconds : -1.0f;
      break;
    case Step::Main: {
      trace("show");
      // A rewarded ad runs on the clock with its button hidden: at 15 seconds, left_ starts at 15.
      // Other ads show the button and get -1, unless autoClose_ puts them on the clock too.
      bool timed = autoClose_ || cur_.kind == "rewarded";
      std::string heading = cur_.kind == "rewarded" ? "VIDEO" : "AD";
      card(cur_.ad.title.empty() ? heading : cur_.ad.title, cur_.ad.text, "CLOSE", !timed);
      left_ = timed ? static_cast<float>(cur_.ad.seconds) : -1.0f;
      break;
    }
    case Step::Waiting: {
      left_ = -1.0f;
      if (!cur_.watched) {
        if (cur_.postPopup)
          enter(Step::Post);
        else
          finish(true);
        break;
      }
      // The reply may come much later and counts only while this same ad is waiting. One made for
      // generation 3 is dropped once generation_ is 4, and so is a second reply after the step has
      // moved to Post.
      int gen = generation_;
      cur_.watched([this, gen](const std::string& text) {
        if (gen != generation_ || step_ != Step::Waiting) return;
        if (cur_.postPopup) {
          card("Thank you", text, "OK", true);
          enter(Step::Post);
        } else {
          finish(true);
        }
      });
      break;
    }
    case Step::Post:
      trace("post_popup");
      left_ = autoClose_ ? kPopupSeconds : -1.0f;
      // With a watched callback, the reply has already filled the card with its own text.
      if (!cur_.watched) card("Thank you", "", "OK", true);
      break;
    case Step::Idle:
      break;
  }
}

void AdPresenter::finish(bool completed) {
  trace("close");
  if (card_) world_.destroy(card_.get());
  card_.reset();
  step_ = Step::Idle;
  // The callback is moved out and cur_ cleared before the call, because closed may call show,
  // which starts the next ad at once while the step is Idle. The check after it then avoids
  // beginning a second one.
  auto closed = std::move(cur_.closed);
  cur_ = AdShow{};
  if (closed) closed(completed);
  if (step_ == Step::Idle) begin();
}

void AdPresenter::mainEnded() {
  // An ad with only a pop-up after it passes through Waiting too, which moves straight on to Post.
  if (cur_.watched || cur_.postPopup)
    enter(Step::Waiting);
  else
    finish(true);
}

void AdPresenter::closePressed() {
  switch (step_) {
    case Step::Pre: enter(Step::Main); break;
    case Step::Main:
      // A press cannot cut a rewarded ad short; only its countdown ends it.
      if (cur_.kind != "rewarded") mainEnded();
      break;
    case Step::Post: finish(true); break;
    default: break;
  }
}

void AdPresenter::frameStart() {
  if (step_ == Step::Idle || left_ < 0.0f) return;
  // Unscaled time keeps the countdown going while game time is paused.
  left_ -= world_.time().unscaledDeltaTime();
  if (left_ > 0.0f) return;
  switch (step_) {
    case Step::Pre: enter(Step::Main); break;
    case Step::Main: mainEnded(); break;
    case Step::Post: finish(true); break;
    default: break;
  }
}

}  // namespace zirna
