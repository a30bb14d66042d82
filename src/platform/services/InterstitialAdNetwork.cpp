/*
 * Keeps at most one handler set per owner, found by a linear search; a repeated registration
 * changes nothing.
 */
#include "platform/services/InterstitialAdNetwork.h"

namespace zirna {

bool InterstitialAdNetwork::addHandlers(const void* owner, InterstitialHandlers handlers) {
  for (auto& [o, h] : handlers_)
    if (o == owner) return false;
  handlers_.emplace_back(owner, std::move(handlers));
  return true;
}

}  // namespace zirna
