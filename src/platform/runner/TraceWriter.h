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
  void flush() { out_.flush(); }

 private:
  const World& world_;
  std::ofstream out_;
};

}  // namespace zirna
