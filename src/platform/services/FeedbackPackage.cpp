/*
 * Carries feedback forms from the caller's thread to an HTTP server by way of the outbox. sendForm
 * checks the limits, stores the entry and wakes the worker; work() posts the stored entries in
 * turn and waits longer after each failed round. One mutex covers the outbox, the flags and the
 * gathered log lines, and the worker releases it only to wait or to post. Log lines collect in
 * lines_ until flushLog passes them on from its caller's thread.
 */
#include "platform/services/FeedbackPackage.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "platform/net/HttpClient.h"

namespace zirna {

namespace {

// Cuts `s` to at most `max` bytes without splitting a UTF-8 character.
std::string cutUtf8(const std::string& s, size_t max) {
  if (s.size() <= max) return s;
  // s[n] is the first byte left out; while it is a continuation byte, the cut would split a
  // character. With "aé" (3 bytes) and max 2, s[2] is the second half of "é", so n drops to 1 and
  // "a" is left.
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

// 408 and 429 can pass with time, so they are retried like a 5xx or no answer (status 0); other
// 4xx answers concern the entry itself.
bool permanentRefusal(long status) { return status >= 400 && status < 500 && status != 408 && status != 429; }

}  // namespace

// The outbox may already call note() while it is being built, so lines_ must stay declared before
// outbox_.
FeedbackPackage::FeedbackPackage(std::filesystem::path dataDir, FeedbackSettings settings, FeedbackOutbox::Log log)
    : s_(std::move(settings)), log_(std::move(log)), outbox_(dataDir, [this](const std::string& l) { note(l); }) {
  // Started in the body, when all the members the worker uses exist.
  worker_ = std::thread([this] { work(); });
}

FeedbackPackage::~FeedbackPackage() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  // Waits for a post in progress, so destruction can last about as long as a request may.
  worker_.join();
}

// The caller must hold mu_, except during construction, before the worker runs.
void FeedbackPackage::note(std::string line) { lines_.push_back(std::move(line)); }

void FeedbackPackage::flushLog() {
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Taken out under the lock but logged after it, so the log callback may call back into this
    // object without a deadlock.
    lines.swap(lines_);
  }
  for (auto& l : lines)
    if (log_) log_(l);
}

size_t FeedbackPackage::waiting() {
  std::lock_guard<std::mutex> lock(mu_);
  return outbox_.count();
}

bool FeedbackPackage::sendForm(const std::string& title, const std::optional<std::string>& description, const std::string& list) {
  std::unique_lock<std::mutex> lock(mu_);
  if (title.size() > s_.maxTitle || list.size() > s_.maxList) {
    note("feedback: the title or list name is longer than " + std::to_string(s_.maxTitle) + " / " +
         std::to_string(s_.maxList) + " bytes; the entry is not sent");
    return false;
  }
  if (outbox_.count() >= s_.maxWaiting) {
    note("feedback: " + std::to_string(s_.maxWaiting) + " entries are already waiting to be sent; this one is dropped");
    return false;
  }
  FeedbackEntry e;
  e.id = FeedbackOutbox::newId();
  e.title = title;
  e.list = list;
  if (description) {
    e.description = cutUtf8(*description, s_.maxDescription);
    if (e.description->size() < description->size())
      note("feedback: the description is " + std::to_string(description->size()) + " bytes, cut to the " +
           std::to_string(s_.maxDescription) + " allowed");
  }
  if (!outbox_.add(e)) return false;
  // The entry is already stored, so a missing address or token only adds a log line and the form
  // still counts as accepted.
  if (s_.url.empty() || s_.token.empty() || !HttpClient::acceptedUrl(s_.url))
    note(std::string("feedback: ") +
         (s_.url.empty() || !HttpClient::acceptedUrl(s_.url) ? "no http address for the intake" : "no ZIRNA_FEEDBACK_TOKEN") +
         "; the entry waits in the outbox until the game starts with one");
  kick_ = true;
  lock.unlock();
  wake_.notify_all();
  return true;
}

void FeedbackPackage::work() {
  using Clock = std::chrono::steady_clock;
  const bool canSend = !s_.url.empty() && !s_.token.empty() && HttpClient::acceptedUrl(s_.url);
  double wait = s_.retrySeconds;
  std::set<std::string> refused;  // taken up again at the next start
  std::unique_lock<std::mutex> lock(mu_);
  Clock::time_point retryAt = Clock::now();
  while (!stop_) {
    // kick_ starts out true, so the first round takes up entries left by an earlier run.
    if (!kick_) {
      if (retryAt > Clock::now())
        wake_.wait_until(lock, retryAt, [this] { return stop_ || kick_; });
      else
        wake_.wait(lock, [this] { return stop_ || kick_; });
      if (stop_) break;
    }
    // Cleared before the outbox is read: an entry added during a post sets it again and gets
    // another round.
    kick_ = false;
    if (!canSend) continue;
    std::vector<FeedbackEntry> batch = outbox_.pending(s_.maxWaiting);
    bool failed = false;
    for (const FeedbackEntry& e : batch) {
      if (stop_ || refused.count(e.id)) continue;
      nlohmann::ordered_json body{{"id", e.id}, {"title", e.title}, {"description", nullptr}, {"list", e.list}};
      if (e.description) body["description"] = *e.description;
      HttpRequest req;
      req.url = s_.url;
      req.timeoutSeconds = s_.timeoutSeconds;
      req.maxBody = 4096;
      req.headers.push_back("Authorization: Bearer " + s_.token);
      // Released for the post, so that sendForm and flushLog do not block for the length of a
      // request.
      lock.unlock();
      HttpResponse r = HttpClient::post(req, body.dump());
      lock.lock();
      if (r.ok()) {
        outbox_.remove(e.id);
        ++delivered_;
        continue;
      }
      outbox_.noteAttempt(e.id);
      if (permanentRefusal(r.status)) {
        refused.insert(e.id);
        note("feedback: the intake refused an entry (status " + std::to_string(r.status) +
             "); it stays in the outbox for the next start");
        continue;
      }
      note("feedback: cannot reach the intake (" + (r.status ? "status " + std::to_string(r.status) : r.error) +
           "); trying again in " + std::to_string(static_cast<int>(wait + 0.5)) + " s");
      failed = true;
      // The rest of the batch would probably fail the same way, so the round ends; a refused
      // entry, by contrast, does not hold up those behind it.
      break;
    }
    if (failed) {
      retryAt = Clock::now() + std::chrono::milliseconds(static_cast<long>(wait * 1000));
      // From 5 s the waits run 5, 10, 20, 40, 80, 160 and then 300.
      wait = std::min(wait * 2.0, 300.0);
      // Entries added during the failed round wait for the retry too; only one added from here on
      // cuts the wait short.
      kick_ = false;
      // A wake by a new entry before the time is up tries at once.
      wake_.wait_until(lock, retryAt, [this] { return stop_ || kick_; });
      // Makes the loop skip its own wait, since the waiting was done here.
      kick_ = true;
    } else {
      wait = s_.retrySeconds;
    }
  }
}

}  // namespace zirna
