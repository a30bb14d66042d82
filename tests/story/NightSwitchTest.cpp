// The night-content switch in the story level: wherever the file puts the
// object carrying it, switched off it removes the night event's volumes
// and character, which lie further down the file or before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "boot/Krothable.h"
#include "frame/Vocabulary.h"
#include "support/TestWorld.h"

namespace zirna::test {
namespace {

TEST(NightSwitch, OffItRemovesTheNightEventFromAnywhereInTheFile) {
  const std::string night = R"({"name": "FTrig"}, {"name": "FTrig2"}, {"name": "Level", "children": [{"name": "brom"}]})";
  const std::string keeper = R"({"name": "Switch", "components": [{"type": "Krothable"}]})";
  const std::string idle = R"({"name": "Idle", "active": false, "components": [{"type": "Krothable"}]})";
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "switch first" : "switch last");
    const std::string dir = ::testing::TempDir() + "/night-switch-" + (first ? "first" : "last");
    std::filesystem::create_directories(dir + "/scenes");
    std::ofstream(dir + "/scenes/" + vocab::kSceneStory + ".json")
        << R"({"objects": [)" << (first ? keeper + ", " + idle + ", " + night : night + ", " + idle + ", " + keeper) << "]}";
    TestWorld w([](ClassRegistry& r) { Krothable::registerClass(r); }, dir);
    std::string err;
    ASSERT_TRUE(w->loadSceneNow(vocab::kSceneStory, err)) << err;
    EXPECT_EQ(w.logs, std::vector<std::string>{"not krothk"}) << "once: the switched-off object stays uncreated";
    w.frames(1);
    for (const char* name : {"FTrig", "FTrig2", "brom"}) EXPECT_EQ(w->findObject(name), nullptr) << name;
    EXPECT_NE(w->findObject("Level"), nullptr);
    EXPECT_NE(w->findObject("Switch"), nullptr);
  }
}

}  // namespace
}  // namespace zirna::test
