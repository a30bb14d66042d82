#include "player/Player.h"

#include "frame/Vocabulary.h"
#include "platform/reflect/ClassRegistry.h"
#include "player/FirstPersonController.h"
#include "player/RotateCamera.h"

namespace zirna {

namespace {
constexpr float kAttackableAgainAfter = 0.5f;
}  // namespace

void Player::Invincible() { invincible = !invincible; }

void Player::Invisible() {
  if (!invisible) {
    invisible = true;
    canBeAttacked = false;
  } else {
    invisible = false;
    invoke(vocab::kInvis, kAttackableAgainAfter);
  }
}

void Player::Invis() { canBeAttacked = true; }

void Player::registerClass(ClassRegistry& r) {
  r.add<Player>("Player")
      .field("t_", &Player::t_)
      .field("myCamTrans", &Player::myCamTrans)
      .field("rc", &Player::rc)
      .field("ray", &Player::ray)
      .field("setWoodPlank", &Player::setWoodPlank)
      .field("inBearTrap", &Player::inBearTrap)
      .field("dead", &Player::dead)
      .field("invincible", &Player::invincible)
      .field("invisible", &Player::invisible)
      .field("canBeAttacked", &Player::canBeAttacked)
      .field("inSuit", &Player::inSuit)
      .field("fading", &Player::fading)
      .field("sway", &Player::sway)
      .field("volSpot", &Player::volSpot)
      .field("fp", &Player::fp)
      .field("hed", &Player::hed)
      .field("releaseTime", &Player::releaseTime)
      .op<&Player::Invincible>("Invincible")
      .op<&Player::Invisible>("Invisible")
      .op<&Player::Invis>("Invis");
}

}  // namespace zirna
