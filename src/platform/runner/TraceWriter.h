#pragma once
// Writes the trace as JSON Lines: one event a line, each with the frame,
// the unscaled time `t`, the game time `gt` and the kind `ev`, then the
// event's own fields (docs/trace-format.md).
#include <fstream>
#include <string>

#include "platform/core/TraceSink.h"

namespace zirna {

class World;

class TraceWriter : public TraceSink {
 public:
  TraceWriter(const World& world, const std::string& path);
  bool ok() const { return static_cast<bool>(out_); }
  void event(std::string_view ev, nlohmann::ordered_json fields) override;
  // Writes out what is buffered; false and `err` ("FILE: cannot write the
  // trace (why)") once a write has failed, a full disk for example.
  bool flush(std::string& err);

 private:
  const World& world_;
  std::ofstream out_;
  std::string path_;
};

}  // namespace zirna
