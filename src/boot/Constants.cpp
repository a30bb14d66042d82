/*
 * Replaces the shipped ad identifiers with the deployment's settings, one at a time, so a
 * malformed zone does not stop the others from loading. Anything that reads the identifiers sees
 * the new values only after Load has run.
 */
#include "boot/Constants.h"

#include "platform/core/World.h"
#include "platform/services/AppServices.h"

namespace zirna {

namespace {

// The length is exact: "zrn" needs 21 characters and "zn" needs 20. Capital A to F are refused.
bool prefixedHex(const std::string& s, size_t prefix, const char* prefixText) {
  if (s.size() != prefix + 18 || s.compare(0, prefix, prefixText) != 0) return false;
  for (size_t i = prefix; i < s.size(); ++i)
    if (!((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f'))) return false;
  return true;
}

}  // namespace

bool Constants::appForm(const std::string& s) { return prefixedHex(s, 3, "zrn"); }
bool Constants::zoneForm(const std::string& s) { return prefixedHex(s, 2, "zn"); }

void Constants::Load(World& world) {
  auto* app = world.service<AppServices>();
  if (!app) return;
  auto take = [&](const char* key, std::string& into, bool (*form)(const std::string&), const char* what) {
    std::string v = app->setting(key, into);
    // The value in force is also the fallback, so an unchanged setting leaves here without a form
    // check or a log line.
    if (v == into) return;
    if (!form(v)) {
      world.logError(std::string("config: \"") + key + "\": expected " + what + "; keeping " + into);
      return;
    }
    into = v;
  };
  take("adAppId", appID, &appForm, "\"zrn\" and 18 lower-case hexadecimal digits");
  take("adMenuZone", MenuZoneID, &zoneForm, "\"zn\" and 18 lower-case hexadecimal digits");
  take("adGameZone", GameIntestiial, &zoneForm, "\"zn\" and 18 lower-case hexadecimal digits");
  take("adRewardZone", Reward, &zoneForm, "\"zn\" and 18 lower-case hexadecimal digits");
}

}  // namespace zirna
