// zirna-services on bad input: the feedback intake's checks, entries kept
// once by their id, and the options and files it refuses at start.
#include <cstdio>

#include "boot/ServicesKit.h"
#include "platform/net/HttpClient.h"

namespace zirna::test {
namespace {

// Drives the server from outside, over HTTP in the first test and by its command line in the
// second. The intake test posts a table of bodies to one running server, then lists the entries to
// see that only the good one was kept. The option test runs the program afresh for each case and
// reads its exit status and its first line on stderr.
TEST(ServicesServer, TheIntakeChecksTokenSizeAndShape) {
  fs::path dir = scratch("intake");
  Services s(dir / "server");
  ASSERT_GT(s.start({"--max-body", "4096"}), 0);
  const std::string good = Json{{"id", "a1b2-c3"}, {"title", "New QN Feedback!"}, {"description", "hi"}, {"list", "NewInputs"}}.dump();
  // The order of the cases matters: the same body gives 201 when first stored and 200 when its id
  // is already there. The two token cases send that good body too, so their 401 can come only from
  // the token.
  struct Case {
    const char* what;
    const char* token;  // nullptr: no header
    std::string body;
    long status;
  } cases[] = {
      {"no token", nullptr, good, 401},
      {"bad token", "nope", good, 401},
      {"oversized body", Services::kToken, std::string(5000, 'x'), 413},
      {"bad JSON", Services::kToken, "{\"id\": ", 400},
      {"not an object", Services::kToken, "[1, 2]", 400},
      {"missing list", Services::kToken, R"({"id": "x1", "title": "t"})", 400},
      {"id with a slash", Services::kToken, R"({"id": "../x", "title": "t", "list": "l"})", 400},
      {"description not text", Services::kToken, R"({"id": "x2", "title": "t", "list": "l", "description": 5})", 400},
      {"good", Services::kToken, good, 201},
      {"the same id again", Services::kToken, good, 200},
  };
  for (const Case& c : cases) {
    HttpRequest req;
    req.url = s.url("/feedback");
    if (c.token) req.headers.push_back(std::string("Authorization: Bearer ") + c.token);
    HttpResponse r = HttpClient::post(req, c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
  }
  HttpRequest list;
  list.url = s.url("/admin/feedback");
  EXPECT_EQ(HttpClient::get(list).status, 401);
  list.headers.push_back(std::string("Authorization: Bearer ") + Services::kToken);
  EXPECT_EQ(HttpClient::get(list).status, 401) << "the intake token does not list";
  list.headers = {std::string("Authorization: Bearer ") + Services::kAdmin};
  HttpResponse r = HttpClient::get(list);
  ASSERT_EQ(r.status, 200);
  // Ten posts leave one entry: the refused ones stored nothing and the repeated id added no second
  // copy.
  EXPECT_EQ(Json::parse(r.body)["entries"].size(), 1u);
  EXPECT_EQ(slurpFile(s.dir() / "server.err").find(Services::kToken), std::string::npos);
}

TEST(ServicesServer, BadOptionsAndFilesStopItWithOneLine) {
  fs::path dir = scratch("server-args");
  // The text is 16 characters long and breaks off inside a word, so the error is expected at
  // column 17, just past its end.
  writeFile(dir / "notjson.json", "{\"Zirnabke\": tru");
  writeFile(dir / "array.json", "[true]");
  writeFile(dir / "ads-key.json", R"({"zones": {"zn0": {"fil": true}}})");
  writeFile(dir / "ads-seconds.json", R"({"default": {"seconds": -1}})");
  struct Case {
    std::string args;
    std::string says;
  } cases[] = {
      {"--port http", "--port: expected a whole number from 0 to 65535"},
      {"--port 70000", "--port: expected a whole number"},
      {"--settings-delay 1e9", "--settings-delay: expected seconds"},
      {"--bogus", "unknown option \"--bogus\""},
      {"--settings", "--settings: expected a value"},
      {"--settings " + (dir / "missing.json").string(), "missing.json: cannot open file"},
      {"--settings " + (dir / "notjson.json").string(), "notjson.json:1:17: parse error"},
      {"--settings " + (dir / "array.json").string(), "array.json: expected a JSON object of switches"},
      {"--ads " + (dir / "ads-key.json").string(), "ads-key.json: /zones/zn0/fil: unknown key"},
      {"--ads " + (dir / "ads-seconds.json").string(), "ads-seconds.json: /default/seconds: expected seconds from 0 to 600"},
      {"--db " + (dir / "no" / "such" / "dir" / "x.db").string(), "x.db: cannot open the database"},
  };
  for (const Case& c : cases) {
    // The order of the redirections matters: stderr is joined to the pipe first, and only then is
    // stdout thrown away. The other way round both would be lost. The shell splits `c.args` at
    // spaces, which makes an option and its value two arguments, so the paths in it must hold no
    // spaces.
    std::string cmd = std::string("'") + ZIRNA_SERVICES_BINARY + "' --port 0 " + c.args + " 2>&1 >/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // pclose gives a wait status, not the bare exit code, so it is taken apart with the W macros
    // before the comparison with 2.
    int st = pclose(p);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 2) << c.args;
    std::string first = out.substr(0, out.find('\n'));
    EXPECT_NE(first.find(c.says), std::string::npos) << c.args << " said: " << out;
  }
}

}  // namespace
}  // namespace zirna::test
