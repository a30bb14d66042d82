/*
 * Stamps events with the world's clock and buffers them as lines of JSON; a write that fails
 * leaves the stream failed, and flush() is where that turns into a message.
 */
#include "platform/runner/TraceWriter.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/core/World.h"

namespace zirna {

namespace {
// Times to the microsecond, so a trace reads 0.05 and not 0.05000000000000001.
double micro(double s) { return std::round(s * 1e6) / 1e6; }
}  // namespace

TraceWriter::TraceWriter(const World& world, const std::string& path)
    : world_(world), out_(path, std::ios::trunc), path_(path) {}

bool TraceWriter::flush(std::string& err) {
  // Cleared so an old error is not given as the reason; if it stays 0 the message ends without
  // one.
  errno = 0;
  out_.flush();
  if (out_) return true;
  err = path_ + ": cannot write the trace" + (errno ? std::string(" (") + std::strerror(errno) + ")" : std::string());
  return false;
}

void TraceWriter::event(std::string_view ev, nlohmann::ordered_json fields) {
  nlohmann::ordered_json line;
  const Time& t = world_.time();
  line["frame"] = t.frameCount();
  line["t"] = micro(t.unscaledTimeD());
  line["gt"] = micro(t.timeD());
  line["ev"] = std::string(ev);
  // A field named like one of the four keys above replaces its value and keeps its place in the
  // line.
  for (auto& [k, v] : fields.items()) line[k] = std::move(v);
  out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

}  // namespace zirna
