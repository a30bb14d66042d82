// The network probe against a real services server: which answers count
// as a network, and the 80-character text it hands back.
#include "boot/ServicesKit.h"
#include "platform/net/HttpClient.h"

namespace zirna::test {
namespace {

// Runs a table of addresses through Init::GetHtmlFromUri and compares each answer byte for byte.
// Status 200 or 298, or a redirect that ends at the front page, gives exactly 80 characters, while
// 199, 299, 500, a time-out, a refused connection and a file address give an empty string. An
// empty body gives 80 NULs, which keeps it apart from a failure.
TEST(Probe, StatusesBodiesRedirectsAndFailures) {
  Services s(scratch("probe"));
  ASSERT_GT(s.start(), 0);
  HttpRequest whole;
  whole.url = s.url("/");
  const std::string page = HttpClient::get(whole).body;
  ASSERT_GT(page.size(), 80u);
  // Fills with NULs up to 80: the 45 characters of `status200` get 35 more.
  auto padded = [](std::string t) {
    t.resize(80, '\0');
    return t;
  };
  const std::string status200 = "status 200 from the zirna services probe page";
  struct Case {
    const char* what;
    std::string url;
    double timeout;
    std::string expect;
  } cases[] = {
      {"200", s.url("/probe/status/200"), 2, padded(status200)},
      {"298", s.url("/probe/status/298"), 2, padded("status 298 from the zirna services probe page")},
      {"299", s.url("/probe/status/299"), 2, ""},
      {"199", s.url("/probe/status/199"), 1, ""},
      {"redirect to 200", s.url("/probe/redirect"), 2, page.substr(0, 80)},
      {"500", s.url("/probe/status/500"), 2, ""},
      {"time-out", s.url("/probe/slow?seconds=2"), 0.5, ""},
      {"refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/", 2, ""},
      {"empty body", s.url("/probe/empty"), 2, std::string(80, '\0')},
      {"long body cut at 80", s.url("/"), 2, page.substr(0, 80)},
      {"not http", "file:///etc/passwd", 2, ""},
  };
  for (const Case& c : cases) {
    std::string got = Init::GetHtmlFromUri(c.url, c.timeout);
    EXPECT_EQ(got.size(), c.expect.size()) << c.what;
    EXPECT_EQ(got, c.expect) << c.what;
  }
}

}  // namespace
}  // namespace zirna::test
