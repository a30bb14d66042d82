#pragma once
// The identifiers the ad networks know the game by: the application, and
// the zones of the menu interstitial, the in-game interstitial and the
// rewarded video. Shipped values; a deployment replaces them through its
// settings ("adAppId", "adMenuZone", "adGameZone", "adRewardZone").
#include <string>

namespace zirna {

class World;

class Constants {
 public:
  // "zrn" and 18 lower-case hexadecimal digits.
  static inline std::string appID = "zrn4f1c9a2e7b3d5061a8";
  // "zn" and 18 lower-case hexadecimal digits each.
  static inline std::string MenuZoneID = "zn0a1b2c3d4e5f607182";
  static inline std::string GameIntestiial = "zn93a4b5c6d7e8f90a1b";
  static inline std::string Reward = "zn2c3d4e5f60718293a4";

  // Takes the deployment's values; one that is not in its form is refused
  // with one log line and the value before it stays.
  static void Load(World& world);
  static bool appForm(const std::string& s);
  static bool zoneForm(const std::string& s);
};

}  // namespace zirna
