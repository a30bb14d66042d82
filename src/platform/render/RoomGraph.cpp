/*
 * Turns the rooms and openings of a level into bit masks of what can be seen or lit. Settings are
 * checked into plain lists first, and setting those lists builds the openings of each room, which
 * both walks follow. The covers must be told for the frame before the walks, since a shut opening
 * stops them. The view walk goes on from room to room with a shrinking screen rectangle, while a
 * light's reach goes one opening far.
 */
#include "platform/render/RoomGraph.h"

#include <algorithm>
#include <array>
#include <bit>

namespace zirna {

namespace {

// On false, out may already hold the numbers before the bad one.
bool point(const Json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (!readNumber(j[i], out[static_cast<int>(i)])) return false;
  return true;
}

// A box's "min" and "max" at `where`; false with `err`.
bool corners(const Json& j, const std::string& where, Vec3& min, Vec3& max, std::string& err) {
  if (!j.contains("min") || !point(j["min"], min)) {
    err = where + "/min: expected [x, y, z]";
    return false;
  }
  // Equal corners pass, so a box may be flat along an axis.
  if (!j.contains("max") || !point(j["max"], max) || glm::any(glm::lessThan(max, min))) {
    err = where + "/max: expected [x, y, z], none below min";
    return false;
  }
  return true;
}

// How far the nearest point of a box is from `p`.
float distanceTo(const Vec3& p, const Vec3& min, const Vec3& max) {
  // On each axis at most one difference is positive, and inside the box none is. For x from 0 to 6
  // and p.x = 8 the gap is max(-8, 2, 0) = 2.
  return glm::length(glm::max(glm::max(min - p, p - max), Vec3(0.0f)));
}

}  // namespace

// Rooms are read before openings so that names can become indices, a room's index being its place
// in the array. On failure the lists keep the entries read before the bad one.
bool RoomGraph::parse(const Json* rooms, const Json* openings, std::vector<RoomVolume>& outRooms,
                      std::vector<RoomOpening>& outOpenings, std::string& err) {
  outRooms.clear();
  outOpenings.clear();
  if (rooms) {
    if (!rooms->is_array() || rooms->size() > static_cast<size_t>(kMaxRooms)) {
      err = "rooms: expected an array of at most " + std::to_string(kMaxRooms) + " rooms {name, min, max}";
      return false;
    }
    for (size_t i = 0; i < rooms->size(); ++i) {
      const Json& r = (*rooms)[i];
      const std::string where = "rooms/" + std::to_string(i);
      RoomVolume v;
      if (!r.is_object() || !r.contains("name") || !r["name"].is_string() || r["name"].get<std::string>().empty()) {
        err = where + "/name: expected a room's name";
        return false;
      }
      v.name = r["name"].get<std::string>();
      // "outside" is reserved because the openings' lookup takes it before any room's name.
      if (v.name == "outside" || std::any_of(outRooms.begin(), outRooms.end(), [&](const RoomVolume& o) { return o.name == v.name; })) {
        err = where + "/name: \"" + v.name + "\" is taken";
        return false;
      }
      if (!corners(r, where, v.min, v.max, err)) return false;
      outRooms.push_back(std::move(v));
    }
  }
  if (openings) {
    if (!openings->is_array()) {
      err = "openings: expected an array of openings {between, min, max}";
      return false;
    }
    auto index = [&](const std::string& name) {
      if (name == "outside") return kOutside;
      for (size_t i = 0; i < outRooms.size(); ++i)
        if (outRooms[i].name == name) return static_cast<int>(i);
      return -1;
    };
    for (size_t i = 0; i < openings->size(); ++i) {
      const Json& o = (*openings)[i];
      const std::string where = "openings/" + std::to_string(i);
      const Json* between = o.is_object() && o.contains("between") ? &o["between"] : nullptr;
      if (!between || !between->is_array() || between->size() != 2 || !(*between)[0].is_string() ||
          !(*between)[1].is_string()) {
        err = where + "/between: expected two rooms' names";
        return false;
      }
      RoomOpening op;
      const std::string a = (*between)[0].get<std::string>(), b = (*between)[1].get<std::string>();
      op.a = index(a);
      op.b = index(b);
      if (op.a < 0 || op.b < 0) {
        err = where + "/between: \"" + (op.a < 0 ? a : b) + "\": no such room (expected a room's name or \"outside\")";
        return false;
      }
      if (op.a == op.b) {
        err = where + "/between: \"" + a + "\" twice (an opening joins two rooms)";
        return false;
      }
      if (!corners(o, where, op.min, op.max, err)) return false;
      if (o.contains("name")) {
        const Json& n = o["name"];
        // A name that is there but is no string becomes empty and is refused; openings without the
        // key stay unnamed, as many as there are.
        op.name = n.is_string() ? n.get<std::string>() : "";
        if (op.name.empty() || std::any_of(outOpenings.begin(), outOpenings.end(),
                                           [&](const RoomOpening& x) { return x.name == op.name; })) {
          err = where + "/name: expected a name no other opening has";
          return false;
        }
      }
      outOpenings.push_back(op);
    }
  }
  return true;
}

void RoomGraph::set(const std::vector<RoomVolume>& rooms, const std::vector<RoomOpening>& openings) {
  rooms_ = rooms;
  openings_ = openings;
  // One list more than there are rooms: the last is outside's, whose index 63 would not fit a
  // shorter array.
  byRoom_.assign(rooms_.size() + 1, {});
  const auto list = [&](int room) -> std::vector<int>& {
    return byRoom_[room == kOutside ? rooms_.size() : static_cast<size_t>(room)];
  };
  for (size_t i = 0; i < openings_.size(); ++i) {
    // Listed under both rooms, so a walk can pass it from either side.
    list(openings_[i].a).push_back(static_cast<int>(i));
    list(openings_[i].b).push_back(static_cast<int>(i));
  }
  cover_.assign(openings_.size(), 0);
  // An opening index kept from earlier rooms can be told stale by this number.
  ++generation_;
  stack_.clear();
  // Each push in the walk costs a counted step, and the starting rooms are at most all rooms, so
  // the stack does not grow past this.
  stack_.reserve(kMaxSteps + 2 * openings_.size() + rooms_.size() + 1);
}

int RoomGraph::find(const std::string& name) const {
  if (name == "outside") return kOutside;
  for (size_t i = 0; i < rooms_.size(); ++i)
    if (rooms_[i].name == name) return static_cast<int>(i);
  return -1;
}

int RoomGraph::findOpening(const std::string& name) const {
  // An empty name must not match an unnamed opening.
  for (size_t i = 0; i < openings_.size(); ++i)
    if (!name.empty() && openings_[i].name == name) return static_cast<int>(i);
  return -1;
}

void RoomGraph::cover(int opening, bool inPlace) {
  if (opening < 0 || static_cast<size_t>(opening) >= cover_.size()) return;
  uint8_t& c = cover_[static_cast<size_t>(opening)];
  // One moved cover outweighs the others in whatever order they are told, since kUncovered stays
  // until openAll.
  if (!inPlace) c = kUncovered;
  else if (c == 0) c = kCovered;
}

RoomGraph::Mask RoomGraph::roomsAt(const Vec3& p) const {
  Mask m = 0;
  // Both ends count, so a point on a face shared by two rooms lies in both.
  for (size_t i = 0; i < rooms_.size(); ++i)
    if (glm::all(glm::lessThanEqual(rooms_[i].min, p)) && glm::all(glm::lessThanEqual(p, rooms_[i].max)))
      m |= bit(static_cast<int>(i));
  return m;
}

RoomGraph::Mask RoomGraph::roomsOf(const Vec3& min, const Vec3& max) const {
  if (rooms_.empty()) return kAll;
  // Long sides are pulled in (a wall's end in the wall across), thin ones
  // kept whole (a wall or a slab between two rooms, on a room's edge).
  const Vec3 pull = glm::mix(Vec3(0.0f), Vec3(kOverhang), glm::greaterThan(max - min, Vec3(4.0f * kOverhang)));
  // A wall 6 long from x = 0 is tested from 0.12 to 5.88, while its thickness of 0.1 stays whole.
  // Only sides over 0.48 lose 0.24, so lo stays below hi.
  const Vec3 lo = min + pull, hi = max - pull;
  Mask m = 0;
  for (size_t i = 0; i < rooms_.size(); ++i)
    if (glm::all(glm::lessThanEqual(rooms_[i].min, hi)) && glm::all(glm::lessThanEqual(lo, rooms_[i].max)))
      m |= bit(static_cast<int>(i));
  return m ? m : bit(kOutside);
}

bool RoomGraph::seenThrough(const RoomOpening& o, const Mat4& viewProj, const Vec3& eye, const Rect& within,
                            Rect& out) const {
  // A camera in (or right at) the opening sees through all of it.
  constexpr float kAt = 0.3f;
  if (distanceTo(eye, o.min, o.max) < kAt) {
    out = within;
    return true;
  }
  // Its corners on the screen; where it reaches behind the camera, the
  // points where its edges cross just in front of the eye instead.
  constexpr float kFront = 1e-3f;
  std::array<Vec4, 8> c;
  // The bits of k choose min or max per axis: k = 5 is (max.x, min.y, max.z).
  for (int k = 0; k < 8; ++k)
    c[static_cast<size_t>(k)] =
        viewProj * Vec4((k & 1) ? o.max.x : o.min.x, (k & 2) ? o.max.y : o.min.y, (k & 4) ? o.max.z : o.min.z, 1.0f);
  Rect r{1e30f, 1e30f, -1e30f, -1e30f};
  bool any = false;
  auto take = [&](const Vec4& p) {
    r = Rect{std::min(r.x0, p.x / p.w), std::min(r.y0, p.y / p.w), std::max(r.x1, p.x / p.w), std::max(r.y1, p.y / p.w)};
    any = true;
  };
  for (int k = 0; k < 8; ++k) {
    const Vec4& p = c[static_cast<size_t>(k)];
    if (p.w > kFront) take(p);
    // Flipping one clear bit of k gives the corner at the other end of an edge, so each of the 12
    // edges is met once.
    for (int axis = 1; axis < 8; axis <<= 1) {
      if (k & axis) continue;
      const Vec4& q = c[static_cast<size_t>(k | axis)];
      // Interpolates to the point where w equals kFront: from w = -1 to w = 3 that is 1.001 / 4 of
      // the way. Dividing by a w of zero or below would throw the point to the wrong side of the
      // screen.
      if ((p.w > kFront) != (q.w > kFront)) take(p + (q - p) * ((kFront - p.w) / (q.w - p.w)));
    }
  }
  if (!any) return false;
  out = Rect{std::max(r.x0, within.x0), std::max(r.y0, within.y0), std::min(r.x1, within.x1), std::min(r.y1, within.y1)};
  // A rectangle without area, such as one only touching the edge of the view, counts as not seen.
  return out.x0 < out.x1 && out.y0 < out.y1;
}

// Walks depth first from the camera's rooms, each step carrying the part of the screen still open
// to it.
RoomGraph::Mask RoomGraph::visible(const Mat4& viewProj, const Vec3& eye) const {
  steps_ = 0;
  if (rooms_.empty()) return kAll;
  const Mask start = roomsAt(eye);
  if (!start) return kAll;
  Mask seen = start;
  stack_.clear();
  // m & (m - 1) clears the lowest set bit, so a mask of 1010 starts rooms 1 and 3. Each path holds
  // all starting rooms, so none is walked into again.
  for (Mask m = start; m; m &= m - 1) stack_.push_back(Step{std::countr_zero(m), Rect{-1, -1, 1, 1}, start});
  while (!stack_.empty()) {
    const Step s = stack_.back();
    stack_.pop_back();
    const auto& list = byRoom_[s.room == kOutside ? rooms_.size() : static_cast<size_t>(s.room)];
    for (int oi : list) {
      const RoomOpening& o = openings_[static_cast<size_t>(oi)];
      const int next = o.a == s.room ? o.b : o.a;
      // Tested against this path and not against seen: a room may be entered again by another way,
      // whose rectangle can show openings the first did not.
      if ((s.path & bit(next)) || shut(oi)) continue;
      // Openings out of view count too; past 512 the answer is every room, which draws more but
      // leaves nothing out.
      if (++steps_ > kMaxSteps) return kAll;
      Rect r;
      if (!seenThrough(o, viewProj, eye, s.rect, r)) continue;
      seen |= bit(next);
      stack_.push_back(Step{next, r, s.path | bit(next)});
    }
  }
  return seen;
}

RoomGraph::Mask RoomGraph::reach(const Vec3& p, float range) const {
  if (rooms_.empty()) return kAll;
  // A light in no room counts as outside, whereas a camera in no room sees everything.
  const Mask home = roomsAt(p) ? roomsAt(p) : bit(kOutside);
  Mask seen = home;
  for (Mask m = home; m; m &= m - 1) {
    const int room = std::countr_zero(m);
    for (int oi : byRoom_[room == kOutside ? rooms_.size() : static_cast<size_t>(room)]) {
      const RoomOpening& o = openings_[static_cast<size_t>(oi)];
      // Only openings of the home rooms are tried, and the rooms found are not walked on from.
      // With range 5, a door 3 away lets the light through and one exactly 5 away does not.
      if (!shut(oi) && distanceTo(p, o.min, o.max) < range) seen |= bit(o.a == room ? o.b : o.a);
    }
  }
  return seen;
}

}  // namespace zirna
