#pragma once
// Which rooms of a level can be seen, and which a light can reach. A level
// lists its rooms (boxes in world space) and the openings between them
// (doorways, stairwells, holes in a floor, windows; boxes too, thin across
// the way through), from the "rooms" and "openings" keys of its render
// settings:
//   "rooms": [{"name": "Hall", "min": [0, 0, 0], "max": [6, 3, 6]}, ...],
//   "openings": [{"between": ["Hall", "Kitchen"], "min": [5.9, 0.1, 2.4], "max": [6.1, 2.3, 3.6]}, ...]
// An opening may have a "name", by which RoomCover components shut it
// while they stay in place (see RoomCover).
// Whatever lies in no room (the yard, the street) is in the room "outside",
// which openings name like any other (a window, the front door).
//
// Each frame the renderer walks from the room the camera is in through the
// openings it sees, the view narrowed to each opening in turn (a rectangle
// on the screen), and draws only what lies in the rooms reached. A camera
// in no room, or a level without rooms, sees every room. A light reaches its
// own room and those joined to it by openings within its range.
//
// Rooms are a set of bits (at most kMaxRooms rooms; the last bit is
// "outside"). The walk allocates nothing: its stack is made when the rooms
// are set, and a walk that would take more steps than it holds gives up and
// sees every room.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/reflect/FieldTraits.h"

namespace zirna {

struct RoomVolume {
  std::string name;
  Vec3 min{0.0f}, max{0.0f};
};

struct RoomOpening {
  int a = 0, b = 0;  // room indices; RoomGraph::kOutside for outside
  Vec3 min{0.0f}, max{0.0f};
  std::string name;  // optional: what RoomCover components call it
};

class RoomGraph {
 public:
  using Mask = uint64_t;
  static constexpr int kMaxRooms = 63;
  static constexpr int kOutside = kMaxRooms;  // the room index of "outside"
  static constexpr Mask kAll = ~Mask(0);
  static constexpr Mask bit(int room) { return Mask(1) << room; }
  // What a piece may overhang a room before it counts as in the next one
  // too (a wall's end reaching into the wall across, a slab's edge).
  static constexpr float kOverhang = 0.12f;
  // The most steps a walk takes before it gives up and sees everything.
  static constexpr int kMaxSteps = 512;

  // Reads the "rooms" and "openings" keys of a render block (either may be
  // missing; openings name rooms of the same block). False with `err`
  // naming the key, e.g. "openings/2/between: \"Hal\": no such room".
  static bool parse(const Json* rooms, const Json* openings, std::vector<RoomVolume>& outRooms,
                    std::vector<RoomOpening>& outOpenings, std::string& err);

  void set(const std::vector<RoomVolume>& rooms, const std::vector<RoomOpening>& openings);
  bool empty() const { return rooms_.empty(); }
  int roomCount() const { return static_cast<int>(rooms_.size()); }
  const std::vector<RoomVolume>& rooms() const { return rooms_; }
  // The room index by name (kOutside for "outside"), -1 if there is none.
  int find(const std::string& name) const;
  // The opening's index by name, -1 if there is none.
  int findOpening(const std::string& name) const;
  // Which openings are shut this frame: all open, then each cover told in
  // turn; an opening is shut while it has covers and all are in place.
  void openAll() { std::fill(cover_.begin(), cover_.end(), uint8_t(0)); }
  void cover(int opening, bool inPlace);
  bool shut(int opening) const { return cover_[static_cast<size_t>(opening)] == kCovered; }
  // Changes each time the rooms are set.
  uint64_t generation() const { return generation_; }

  // The rooms holding a point (none: 0).
  Mask roomsAt(const Vec3& p) const;
  // The rooms a box touches, its sides longer than 4 x kOverhang pulled in
  // by kOverhang at each end; a box in no room is outside. Without rooms:
  // every room.
  Mask roomsOf(const Vec3& min, const Vec3& max) const;
  // The rooms seen from `eye` by a camera with this view-projection
  // (OpenGL clip space): the camera's rooms and those reached through
  // openings in view. Every room when the camera is in none.
  Mask visible(const Mat4& viewProj, const Vec3& eye) const;
  // The rooms a light at `p` reaches within `range`: its rooms (outside if
  // none) and those their openings nearer than `range` lead to. (A room two
  // openings away is left out: the floor or wall it shares with a room
  // reached casts there.)
  Mask reach(const Vec3& p, float range) const;
  // The steps the last walk took (openings looked through).
  int lastSteps() const { return steps_; }

 private:
  struct Rect {
    float x0, y0, x1, y1;
  };
  struct Step {
    int room;
    Rect rect;
    Mask path;  // the rooms on the way here (not walked into again)
  };
  // Where an opening lies on the screen, within `within`; false if it does not.
  bool seenThrough(const RoomOpening& o, const Mat4& viewProj, const Vec3& eye, const Rect& within, Rect& out) const;

  std::vector<RoomVolume> rooms_;
  std::vector<RoomOpening> openings_;
  static constexpr uint8_t kCovered = 1, kUncovered = 2;
  std::vector<uint8_t> cover_;  // per opening: 0 no cover, kCovered all in place, kUncovered one moved
  uint64_t generation_ = 0;
  std::vector<std::vector<int>> byRoom_;  // openings of each room; the last list is outside's
  mutable std::vector<Step> stack_;
  mutable int steps_ = 0;
};

}  // namespace zirna
