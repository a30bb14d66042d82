// The feedback package against a real intake: an entry filed while the
// server is down waits in the outbox, is delivered once the server is up,
// and is not lost when the game is killed; the limits and the token.
#include "boot/ServicesKit.h"
#include "platform/net/HttpClient.h"
#include "platform/services/FeedbackPackage.h"

namespace zirna::test {
namespace {

// Runs FeedbackPackage against a Services process and reads back, with the admin token, what the
// server kept. Each test takes a port from a first start of the server and gives it to
// settingsFor, so a stopped server can come back at the address the package already holds. Package
// and server keep their files under one scratch folder, and a second FeedbackPackage on the same
// data folder stands for the next start of the game. Delivery goes on without calls from the test,
// so waitFor polls until the outbox is empty before the delivered entries are compared.
Json listed(const Services& s) {
  HttpRequest req;
  req.url = s.url("/admin/feedback");
  req.headers.push_back(std::string("Authorization: Bearer ") + Services::kAdmin);
  HttpResponse r = HttpClient::get(req);
  EXPECT_EQ(r.status, 200) << r.body;
  return r.status == 200 ? Json::parse(r.body)["entries"] : Json::array();
}

// The short retry of 0.1 s lets several tries fit into the fixed sleeps of the tests.
FeedbackSettings settingsFor(int port, const std::string& token = Services::kToken) {
  FeedbackSettings f;
  f.url = "http://127.0.0.1:" + std::to_string(port) + "/feedback";
  f.token = token;
  f.timeoutSeconds = 1.0;
  f.retrySeconds = 0.1;
  return f;
}

// Polls every 10 ms, so 10 seconds means up to 1000 checks, plus a last one after the final sleep.
// Time spent inside `pred` comes on top.
bool waitFor(const std::function<bool()>& pred, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pred();
}

TEST(Feedback, FiledWhileTheServerIsDownItIsDeliveredOnceWhenItComesUp) {
  fs::path dir = scratch("feedback-down-up");
  Services s(dir / "server");
  const int port = s.start();
  ASSERT_GT(port, 0);
  s.stop();
  std::vector<std::string> logs;
  {
    // The callback holds `logs` by reference, so `logs` is declared outside this block and
    // outlives the package.
    FeedbackPackage fb(dir / "data", settingsFor(port), [&](const std::string& l) { logs.push_back(l); });
    ASSERT_TRUE(fb.sendForm("New QN Feedback!", std::string("The jail door sticks."), "NewInputs"));
    ASSERT_TRUE(fb.sendForm("New QN Feedback!", std::nullopt, "NewInputs"));  // nothing typed
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(fb.waiting(), 2u);
    // The same port is asked for again because the address in the package's settings is fixed.
    ASSERT_EQ(s.start({}, port), port);
    EXPECT_TRUE(waitFor([&] { return fb.waiting() == 0; }, 10)) << "still waiting after the server came up";
    fb.flushLog();
  }
  Json entries = listed(s);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["title"], "New QN Feedback!");
  EXPECT_EQ(entries[0]["description"], "The jail door sticks.");
  EXPECT_EQ(entries[0]["list"], "NewInputs");
  // The entry filed with std::nullopt arrives with a JSON null, not with an empty string.
  EXPECT_TRUE(entries[1]["description"].is_null());
  EXPECT_FALSE(logs.empty());  // the failed tries were told
  for (const std::string& l : logs) EXPECT_EQ(l.find(Services::kToken), std::string::npos) << l;

  // The next start has nothing left to send.
  FeedbackPackage again(dir / "data", settingsFor(port), {});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(again.waiting(), 0u);
  EXPECT_EQ(listed(s).size(), 2u);
}

TEST(Feedback, AnEntryFiledBeforeTheGameIsKilledIsDeliveredAtTheNextStart) {
  fs::path dir = scratch("feedback-kill");
  Services s(dir / "server");
  const int port = s.start();
  ASSERT_GT(port, 0);
  s.stop();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    // Built after the fork, so the package belongs to the child alone and the parent shares only
    // its folder.
    FeedbackPackage fb(dir / "data", settingsFor(port), {});
    bool ok = fb.sendForm("New QN Feedback!", std::string("Killed right after sending."), "NewInputs");
    char c = ok ? 'y' : 'n';
    // The byte goes out only after sendForm has returned, so the parent cannot kill the child
    // before the entry is filed.
    if (write(ready[1], &c, 1) != 1) _exit(1);
    for (;;) pause();  // trying, and failing, to post until killed
  }
  // With the parent's write end closed, the read below ends with 0 instead of hanging if the child
  // dies without writing.
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  EXPECT_EQ(c, 'y');
  // SIGKILL cannot be caught, so no destructor runs in the child and the next package has only the
  // data folder to go by.
  kill(child, SIGKILL);
  int st = 0;
  waitpid(child, &st, 0);
  ASSERT_TRUE(WIFSIGNALED(st));

  ASSERT_EQ(s.start({}, port), port);
  FeedbackPackage fb(dir / "data", settingsFor(port), {});
  EXPECT_TRUE(waitFor([&] { return fb.waiting() == 0; }, 10));
  Json entries = listed(s);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["description"], "Killed right after sending.");
}

TEST(Feedback, LimitsAndARefusedTokenAreToldAndNothingIsLost) {
  fs::path dir = scratch("feedback-limits");
  Services s(dir / "server");
  const int port = s.start();
  ASSERT_GT(port, 0);
  std::vector<std::string> logs;
  const std::string wrong = "tok-wrong-3f9a7";
  FeedbackSettings f = settingsFor(port, wrong);
  f.maxWaiting = 2;
  f.maxDescription = 10;
  {
    FeedbackPackage fb(dir / "data", f, [&](const std::string& l) { logs.push_back(l); });
    // A title of 300 characters is refused outright and takes none of the two waiting places, as
    // the next two calls still succeed.
    EXPECT_FALSE(fb.sendForm(std::string(300, 't'), std::nullopt, "NewInputs"));
    // Six two-byte characters make 12 bytes against a limit of 10; the entry is accepted and five
    // characters, 10 bytes, are delivered.
    EXPECT_TRUE(fb.sendForm("New QN Feedback!", std::string("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"), "NewInputs"));
    EXPECT_TRUE(fb.sendForm("New QN Feedback!", std::string("short"), "NewInputs"));
    EXPECT_FALSE(fb.sendForm("New QN Feedback!", std::string("one too many"), "NewInputs"));
    // The intake refuses the token: the entries stay for a later start.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(fb.waiting(), 2u);
    fb.flushLog();
  }
  auto has = [&](const std::string& part) {
    return std::any_of(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(has("longer than 200"));
  EXPECT_TRUE(has("cut to the 10 allowed"));
  EXPECT_TRUE(has("2 entries are already waiting"));
  EXPECT_TRUE(has("refused an entry (status 401)"));
  for (const std::string& l : logs) EXPECT_EQ(l.find(wrong), std::string::npos) << l;
  EXPECT_TRUE(listed(s).empty());

  // With the right token the next start delivers both; the cut text ends on a whole character.
  FeedbackPackage fb(dir / "data", settingsFor(port), {});
  EXPECT_TRUE(waitFor([&] { return fb.waiting() == 0; }, 10));
  Json entries = listed(s);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["description"], "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
}

}  // namespace
}  // namespace zirna::test
