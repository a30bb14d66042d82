#pragma once
// The remote settings client: fetches a JSON object of booleans from the
// configured address on a worker thread and reports on the main thread,
// at the start of the frame after the answer came, to every completion
// handler with (fresh from the server, changed since the last report,
// response status). A body that is not a JSON object of booleans is a
// failed report (not fresh), and the values keep what they were.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/System.h"
#include "platform/net/WorkerJobs.h"

namespace zirna {

class World;

class RemoteSettings : public System {
 public:
  using Completed = std::function<void(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse)>;

  // An empty address makes every fetch a failed report.
  RemoteSettings(World& world, std::string url, double timeoutSeconds);

  // Adds a completion handler once per owner; false when the owner has one.
  bool addCompleted(const void* owner, Completed handler);
  // Starts a fetch unless one is on its way.
  void fetch();
  bool fetching() const { return jobs_.pending() != 0; }
  // A missing key reads `def`.
  bool getBool(const std::string& key, bool def = false) const;

  // The body of an answer as switches; false with `err` when it is not a JSON object of booleans.
  static bool parse(const std::string& body, std::map<std::string, bool>& out, std::string& err);

  // Answers are taken up at the start of the frame after they came, or,
  // when awaited, at the start of the frame after the request.
  void setAwaitAnswers(bool on) { jobs_.setAwait(on); }
  void frameStart() override { jobs_.poll(); }

 private:
  void report(long status, const std::string& body, const std::string& transportError);

  World& world_;
  std::string url_;
  double timeout_;
  WorkerJobs jobs_;
  std::map<std::string, bool> values_;
  std::vector<std::pair<const void*, Completed>> handlers_;
};

}  // namespace zirna
