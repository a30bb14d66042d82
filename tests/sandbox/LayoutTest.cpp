// Named sandbox layouts: what was placed is written to a file of its own
// and put back after the scene has started again; a file that is not a
// good layout, or a name that is not a plain one, is one line and changes
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SandboxRig.h"
#include "platform/physics/Rigidbody.h"
#include "sandbox/SandboxLayout.h"

namespace zirna::test {
namespace {

namespace fs = std::filesystem;

// Looked up afresh at each call, because a test here loads the scene again and a pointer kept from
// before would belong to the old scene.
SandboxLayout* layout(SandboxRig& rig) { return rig.world->findFirst<SandboxLayout>(); }
// The layouts folder stands beside the rig's preferences file, so each path checked below follows
// from where that file is.
fs::path layoutDir(SandboxRig& rig) { return rig.prefs->file().parent_path() / "layouts"; }

// Places a catalogue object where the player holds it, frozen or let fall.
GameObject* place(SandboxRig& rig, bool special, int i, bool frozen, float size = 1.0f) {
  // The order of the steps counts: frozen or not is settled before the copy is made, and the size
  // is changed while the copy is still held.
  rig.pmod->Freeze(frozen);
  if (special) {
    rig.spawner->SpawnVix(i);
  } else {
    rig.spawner->Spawn(i);
  }
  rig.pmod->OnSizeChange(size);
  // Read before Release, while the copy is still the current item.
  GameObject* o = rig.pmod->curItem.get();
  rig.pmod->Release();
  return o;
}

TEST(SandboxLayout, ASavedLayoutComesBackAfterTheSceneStartsAgain) {
  SandboxRig rig;
  // The player faces 30 degrees for the chair and 200 for the door, so the two are set down in
  // different places and a mix-up between them would show.
  rig.player->transform().setEulerAngles(Vec3(0.0f, 30.0f, 0.0f));
  place(rig, false, 1, true, 1.5f);  // a big chair, frozen in the air
  rig.player->transform().setEulerAngles(Vec3(0.0f, 200.0f, 0.0f));
  place(rig, true, 1, false);        // the door, let fall
  // Gives the door time to fall, so the layout stores where it has got to and not the point where
  // it was let go.
  rig.seconds(2.0);
  struct Was {
    std::string name;
    Vec3 position, scale;
    Quat rotation;
    bool body;
  };
  // Values are copied out here instead of keeping pointers, as these objects don't outlast the
  // loading of the scene below.
  std::vector<Was> was;
  for (GameObject* o : rig.created()->children())
    was.push_back({o->name(), o->transform().position(), o->transform().localScale(), o->transform().rotation(),
                   o->getComponent<Rigidbody>() != nullptr});
  ASSERT_EQ(was.size(), 2u);
  layout(rig)->SetName("my room");
  layout(rig)->Save();
  EXPECT_TRUE(fs::exists(layoutDir(rig) / "my room.json"));
  EXPECT_NE(std::find(rig.logs.begin(), rig.logs.end(),
                      "layout \"my room\" saved: 2 objects in " + (layoutDir(rig) / "my room.json").string()),
            rig.logs.end());

  std::string err;
  ASSERT_TRUE(rig.world->loadSceneNow("Sandbox", err)) << err;
  // The rig is bound to the newly loaded scene before its members are used again.
  rig.bind();
  rig.frames(2);
  ItemSpawner* spawner = rig.world->findFirst<ItemSpawner>();
  // Starting from nothing proves that the two objects found after Load come from the file and
  // weren't left over from before.
  ASSERT_EQ(rig.created()->childCount(), 0u);
  layout(rig)->SetName("my room");
  layout(rig)->Load();
  ASSERT_EQ(rig.created()->childCount(), 2u);
  // Loaded objects are recorded like spawned ones, in the list that DeleteCloneItem takes the
  // newest from.
  EXPECT_EQ(spawner->clonez.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    GameObject* o = rig.created()->child(i);
    EXPECT_EQ(o->name(), was[i].name);
    EXPECT_TRUE(math::vecEqual(o->transform().position(), was[i].position)) << o->name();
    EXPECT_TRUE(math::vecEqual(o->transform().localScale(), was[i].scale)) << o->name();
    // The absolute value accepts q and -q as the same turn, and 0.9999 allows a difference of
    // about 1.6 degrees, enough for angles that went through a text file.
    EXPECT_GT(std::abs(glm::dot(o->transform().rotation(), was[i].rotation)), 0.9999f) << o->name();
    EXPECT_EQ(o->getComponent<Rigidbody>() != nullptr, was[i].body) << o->name();
  }
  EXPECT_EQ(rig.created()->child(0)->name(), "Chair(Clone)");
  Rigidbody* door = rig.created()->child(1)->getComponent<Rigidbody>();
  ASSERT_NE(door, nullptr);
  // Rotation alone is locked: the door comes back still free to move, as it was let fall and not
  // frozen.
  EXPECT_EQ(door->constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(SandboxLayout, ABadLayoutFileIsOneLineAndChangesNothing) {
  struct Case {
    const char* what;
    const char* text;
    const char* says;  // what the line says after the file's name (how it starts)
  };
  const Case cases[] = {
      {"not JSON", "{\"format\": ", ":1:12: parse error"},
      {"another format", "{\"format\": \"zirna-scene/1\", \"objects\": []}", ": /format: expected \"zirna-layout/1\""},
      {"no objects", "{\"format\": \"zirna-layout/1\"}", ": /objects: expected an array of objects"},
      {"unknown template",
       "{\"format\": \"zirna-layout/1\", \"objects\": [{\"template\": \"Piano\", \"kind\": \"item\", \"position\": [0, 1, 0], "
       "\"rotation\": [0, 0, 0], \"scale\": [1, 1, 1], \"frozen\": true}]}",
       ": /objects/0/template: no such template in this sandbox's catalogue"},
      {"special asked as ordinary",
       "{\"format\": \"zirna-layout/1\", \"objects\": [{\"template\": \"Door\", \"kind\": \"item\", \"position\": [0, 1, 0], "
       "\"rotation\": [0, 0, 0], \"scale\": [1, 1, 1], \"frozen\": true}]}",
       ": /objects/0/template: no such template in this sandbox's catalogue"},
      {"second entry far away",
       "{\"format\": \"zirna-layout/1\", \"objects\": [{\"template\": \"Crate\", \"kind\": \"item\", \"position\": [0, 1, 0], "
       "\"rotation\": [0, 0, 0], \"scale\": [1, 1, 1], \"frozen\": true}, {\"template\": \"Crate\", \"kind\": \"item\", "
       "\"position\": [1e9, 1, 0], \"rotation\": [0, 0, 0], \"scale\": [1, 1, 1], \"frozen\": true}]}",
       ": /objects/1/position: expected [x, y, z] (each within ±100000)"},
      {"no size",
       "{\"format\": \"zirna-layout/1\", \"objects\": [{\"template\": \"Crate\", \"kind\": \"item\", \"position\": [0, 1, 0], "
       "\"rotation\": [0, 0, 0], \"scale\": [1, 0, 1], \"frozen\": true}]}",
       ": /objects/0/scale: expected [x, y, z] (each above 0, at most 10000)"},
      {"frozen as text",
       "{\"format\": \"zirna-layout/1\", \"objects\": [{\"template\": \"Crate\", \"kind\": \"item\", \"position\": [0, 1, 0], "
       "\"rotation\": [0, 0, 0], \"scale\": [1, 1, 1], \"frozen\": \"yes\"}]}",
       ": /objects/0/frozen: expected true or false"},
  };
  for (const Case& c : cases) {
    SandboxRig rig;
    // Something already placed, to show that a refused file removes nothing as well as adding
    // nothing.
    GameObject* kept = place(rig, false, 0, true);
    // Nothing has been saved in this rig, and opening a file for writing doesn't create the
    // folders above it.
    fs::create_directories(layoutDir(rig));
    const fs::path file = layoutDir(rig) / "bad.json";
    std::ofstream(file) << c.text;
    layout(rig)->SetName("bad");
    layout(rig)->Load();
    rig.frames(1);
    ASSERT_EQ(rig.errors.size(), 1u) << c.what;
    const std::string says = "layout \"bad\" not loaded: " + file.string() + c.says;
    // Just the beginning is compared, which leaves the rest of a parser's message free.
    EXPECT_EQ(rig.errors[0].substr(0, says.size()), says) << c.what;
    // Still one object even when the first entry of the file was good: a layout is placed whole or
    // not at all.
    ASSERT_EQ(rig.created()->childCount(), 1u) << c.what;
    EXPECT_EQ(rig.created()->child(0), kept) << c.what;
    EXPECT_EQ(rig.spawner->clonez.size(), 1u) << c.what;
  }
}

TEST(SandboxLayout, NamesThatAreNotPlainAreRefusedAndNothingIsWritten) {
  SandboxRig rig;
  place(rig, false, 0, true);
  // These try climbing out of the folder, both kinds of slash, no name, a leading space, a dot,
  // and a length of 46 characters.
  const char* names[] = {"../../prefs", "a/b", "", " lead", "x\\y", "name.json",
                         "a name well over forty characters long, surely"};
  for (const char* n : names) {
    rig.errors.clear();
    layout(rig)->SetName(n);
    layout(rig)->Save();
    layout(rig)->Load();
    // One line from Save and one from Load; the list is cleared on each pass, so the count belongs
    // to this name alone.
    EXPECT_EQ(rig.errors.size(), 2u) << n;
    if (!rig.errors.empty()) {
      // Searching backwards from position 0 can match at the very start only, so this tests the
      // beginning of the line. The first error is the one from Save, which is called first.
      EXPECT_EQ(rig.errors[0].rfind("layout \"" + std::string(n) + "\" not saved: a layout name", 0), 0u)
          << rig.errors[0];
    }
  }
  // The refusal comes before anything touches the disk: not even the folder has been made.
  EXPECT_FALSE(fs::exists(layoutDir(rig)));
  rig.errors.clear();
  // A plain name, spaces included, passes the name check, so Load gets as far as looking for the
  // file and gives a different message.
  layout(rig)->SetName("nothing here");
  layout(rig)->Load();
  ASSERT_EQ(rig.errors.size(), 1u);
  EXPECT_EQ(rig.errors[0], "layout \"nothing here\" not loaded: no such layout (" +
                               (layoutDir(rig) / "nothing here.json").string() + ")");
}

}  // namespace
}  // namespace zirna::test
