/*
 * Builds triangle meshes from formulas or OBJ text, and works out boxes and tangents for them. The
 * box and plane are put together from quad(), while the round shapes hand lathe() a profile to
 * spin about Y, and the cylinder closes its ends with disc(). These helpers append to the mesh
 * they are given and offset their indices by the vertices already there, so several can build one
 * mesh. Positions, normals and UVs grow in step, one of each per vertex.
 */
#include "platform/mesh/Mesh.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace zirna {

namespace {
constexpr float kPi = 3.14159265358979f;

// Corners go round the face so that the cross product of the edges a-c and a-b points along n.
// Each face has its own four vertices to keep its normal flat: a box has 24 vertices and 36
// indices.
void quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  m.positions.insert(m.positions.end(), {a, b, c, d});
  m.normals.insert(m.normals.end(), {n, n, n, n});
  m.uvs.insert(m.uvs.end(), {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)});
  m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// A surface of revolution around Y from a profile of (radius, y) points.
void lathe(Mesh& m, const std::vector<Vec2>& profile, int segments) {
  // Needs at least two profile rows, as v is divided by rows - 1, and a profile running upwards,
  // as its direction decides which side the normals face.
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  const size_t rows = profile.size();
  for (size_t r = 0; r < rows; ++r) {
    // One column more than there are segments: the last lies on the first, because the seam needs
    // both u = 0 and u = 1.
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float ca = std::cos(a), sa = std::sin(a);
      Vec3 p(profile[r].x * sa, profile[r].y, profile[r].x * ca);
      // Normal from the profile's slope.
      Vec2 prev = profile[r == 0 ? 0 : r - 1], next = profile[r + 1 < rows ? r + 1 : r];
      Vec2 t = next - prev;
      // A quarter turn of the profile's direction (dr, dy) gives (dy, -dr). A wall from y = -1 to
      // 1 has t = (0, 2) and so the normal (2 sin a, 0, 2 cos a), straight outwards.
      Vec3 n(t.y * sa, -t.x, t.y * ca);
      // Coinciding neighbour points, as in a cylinder of height 0, give no slope, and normalising
      // a zero vector would give NaN.
      if (glm::dot(n, n) < 1e-12f) n = Vec3(0, profile[r].y > 0 ? 1.0f : -1.0f, 0);
      m.positions.push_back(p);
      m.normals.push_back(glm::normalize(n));
      m.uvs.push_back(Vec2(static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(rows - 1)));
    }
  }
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r + 1 < rows; ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // With base 0 and 20 segments a row is 21 vertices, so row 1, segment 3 joins 24 and 25 to
      // 45 and 46 above them.
      uint32_t i0 = base + r * stride + s, i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
      m.indices.insert(m.indices.end(), {i0, i1, i3, i0, i3, i2});
    }
}

// A fan round a centre vertex. It makes its own rim vertices, since a cap needs flat normals where
// the wall's are radial. Swapping two indices turns the face over for a downward cap.
void disc(Mesh& m, float radius, float y, bool up, int segments) {
  uint32_t c = static_cast<uint32_t>(m.positions.size());
  Vec3 n(0, up ? 1.0f : -1.0f, 0);
  m.positions.push_back(Vec3(0, y, 0));
  m.normals.push_back(n);
  m.uvs.push_back(Vec2(0.5f));
  for (int s = 0; s <= segments; ++s) {
    float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    m.positions.push_back(Vec3(radius * std::sin(a), y, radius * std::cos(a)));
    m.normals.push_back(n);
    m.uvs.push_back(Vec2(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)));
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    if (up) m.indices.insert(m.indices.end(), {c, c + 1 + s, c + 2 + s});
    else m.indices.insert(m.indices.end(), {c, c + 2 + s, c + 1 + s});
  }
}
}  // namespace

Bounds Bounds::transformed(const Mat4& toWorld) const {
  // Starts inside out, so that the first corner sets both ends.
  Bounds out{Vec3(INFINITY), Vec3(-INFINITY)};
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: 5 is max x, min y, max z. All eight are needed, since a
    // rotation can make a different one the outermost on each axis.
    const Vec3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
    const Vec3 w(toWorld * Vec4(corner, 1.0f));
    out.min = glm::min(out.min, w);
    out.max = glm::max(out.max, w);
  }
  return out;
}

// Starts from a real vertex, so a mesh lying away from the origin does not get the origin in its
// box. An empty mesh gives a zero box.
Bounds Mesh::bounds() const {
  Bounds b;
  if (positions.empty()) return b;
  b.min = b.max = positions[0];
  for (const Vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

std::shared_ptr<const Mesh> Mesh::box(const Vec3& size) {
  auto m = std::make_shared<Mesh>();
  Vec3 h = size * 0.5f;
  // +Z, -Z, +X, -X, +Y, -Y faces, each wound counter-clockwise from outside.
  quad(*m, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {0, 0, 1});
  quad(*m, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 0, -1});
  quad(*m, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {1, 0, 0});
  quad(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {-1, 0, 0});
  quad(*m, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 1, 0});
  quad(*m, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {0, -1, 0});
  return m;
}

std::shared_ptr<const Mesh> Mesh::plane(float w, float d) {
  auto m = std::make_shared<Mesh>();
  float x = w * 0.5f, z = d * 0.5f;
  quad(*m, {-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, {0, 1, 0});
  return m;
}

std::shared_ptr<const Mesh> Mesh::cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  float h = height * 0.5f;
  lathe(*m, {Vec2(radius, -h), Vec2(radius, h)}, segments);
  // lathe's normals for a straight wall come out radial.
  disc(*m, radius, h, true, segments);
  disc(*m, radius, -h, false, segments);
  return m;
}

std::shared_ptr<const Mesh> Mesh::sphere(float radius, int rings, int segments) {
  auto m = std::make_shared<Mesh>();
  std::vector<Vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    // Goes from the bottom pole to the top, the order lathe() needs. With 12 rings a step is 15
    // degrees and r = 6 is the equator.
    float a = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back(Vec2(radius * std::cos(a), radius * std::sin(a)));
  }
  lathe(*m, profile, segments);
  return m;
}

std::shared_ptr<const Mesh> Mesh::capsule(float radius, float height, int rings, int segments) {
  auto m = std::make_shared<Mesh>();
  // Half the straight wall's length: radius 0.5 and height 2 give 0.5, so the caps end at y = -1
  // and 1. A height below the diameter gives 0, which makes a sphere.
  float half = std::max(0.0f, height * 0.5f - radius);
  std::vector<Vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    float a = -kPi / 2 + (kPi / 2) * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back(Vec2(radius * std::cos(a), -half + radius * std::sin(a)));
  }
  // The equator is in the profile twice, at -half and at half, and the band between those two rows
  // is the straight wall.
  for (int r = 0; r <= rings; ++r) {
    float a = (kPi / 2) * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back(Vec2(radius * std::cos(a), half + radius * std::sin(a)));
  }
  lathe(*m, profile, segments);
  return m;
}

// Reads line by line, so a face can use only the vertices listed above it. Each face corner
// becomes a vertex of its own, even where faces share a position. Lines with other tags are passed
// over.
std::shared_ptr<const Mesh> Mesh::loadObj(const std::string& path, std::string& err) {
  std::ifstream in(path);
  if (!in) {
    err = path + ": cannot open file";
    return nullptr;
  }
  std::vector<Vec3> pos, nor;
  std::vector<Vec2> tex;
  auto m = std::make_shared<Mesh>();
  std::string line;
  int lineNo = 0;
  // OBJ counts from 1, and negative numbers count back from the latest entry: with 8 entries, 1
  // gives 0 and -1 gives 7. A 0 gives 8, which the range check refuses.
  auto index = [](int i, size_t n) -> long { return i > 0 ? i - 1 : static_cast<long>(n) + i; };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ss(line);
    std::string tag;
    ss >> tag;
    if (tag == "v") {
      Vec3 p;
      if (!(ss >> p.x >> p.y >> p.z)) {
        err = path + ":" + std::to_string(lineNo) + ": expected 'v x y z'";
        return nullptr;
      }
      pos.push_back(p);
    } else if (tag == "vn") {
      Vec3 n;
      ss >> n.x >> n.y >> n.z;
      nor.push_back(n);
    } else if (tag == "vt") {
      Vec2 t;
      ss >> t.x >> t.y;
      tex.push_back(t);
    } else if (tag == "f") {
      std::vector<uint32_t> face;
      std::string v;
      while (ss >> v) {
        int vi = 0, ti = 0, ni = 0;
        if (std::sscanf(v.c_str(), "%d/%d/%d", &vi, &ti, &ni) < 1 && std::sscanf(v.c_str(), "%d//%d", &vi, &ni) < 1) {
          err = path + ":" + std::to_string(lineNo) + ": bad face vertex '" + v + "'";
          return nullptr;
        }
        // For "3//5" the first pattern stops after the 3 and still counts as a match, so the
        // normal has to be read again here.
        if (v.find("//") != std::string::npos) std::sscanf(v.c_str(), "%d//%d", &vi, &ni);
        long p = index(vi, pos.size());
        if (p < 0 || p >= static_cast<long>(pos.size())) {
          err = path + ":" + std::to_string(lineNo) + ": vertex index out of range";
          return nullptr;
        }
        m->positions.push_back(pos[static_cast<size_t>(p)]);
        // Unlike a bad position, a missing or out-of-range UV or normal is no error: it becomes
        // (0, 0) or straight up.
        long t = ti ? index(ti, tex.size()) : -1;
        m->uvs.push_back(t >= 0 && t < static_cast<long>(tex.size()) ? tex[static_cast<size_t>(t)] : Vec2(0));
        long n = ni ? index(ni, nor.size()) : -1;
        m->normals.push_back(n >= 0 && n < static_cast<long>(nor.size()) ? nor[static_cast<size_t>(n)] : Vec3(0, 1, 0));
        face.push_back(static_cast<uint32_t>(m->positions.size() - 1));
      }
      // Fans the polygon from its first corner: four corners give 0 1 2 and 0 2 3, which suits
      // convex faces. Fewer than three corners give no triangle.
      for (size_t k = 1; k + 1 < face.size(); ++k) m->indices.insert(m->indices.end(), {face[0], face[k], face[k + 1]});
    }
  }
  if (m->indices.empty()) {
    err = path + ": no faces";
    return nullptr;
  }
  return m;
}

// Tangents count as present when there is one a vertex. Otherwise a scratch mesh takes the work,
// since computeTangents() writes to its own object.
std::vector<Vec4> Mesh::tangentsOrMade() const {
  if (tangents.size() == positions.size()) return tangents;
  Mesh copy;
  copy.positions = positions;
  copy.normals = normals;
  copy.uvs = uvs;
  copy.indices = indices;
  copy.computeTangents();
  // A member of a local is not moved out by itself, so the move saves copying the vector.
  return std::move(copy.tangents);
}

// Sums each triangle's U and V directions at its corners, then fits the sum to the vertex normal.
// Without one UV and one normal a vertex, the tangents stay zero.
void Mesh::computeTangents() {
  const size_t n = positions.size();
  tangents.assign(n, Vec4(0.0f));
  if (uvs.size() != n || normals.size() != n) return;
  std::vector<Vec3> t(n, Vec3(0.0f)), b(n, Vec3(0.0f));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
    if (i0 >= n || i1 >= n || i2 >= n) continue;
    const Vec3 e1 = positions[i1] - positions[i0], e2 = positions[i2] - positions[i0];
    const Vec2 d1 = uvs[i1] - uvs[i0], d2 = uvs[i2] - uvs[i0];
    // Solves e1 = d1.x T + d1.y B and e2 = d2.x T + d2.y B. Edges (2,0,0) and (0,2,0) with UV
    // steps (1,0) and (0,1) give det 1, T = (2,0,0) and B = (0,2,0). A det near 0 means the UVs
    // span no area and cannot be divided by.
    const float det = d1.x * d2.y - d2.x * d1.y;
    if (std::abs(det) < 1e-12f) continue;
    const float r = 1.0f / det;
    const Vec3 tu = (e1 * d2.y - e2 * d1.y) * r, tv = (e2 * d1.x - e1 * d2.x) * r;
    for (uint32_t k : {i0, i1, i2}) {
      t[k] += tu;
      b[k] += tv;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const Vec3& nn = normals[i];
    // Takes out the part along the normal, which must be of unit length for this to leave a right
    // angle.
    Vec3 tt = t[i] - nn * glm::dot(nn, t[i]);
    if (glm::dot(tt, tt) < 1e-12f) {
      // No UV slope here: any direction across the normal will do.
      tt = glm::cross(nn, std::abs(nn.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    }
    tt = glm::normalize(tt);
    // Tells mirrored UVs apart: if u runs backwards in the example above, T is (-2,0,0) and, with
    // normal +Z, the cross product points to -Y against B, so w is -1.
    const float w = glm::dot(glm::cross(nn, tt), b[i]) < 0.0f ? -1.0f : 1.0f;
    tangents[i] = Vec4(tt, w);
  }
}

}  // namespace zirna
