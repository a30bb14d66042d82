#pragma once
// Where the world reports what the game did (log lines, objects shown and
// hidden, sounds, animation, stored settings...). The headless and window
// runners write it out as JSON Lines; nothing is built when no sink is set.
#include <nlohmann/json.hpp>
#include <string_view>

namespace zirna {

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // `fields` holds the event's own fields; the sink adds frame and times.
  virtual void event(std::string_view ev, nlohmann::ordered_json fields) = 0;
};

}  // namespace zirna
