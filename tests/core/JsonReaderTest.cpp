// Reading JSON from outside the game: limits and the one line a bad text gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/JsonReader.h"

using namespace zirna;

namespace {

// Feeds JSON text and files to JsonReader and checks the success flag, the parsed value and the
// error line. Text goes through parse, where the caller supplies the name that begins the message;
// files go through readFile under a lowered size limit, where the path plays that part. In both
// tables an empty expectation marks input that must be accepted.
TEST(JsonReader, BadTextGetsOneLineWithThePlace) {
  struct Case {
    std::string text;
    const char* expect;  // the whole line after the name
  };
  // Brackets inside strings do not count as nesting, even after an escaped quote. In the last case
  // the arrays begin at column 19 and the object is level 1, so the 256th bracket is level 257, at
  // column 19 + 255 = 274.
  const Case cases[] = {
      {"{\"a\": 1}", ""},
      {"{\"a\": \"[[[[{{\"}", ""},
      {"{\"format\": ", "f.json:1:12: parse error - syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"{\"a\": 1}\n{", "f.json:2:1: parse error - syntax error while parsing value - unexpected '{'; expected end of input"},
      {"{\"a\": [1,\n 2,\n 1e400]}", "f.json:3:2: number overflow parsing '1e400'"},
      {std::string(100000, '[') + std::string(100000, ']'), "f.json:1:257: nested deeper than 256 levels"},
      {"{\"s\": \"\\\"[\", \"a\": " + std::string(300, '[') + "}", "f.json:1:274: nested deeper than 256 levels"},
  };
  for (const Case& c : cases) {
    JsonReader::Json j;
    std::string err;
    bool ok = JsonReader::parse(c.text, "f.json", j, err);
    if (!*c.expect) {
      EXPECT_TRUE(ok) << c.text.substr(0, 80) << "\n" << err;
      continue;
    }
    EXPECT_FALSE(ok) << c.text.substr(0, 80);
    EXPECT_EQ(err, c.expect) << c.text.substr(0, 80);
  }
}

TEST(JsonReader, FilesAreRegularAndOfBoundedSize) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / "jsonreader";
  fs::create_directories(dir / "folder.json");
  std::ofstream(dir / "big.json") << "[" << std::string(2000, ' ') << "]";
  std::ofstream(dir / "ok.json") << "[1, 2]";
  struct Case {
    std::string path;
    const char* expect;
  };
  // The limit set below is 1024 bytes: ok.json has 6 and big.json 2002. /dev/zero never ends, so
  // it has to be refused by its kind, not by reading it.
  const Case cases[] = {
      {(dir / "ok.json").string(), ""},
      {(dir / "folder.json").string(), ": is a folder, not a file"},
      {"/dev/zero", "/dev/zero: not a regular file"},
      {(dir / "big.json").string(), ": larger than 1024 bytes"},
      {(dir / "none.json").string(), ": cannot open file"},
  };
  JsonLimits limits;
  limits.maxBytes = 1024;
  for (const Case& c : cases) {
    JsonReader::Json j;
    std::string err;
    bool ok = JsonReader::readFile(c.path, j, err, limits);
    if (!*c.expect) {
      EXPECT_TRUE(ok) << err;
      EXPECT_EQ(j.size(), 2u);
      continue;
    }
    EXPECT_FALSE(ok) << c.path;
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    // rfind with position 0 can match only at the start, so the path must open the message.
    EXPECT_EQ(err.rfind(c.path, 0), 0u) << "names the file: " << err;
  }
}

}  // namespace
