// The controllers and clips the game ships (assets/anim): they load, and
// doors, drawers, traps and characters move the way the game uses them.
#include <filesystem>
#include <fstream>

#include "anim/AnimTestSupport.h"

using namespace zirna;
using test::angleBetween;
using test::angleTo;
using test::AnimWorld;
using test::distance;

namespace {

// Uses the shipped assets in place of the test fixtures, so these tests also fail when a shipped
// file changes how it moves.
struct GameWorld : AnimWorld {
  GameWorld() : AnimWorld(ZIRNA_ASSET_DIR) {}
};

Animator* animate(GameObject* o, const char* controller) {
  auto* a = o->addComponent<Animator>();
  a->setController(controller);
  return a;
}

// The character rig the clips expect, with limbs at their usual places.
struct Figure {
  // Names and nesting must match the paths in the character's clips. Limbs are placed before the
  // Animator is added, so that their usual positions are what it finds as the rest pose.
  Figure(World& w, const char* name) {
    root = w.createObject(name);
    rig = w.createObject("Rig", root);
    body = w.createObject("Body", rig);
    body->transform().setLocalPosition({0, 0.9f, 0});
    head = w.createObject("Head", body);
    head->transform().setLocalPosition({0, 0.65f, 0});
    armL = w.createObject("ArmL", body);
    armL->transform().setLocalPosition({-0.3f, 0.55f, 0});
    armR = w.createObject("ArmR", body);
    armR->transform().setLocalPosition({0.3f, 0.55f, 0});
    legL = w.createObject("LegL", rig);
    legL->transform().setLocalPosition({-0.15f, 0.9f, 0});
    legR = w.createObject("LegR", rig);
    legR->transform().setLocalPosition({0.15f, 0.9f, 0});
    anim = animate(root, "character");
  }
  GameObject *root, *rig, *body, *head, *armL, *armR, *legL, *legR;
  Animator* anim;
};

}  // namespace

TEST(GameAnim, EveryShippedFileLoads) {
  GameWorld w;
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator(std::string(ZIRNA_ASSET_DIR) + "/anim")) {
    if (e.path().extension() != ".json") continue;
    std::string name = e.path().stem().string();
    // Parsed here only to read the format, which decides the loader to try. A JSON file that is
    // not a controller is taken for a clip, so a stray one in the folder fails the test.
    auto doc = nlohmann::json::parse(std::ifstream(e.path()));
    if (doc.at("format") == "zirna-controller/1")
      EXPECT_NE(w.system->library().controller(name), nullptr) << name;
    else
      EXPECT_NE(w.system->library().clip(name), nullptr) << name;
    ++n;
  }
  // Without a lower bound the test would also pass on a nearly empty folder.
  EXPECT_GE(n, 7);
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST(GameAnim, DoorSwingsAboutItsHingeWhereverItStands) {
  GameWorld w;
  GameObject* door = w->createObject("door");
  door->transform().setLocalPosition({2, 0, 3});
  door->transform().setLocalEulerAngles({0, 30, 0});
  Animator* a = animate(door, "door");
  // Kept for the end of the test, where the door must be back at this rotation after a full swing
  // and an interrupted one.
  Quat placed = door->transform().localRotation();

  a->setTrigger("close");  // a stray close while shut is swallowed
  w.seconds(0.5);
  // If the trigger stayed set, the door would close again by itself as soon as it had opened.
  EXPECT_FALSE(a->getTrigger("close"));
  a->setTrigger("open");
  w.seconds(1.5);
  EXPECT_EQ(a->currentState(), "open");
  // The swing is added to the way the door was placed: 30 + 90 = 120 degrees.
  EXPECT_LT(angleTo(door->transform(), {0, 120, 0}), 0.05f);
  EXPECT_TRUE(math::vecEqual(door->transform().localPosition(), {2, 0, 3})) << "turns in place";

  a->setTrigger("close");
  w.seconds(0.3);
  // Opened again mid-swing: it turns back from where it is, without a jump.
  Quat before = door->transform().localRotation();
  a->setTrigger("open");
  w.frames(1);
  EXPECT_EQ(a->currentState(), "opening");
  // The limit leaves room for one frame of turning but not for a jump to the start of the opening
  // swing.
  EXPECT_LT(angleBetween(door->transform().localRotation(), before), 2.0f);
  w.seconds(1.5);
  EXPECT_LT(angleTo(door->transform(), {0, 120, 0}), 0.05f);
  a->setTrigger("close");
  w.seconds(1.5);
  EXPECT_EQ(a->currentState(), "closed");
  EXPECT_LT(angleBetween(door->transform().localRotation(), placed), 0.05f);
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST(GameAnim, DrawerFrontSlidesAndTrapSnaps) {
  GameWorld w;
  GameObject* chest = w->createObject("Chest");
  GameObject* front = w->createObject("Front", chest);
  front->transform().setLocalPosition({0.2f, 0.5f, 0});
  Animator* drawer = animate(chest, "drawer");
  drawer->setTrigger("open");
  w.seconds(0.5);
  // The front slides 0.7 along x, from 0.2 to -0.5, and keeps its own height.
  EXPECT_LT(distance(front->transform().localPosition(), {-0.5f, 0.5f, 0}), 1e-4f);
  drawer->setTrigger("close");
  w.seconds(0.5);
  EXPECT_LT(distance(front->transform().localPosition(), {0.2f, 0.5f, 0}), 1e-4f);

  GameObject* trap = w->createObject("BearTrap");
  GameObject* jawL = w->createObject("JawL", trap);
  GameObject* jawR = w->createObject("JawR", trap);
  Animator* t = animate(trap, "beartrap");
  w.frames(2);
  EXPECT_LT(angleTo(jawR->transform(), {0, 0, 0}), 0.01f);
  t->setTrigger("done");
  // 0.05 s is three frames at 60 a second, and the jaw must have turned by more than 30 of its 85
  // degrees by then.
  w.seconds(0.05);
  EXPECT_GT(angleTo(jawR->transform(), {0, 0, 0}), 30.0f) << "snaps within a few frames";
  w.seconds(0.5);
  EXPECT_EQ(t->currentState(), "snap");
  EXPECT_LT(angleTo(jawL->transform(), {0, 0, -85}), 0.05f);
  EXPECT_LT(angleTo(jawR->transform(), {0, 0, 85}), 0.05f);
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST(GameAnim, CharacterWalksStrikesFlinchesAndFalls) {
  GameWorld w;
  Figure f(*w, "Zirna");
  w.seconds(0.5);
  EXPECT_EQ(f.anim->currentState(), "idle");

  // This controller has a bool for idle and another for walk, and the test changes them as a pair.
  f.anim->setBool("idle", false);
  f.anim->setBool("walk", true);
  w.seconds(0.5);  // half a stride: the legs are far apart
  EXPECT_EQ(f.anim->currentState(), "walk");
  EXPECT_GT(angleTo(f.legL->transform(), {0, 0, 0}), 15.0f) << "legs swing while walking";
  // Over 30 degrees between the legs, when they start out parallel, shows that they do not swing
  // together.
  EXPECT_GT(angleBetween(f.legL->transform().localRotation(), f.legR->transform().localRotation()), 30.0f);

  f.anim->setBool("idle", true);
  f.anim->setBool("walk", false);
  w.frames(1);
  EXPECT_EQ(f.anim->currentState(), "idle");
  EXPECT_LT(angleTo(f.legL->transform(), {0, 0, 0}), 0.01f) << "idle stands on straight legs";

  f.anim->setTrigger("hit");
  w.seconds(0.25);
  EXPECT_EQ(f.anim->currentState(), "hit");
  EXPECT_GT(angleTo(f.armR->transform(), {0, 0, 0}), 90.0f) << "the arm is raised to strike";
  // With the 0.25 s before, this is 0.75 s after the trigger, by which time the strike has ended
  // and returned to idle without being told to.
  w.seconds(0.5);
  EXPECT_EQ(f.anim->currentState(), "idle");

  f.anim->setTrigger("attacked");
  w.frames(1);
  EXPECT_EQ(f.anim->currentState(), "attacked");
  f.anim->setTrigger("hit");  // strikes again while flinching
  w.frames(1);
  EXPECT_EQ(f.anim->currentState(), "hit");

  f.anim->setTrigger("dead");
  w.seconds(2);
  EXPECT_EQ(f.anim->currentState(), "dead");
  // The fall turns the rig, so its up direction is measured in world space. A y below 0.05 means
  // it is within about 3 degrees of level.
  Vec3 up = f.rig->transform().rotation() * math::kUp;
  EXPECT_LT(std::fabs(up.y), 0.05f) << "lies on the floor";
  // Both would lead out of idle, so they show that no transition leaves "dead".
  f.anim->setTrigger("hit");
  f.anim->setBool("walk", true);
  w.seconds(1);
  EXPECT_EQ(f.anim->currentState(), "dead") << "the dead stay down";
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

// Parameter names are case-sensitive: "Idle" and "Walk" are set here beside "walk", and the empty
// error list at the end shows that the controller knows all three.
TEST(GameAnim, PlayerStopsForGoodAndFalls) {
  GameWorld w;
  GameObject* player = w->createObject("Player");
  GameObject* cam = w->createObject("Camera", player);
  cam->transform().setLocalPosition({0, 0.8f, 0});
  Animator* a = animate(player, "player");
  a->setBool("walk", true);
  w.seconds(0.3);
  EXPECT_EQ(a->currentState(), "walk");
  EXPECT_LT(cam->transform().localPosition().y, 0.8f) << "the view bobs";
  // Stopped: "Idle" wins although movement left "walk" on.
  a->setBool("Idle", true);
  a->setBool("Walk", false);
  w.frames(1);
  EXPECT_EQ(a->currentState(), "idle");
  // "walk" is still true, so this wait would show the player slipping back into it.
  w.seconds(0.5);
  EXPECT_EQ(a->currentState(), "idle");

  a->setTrigger("dead");
  w.seconds(1.5);
  EXPECT_EQ(a->currentState(), "dead");
  // The drop is measured from the camera's rest height: 0.8 - 1.3 = -0.5.
  EXPECT_NEAR(cam->transform().localPosition().y, 0.8f - 1.3f, 1e-3f);
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST(GameAnim, SafeDoorAndBell) {
  GameWorld w;
  GameObject* safe = w->createObject("SafeDoor");
  auto* clip = safe->addComponent<Animation>();
  clip->clips = {"openSafe"};
  ASSERT_TRUE(clip->play("openSafe"));
  // The wait outlasts the clip, so the door is checked after playback has ended, when it must hold
  // its last pose.
  w.seconds(2);
  EXPECT_FALSE(clip->isPlaying());
  EXPECT_LT(angleTo(safe->transform(), {0, -105, 0}), 0.05f);

  GameObject* bell = w->createObject("Bell1");
  Animator* b = animate(bell, "bell");
  // The state is entered by name, without a trigger, and from its start.
  b->play("bell_swing", 0.0f);
  w.seconds(0.25);
  EXPECT_GT(angleTo(bell->transform(), {0, 0, 0}), 5.0f);
  w.seconds(3);
  EXPECT_LT(angleTo(bell->transform(), {0, 0, 0}), 0.05f) << "comes to rest";
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}
