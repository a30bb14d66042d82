/*
 * Draws a scene with OpenGL 3.3: shadow maps first, then sky, opaque surfaces, translucent
 * surfaces, glowing lines, the film effect and last the user interface. drawScene runs the frame:
 * it picks lights, plans their shadows, flattens the scene into draw items, and gives each item in
 * view its lights and a surface program built for just that mix of features. Meshes, textures and
 * programs are made at first use and cached. The steps share per-frame members such as the visible
 * rooms and the light arrays, so their order matters, and all of it needs the GL context to be
 * current.
 */
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/model/ModelRenderer.h"
#include "platform/render/Camera.h"
#include "platform/image/Image.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/StaticBatcher.h"
#include "platform/ui/UiDrawList.h"

namespace zirna {

namespace {
constexpr int kLineFloats = 8;  // x, y, z, side, r, g, b, a

// The six planes of the view volume (x, y, z, w with inside >= 0), normalised.
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
  // glm stores columns, so m[c][i] over the four c gathers row i. A point is inside when -w <= x
  // <= w, and likewise for y and z, which makes each plane the w row plus or minus another row.
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  std::array<Vec4, 6> p = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                           row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  // Divided by the normal's length, a plane gives true distances, which sphereVisible can compare
  // with a radius. The small floor avoids a division by zero.
  for (Vec4& v : p) v /= std::max(glm::length(Vec3(v)), 1e-12f);
  return p;
}

// Rejects a sphere only when it lies wholly outside one plane. Near a corner of the view it may
// pass though nothing of it shows, which costs a draw call but never drops a visible thing.
bool sphereVisible(const std::array<Vec4, 6>& planes, const Vec3& c, float r) {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}
}  // namespace

// On failure returns null with the reason in `err`; the half-made renderer is destroyed on the way
// out.
std::unique_ptr<GlRenderer> GlRenderer::create(std::string& err) {
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  if (!r->init(err)) return nullptr;
  return r;
}

// Only GL names are deleted by hand here; the shared meshes and images are let go with the maps
// that hold them.
GlRenderer::~GlRenderer() {
  for (auto& [m, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (auto& [i, t] : textures_) glDeleteTextures(1, &t.id);
  if (white_) glDeleteTextures(1, &white_);
  if (flatNormal_) glDeleteTextures(1, &flatNormal_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (skySampler_) glDeleteSamplers(1, &skySampler_);
  if (lineVao_) glDeleteVertexArrays(1, &lineVao_);
  if (lineVbo_) glDeleteBuffers(1, &lineVbo_);
  for (GLuint t : shadowTex_)
    if (t) glDeleteTextures(1, &t);
  for (GLuint t : cubeTex_)
    if (t) glDeleteTextures(1, &t);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
}

namespace {
GLuint onePixel(const uint8_t (&px)[4]) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return id;
}

// A shadow map's sampling on the bound `target`: smooth, clamped at its
// edges, compared with the depth asked for as it is read.
void depthCompared(GLenum target) {
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Only a cube map is read with a third coordinate, so R matters for it alone.
  if (target == GL_TEXTURE_CUBE_MAP) glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  // A read yields 1 where the depth asked for is at or before the stored one, and 0 where
  // something nearer was recorded.
  glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}
}  // namespace

bool GlRenderer::init(std::string& err) {
  // The version comes as major times ten plus minor: 32 is refused and reported as "3.2".
  if (epoxy_gl_version() < 33) {
    err = "OpenGL 3.3 is needed, this context has " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  if (!skyGradientProg_.build("sky gradient", glsl::kSkyVertex, glsl::kSkyGradientFragment, err)) return false;
  if (!skyTextureProg_.build("sky texture", glsl::kSkyVertex, glsl::kSkyTextureFragment, err)) return false;
  if (!lineProg_.build("line", glsl::kLineVertex, glsl::kLineFragment, err)) return false;
  if (!filmProg_.build("film", glsl::kFilmVertex, glsl::kFilmFragment, err)) return false;
  // Builds each depth program twice, index 0 for rigid meshes and 1 for skinned ones; drawCasters
  // picks by that index. They share the surface programs' vertex source, so a shadow is cast from
  // the same shape that is drawn.
  for (int skinned = 0; skinned < 2; ++skinned) {
    const std::string defs = std::string(glsl::kVersion) + "#define SKINNED " + std::to_string(skinned) + "\n#define DETAIL 0\n";
    const std::string vs = defs + glsl::kMeshVertex, fs = std::string(glsl::kVersion) + glsl::kDepthFragment;
    const std::string gs = std::string(glsl::kVersion) + glsl::kCubeDepthGeometry;
    DepthProgram& d = depthProgs_[static_cast<size_t>(skinned)];
    DepthProgram& c = cubeDepthProgs_[static_cast<size_t>(skinned)];
    if (!d.prog.build("shadow depth", vs.c_str(), fs.c_str(), err)) return false;
    if (!c.prog.build("cube shadow depth", vs.c_str(), gs.c_str(), fs.c_str(), err)) return false;
    for (DepthProgram* p : {&d, &c}) {
      p->model = p->prog.uniform("uModel");
      p->viewProj = p->prog.uniform("uViewProj");
      p->joints = p->prog.uniform("uJoints");
      p->faces = p->prog.uniform("uFaces");
    }
  }
  if (!overlay_.init(err)) return false;
  // The plainest surface program shows at once whether the surface source builds here.
  if (!meshProgram(ProgramKey{})) {
    err = error_;
    return false;
  }
  sg_.invProj = skyGradientProg_.uniform("uInvProj");
  sg_.invViewRot = skyGradientProg_.uniform("uInvViewRot");
  sg_.top = skyGradientProg_.uniform("uTop");
  sg_.horizon = skyGradientProg_.uniform("uHorizon");
  sg_.bottom = skyGradientProg_.uniform("uBottom");
  st_.invProj = skyTextureProg_.uniform("uInvProj");
  st_.invViewRot = skyTextureProg_.uniform("uInvViewRot");
  st_.color = skyTextureProg_.uniform("uSkyColor");
  st_.tex = skyTextureProg_.uniform("uTex");
  film_.vignette = filmProg_.uniform("uVignette");
  film_.grain = filmProg_.uniform("uGrain");
  film_.seed = filmProg_.uniform("uSeed");
  film_.aspect = filmProg_.uniform("uAspect");
  lineViewProj_ = lineProg_.uniform("uViewProj");

  // White stands in for missing colour, roughness and light images. In the usual coding of normal
  // maps (128, 128, 255) is a normal pointing straight out, so a surface without such a map stays
  // smooth.
  white_ = onePixel({255, 255, 255, 255});
  flatNormal_ = onePixel({128, 128, 255, 255});
  // The core profile refuses to draw without a vertex array, even when the vertex shader reads no
  // attributes, as in the sky and film passes.
  glGenVertexArrays(1, &emptyVao_);
  // While bound, a sampler overrides the texture's own settings, so one image can serve both the
  // sky and a material. The sky wraps round sideways but is clamped up and down, which keeps the
  // top row from bleeding into the bottom one.
  glGenSamplers(1, &skySampler_);
  glSamplerParameteri(skySampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(skySampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(skySampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(skySampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // Shadow maps: depth pictures compared as they are read, lit outside their edge.
  glGenFramebuffers(1, &shadowFbo_);
  for (GLuint& t : shadowTex_) {
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // No pixels are passed: this only reserves the storage that drawShadows renders into.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    depthCompared(GL_TEXTURE_2D);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  for (GLuint& t : cubeTex_) {
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_CUBE_MAP, t);
    for (int f = 0; f < 6; ++f)
      glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, GL_DEPTH_COMPONENT24, kCubeSize, kCubeSize, 0,
                   GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    depthCompared(GL_TEXTURE_CUBE_MAP);
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);  // taps across a face's edge read the next face

  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  // Eight floats make 32 bytes a vertex: position at byte 0, side at 12, colour at 16. The order
  // must match what drawLines writes.
  const GLsizei stride = kLineFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    err = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
    return false;
  }
  return true;
}

// Finds or builds the surface program for one mix of features. A failed build stays in the cache
// as failed, so the same source isn't compiled again every frame; callers get null and must leave
// the item out. The programs are held by pointer, so a returned address stays good when the cache
// grows.
GlRenderer::MeshProgram* GlRenderer::meshProgram(const ProgramKey& key) {
  std::unique_ptr<MeshProgram>& slot = meshProgs_[key.code()];
  if (slot) return slot->failed ? nullptr : slot.get();
  slot = std::make_unique<MeshProgram>();
  MeshProgram& p = *slot;
  const bool unlit = key.lightsOrUnlit == kUnlitVariant;
  // For example def("FOG", 2) gives "#define FOG 2" and a line break.
  auto def = [](const char* name, int v) { return std::string("#define ") + name + " " + std::to_string(v) + "\n"; };
  const std::string common = std::string(glsl::kVersion) + def("SKINNED", key.skinned) + def("DETAIL", key.detail && !unlit);
  const std::string vs = common + glsl::kMeshVertex;
  // Unlit surfaces get no lights or shadows, whatever the key says. NEAR is the same near distance
  // that planShadows puts into the cube projections, so shader and map agree on depth.
  const std::string fs = common + def("LIGHTS", unlit ? 0 : key.lightsOrUnlit) + def("UNLIT", unlit) + def("FOG", key.fog) +
                         def("GAMMA", key.gamma) + def("SHADOWS", unlit ? 0 : key.shadows) +
                         def("POINT_SHADOWS", unlit ? 0 : key.pointShadows) +
                         "#define NEAR " + std::to_string(glsl::kPointShadowNear) + "\n" + glsl::kMeshFragment;
  std::string err;
  if (!p.prog.build("surface", vs.c_str(), fs.c_str(), err)) {
    p.failed = true;
    // Only the first failure is kept.
    if (error_.empty()) error_ = err;
    return nullptr;
  }
  const GlProgram& g = p.prog;
  // Looked up once, since asking by name on every draw is slow. A uniform the variant doesn't use
  // gives -1; drawItem relies on this for normalTex to tell whether the detail maps are needed.
  p.model = g.uniform("uModel");
  p.normalMat = g.uniform("uNormalMat");
  p.viewProj = g.uniform("uViewProj");
  p.tex = g.uniform("uTex");
  p.color = g.uniform("uColor");
  p.emissive = g.uniform("uEmissive");
  p.ambient = g.uniform("uAmbient");
  p.cameraPos = g.uniform("uCameraPos");
  p.lightPos = g.uniform("uLightPos");
  p.lightDir = g.uniform("uLightDir");
  p.lightColor = g.uniform("uLightColor");
  p.lightSpot = g.uniform("uLightSpot");
  p.fog = g.uniform("uFog");
  p.fogColor = g.uniform("uFogColor");
  p.tile = g.uniform("uTile");
  p.normalTex = g.uniform("uNormalTex");
  p.roughTex = g.uniform("uRoughTex");
  p.lightTex = g.uniform("uLightTex");
  p.roughness = g.uniform("uRoughness");
  p.joints = g.uniform("uJoints");
  p.shadow0 = g.uniform("uShadow0");
  p.shadow1 = g.uniform("uShadow1");
  p.shadowMat = g.uniform("uShadowMat");
  p.shadowBias = g.uniform("uShadowBias");
  p.cube0 = g.uniform("uCube0");
  p.cube1 = g.uniform("uCube1");
  p.cubeLight = g.uniform("uCubeLight");
  return &p;
}

// Sets what stays the same for a whole frame. Uniforms belong to a program, so each program needs
// this once per frame, and it must be the one in use; p.frame records that it is done.
void GlRenderer::setFrameUniforms(MeshProgram& p) {
  const auto& f = frameValues_;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &f.viewProj[0][0]);
  glUniform3fv(p.ambient, 1, &f.ambient.x);
  glUniform3fv(p.cameraPos, 1, &f.eye.x);
  glUniform3fv(p.fog, 1, &f.fog.x);
  glUniform3fv(p.fogColor, 1, &f.fogColor.x);
  // Texture units are fixed: 0 to 3 for the material's images, 4 and 5 for flat shadow maps, 6 and
  // 7 for cube maps. drawItem and drawScene bind to the same numbers.
  glUniform1i(p.tex, 0);
  glUniform1i(p.normalTex, 1);
  glUniform1i(p.roughTex, 2);
  glUniform1i(p.lightTex, 3);
  // Set even when there are no shadows: samplers of different types left on the same unit make GL
  // reject the draw.
  glUniform1i(p.shadow0, 4);
  glUniform1i(p.shadow1, 5);
  if (shadowCount_ > 0) {
    glUniformMatrix4fv(p.shadowMat, shadowCount_, GL_FALSE, &shadowMats_[0][0][0]);
    glUniform2fv(p.shadowBias, shadowCount_, &shadowBias_[0].x);
  }
  glUniform1i(p.cube0, 6);
  glUniform1i(p.cube1, 7);
  if (cubeCount_ > 0) glUniform4fv(p.cubeLight, cubeCount_, &cubeLight_[0].x);
  p.frame = frames_;
}

// The number becomes the shader's FOG value: 0 for none, 1 linear, 2 exponential, 3 for whatever
// mode is left.
int GlRenderer::fogVariant(const RenderSystem& rs) const {
  const RenderSettings::Fog& fog = rs.settings().fog;
  if (!fog.enabled) return 0;
  return fog.mode == FogMode::Linear ? 1 : fog.mode == FogMode::Exp ? 2 : 3;
}

// Turns a colour as picked on screen into linear light when the gamma look is on: 0.5 becomes
// about 0.22, while 0 and 1 stay put. It reads frameValues_.gamma, so drawScene must set that
// before gathering lights.
Vec3 GlRenderer::lin(const Vec3& c) const {
  if (!frameValues_.gamma) return c;
  // A negative base has no defined power, so such parts are raised to zero first.
  return glm::pow(glm::max(c, Vec3(0.0f)), Vec3(2.2f));
}

// Uploads a mesh at first sight and returns the cached copy afterwards, so later changes to the
// same Mesh object are not picked up. The key is its address; `keep` holds the mesh alive so that
// the address can't pass to another one while the entry exists.
const GlRenderer::GpuMesh* GlRenderer::mesh(const std::shared_ptr<const Mesh>& shared) {
  const Mesh& m = *shared;
  if (auto it = meshes_.find(&m); it != meshes_.end()) return &it->second;
  GpuMesh g;
  g.keep = shared;
  const size_t n = m.positions.size();
  // Tangents for the normal maps of meshes made without them.
  std::vector<Vec4> madeTangents;
  const std::vector<Vec4>* tangents = &m.tangents;
  if (m.tangents.size() != n && m.normals.size() == n && m.uvs.size() == n) {
    madeTangents = m.tangentsOrMade();
    tangents = &madeTangents;
  }
  // Per vertex: position 3, normal 3, uv 2, tangent 4, uv2 2, weights 4 floats, then four 16-bit joints.
  constexpr size_t kFloats = 18;
  // 18 floats and four 16-bit joints make 72 + 8 = 80 bytes a vertex.
  constexpr size_t kStride = kFloats * sizeof(float) + 4 * sizeof(uint16_t);
  std::vector<uint8_t> v(n * kStride, 0);
  const bool skinned = m.skinned();
  for (size_t i = 0; i < n; ++i) {
    // Starts at zero, so an attribute the mesh lacks is uploaded as zeros and one vertex layout
    // serves every mesh.
    float o[kFloats] = {};
    o[0] = m.positions[i].x, o[1] = m.positions[i].y, o[2] = m.positions[i].z;
    if (i < m.normals.size()) o[3] = m.normals[i].x, o[4] = m.normals[i].y, o[5] = m.normals[i].z;
    if (i < m.uvs.size()) o[6] = m.uvs[i].x, o[7] = m.uvs[i].y;
    if (i < tangents->size()) {
      const Vec4& t = (*tangents)[i];
      o[8] = t.x, o[9] = t.y, o[10] = t.z, o[11] = t.w;
    }
    // Without a second set of texture coordinates the first set is used again.
    const Vec2 uv2 = i < m.uvs2.size() ? m.uvs2[i] : i < m.uvs.size() ? m.uvs[i] : Vec2(0.0f);
    o[12] = uv2.x, o[13] = uv2.y;
    uint16_t j[4] = {0, 0, 0, 0};
    if (skinned) {
      const Vec4& w = m.weights[i];
      o[14] = w.x, o[15] = w.y, o[16] = w.z, o[17] = w.w;
      // The joint number indexes a uniform array of kMaxJoints matrices in the shader, so a larger
      // one is held to the last entry.
      for (int k = 0; k < 4; ++k) j[k] = std::min<uint16_t>(m.joints[i][static_cast<size_t>(k)], glsl::kMaxJoints - 1);
    }
    std::memcpy(&v[i * kStride], o, sizeof o);
    // The joints follow the floats: for vertex 2 they start at byte 2 * 80 + 72 = 232.
    std::memcpy(&v[i * kStride + sizeof o], j, sizeof j);
  }
  // Indices that point past the vertices would read outside the buffer: leave such a mesh out.
  bool ok = true;
  for (uint32_t idx : m.indices) ok = ok && idx < n;
  // A mesh left out still gets a cache entry, with no buffers, so it isn't checked again each
  // frame; gatherItems skips it by its zero count.
  if (ok && !m.indices.empty()) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size()), v.data(), GL_STATIC_DRAW);
    // The vertex array records the index buffer bound while it is active, so this has to come
    // after glBindVertexArray and before it is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(), GL_STATIC_DRAW);
    auto at = [](size_t floats) { return reinterpret_cast<void*>(floats * sizeof(float)); };
    const GLsizei stride = static_cast<GLsizei>(kStride);
    // Attributes 0 to 4 are position, normal, uv, tangent and second uv. Offsets count floats, so
    // the tangent's 8 means byte 32.
    const int sizes[] = {3, 3, 2, 4, 2};
    const size_t offsets[] = {0, 3, 6, 8, 12};
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, at(offsets[a]));
    }
    glEnableVertexAttribArray(5);
    glVertexAttribIPointer(5, 4, GL_UNSIGNED_SHORT, stride, at(kFloats));
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, at(14));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
  }
  Bounds b = m.bounds();
  g.center = b.center();
  // Half the box's diagonal reaches from the centre to every corner: a box of 2 by 2 by 1 has a
  // diagonal of 3 and a radius of 1.5.
  g.radius = glm::length(b.size()) * 0.5f;
  return &meshes_.emplace(&m, std::move(g)).first->second;
}

// Gives the GL texture for an image, uploading it at first use, or `fallback` when there is none
// or it is empty. An upload changes what is bound on the active unit, so callers select their own
// unit first; otherwise it could push out a shadow map.
GLuint GlRenderer::texture(const std::shared_ptr<const Image>& shared, GLuint fallback) {
  if (!shared || shared->empty()) return fallback;
  const Image* img = shared.get();
  if (auto it = textures_.find(img); it != textures_.end()) return it->second.id;
  GpuTexture t;
  t.keep = shared;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  GLuint id = t.id;
  textures_.emplace(img, std::move(t));
  return id;
}

// Frees the buffers and textures whose mesh or image nobody but this cache holds any more. Draw
// items point into the mesh cache, so call it only while items_ is empty, as gatherItems does.
void GlRenderer::dropUnused() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.keep.use_count() == 1) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      // erase hands back the next entry; the erased iterator can't be stepped on from.
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.keep.use_count() == 1) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::gatherLights(const RenderSystem& rs, const Vec3& eye) {
  // The frame takes the lights nearest the camera (directional ones first).
  lightOrder_.clear();
  for (const Light* l : rs.lights()) {
    if (l->intensity <= 0.0f) continue;
    // Distance is measured to the edge of the light's range: one 12 away with range 10 scores 2
    // and goes before one 5 away with range 1, which scores 4. A camera inside the range gives a
    // negative score. The huge negative value puts directional lights in front.
    float score = l->type == LightType::Directional ? -1e30f : glm::length(l->transform().position() - eye) - l->range;
    lightOrder_.emplace_back(score, l);
  }
  const size_t n = std::min(lightOrder_.size(), static_cast<size_t>(glsl::kMaxFrameLights));
  // With too many lights only the front n need to be in order.
  if (lightOrder_.size() > n)
    std::partial_sort(lightOrder_.begin(), lightOrder_.begin() + static_cast<std::ptrdiff_t>(n), lightOrder_.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
  else
    std::sort(lightOrder_.begin(), lightOrder_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  frameLightCount_ = static_cast<int>(n);
  const double now = rs.gameTime();
  for (size_t i = 0; i < n; ++i) {
    const Light& l = *lightOrder_[i].second;
    const Transform& t = l.transform();
    // These codes, 0 point, 1 spot and 2 directional, are used by planShadows and pickLights and
    // travel to the shader in lightPos_.w.
    int type = l.type == LightType::Point ? 0 : l.type == LightType::Spot ? 1 : 2;
    Vec3 pos = t.position();
    Vec3 dir = glm::normalize(t.forward());
    // pickLights divides by the range, so it is kept above zero.
    float range = std::max(l.range, 1e-3f);
    frameLights_[i] = FrameLight{pos, range, type, false};
    lightPos_[i] = Vec4(pos, static_cast<float>(type));
    lightDir_[i] = Vec4(dir, range);
    // The intensity is taken at the current game time, so it can change from frame to frame; the
    // test for zero above looks only at the light's base value.
    lightColor_[i] = Vec4(lin(l.color) * l.intensityAt(now), 1.0f);
    // spotAngle is the full width of the cone. At 60 degrees the outer edge lies 30 degrees off
    // the axis (cosine 0.87) and the inner edge at 80 percent of that, 24 degrees (cosine 0.91).
    float outer = glm::radians(std::clamp(l.spotAngle, 0.1f, 179.0f) * 0.5f);
    // The third value is the light's shadow slot; -1 means none until planShadows gives it one.
    lightSpot_[i] = Vec3(std::cos(outer), std::cos(outer * 0.8f), -1.0f);
  }
}

// Decides which lights get a shadow map and builds their matrices; nothing is drawn yet. It needs
// visible_ and the arrays from gatherLights, and goes through the lights in that order, so the
// foremost ones get the maps. Lights left over when the maps run out still shine, without shadows.
// Slots 0 to kMaxShadows - 1 are flat maps and cube maps follow.
void GlRenderer::planShadows(const RenderSystem& rs, const Vec3& eye, RenderStats& stats) {
  shadowCount_ = 0;
  cubeCount_ = 0;
  // What a light reaches; a light that reaches no room seen casts nothing worth a map.
  const bool rooms = rs.roomCulling() && !rs.rooms().empty();
  auto reach = [&](const FrameLight& fl) {
    // A directional light has no place of its own, so it is taken to reach every room.
    return rooms && fl.type != 2 ? rs.rooms().reach(fl.position, fl.range) : RoomGraph::kAll;
  };
  // Its casters: what lies in the rooms it reaches that are seen or hold it.
  // (Rooms are boxes: a ray from its room into a room seen crosses no third
  // room, so a caster in a room neither seen nor its own shadows nothing seen.)
  auto casters = [&](const FrameLight& fl, RoomGraph::Mask lit) {
    if (lit == RoomGraph::kAll) return lit;
    const RoomGraph::Mask home = rs.rooms().roomsAt(fl.position);
    // A light that stands in no room belongs to the outside.
    return lit & (visible_ | (home ? home : RoomGraph::bit(RoomGraph::kOutside)));
  };
  // Its shadows would keep its light off everything seen (the walls between
  // lie in its rooms and cast), so it lights nothing instead.
  auto walledOff = [&](int i, RenderStats& st) {
    frameLights_[static_cast<size_t>(i)].walledOff = true;
    ++st.shadowsSkipped;
  };
  // Point lights: the nearest ones with shadows, while the look allows them.
  // The six views follow the cube map's own faces (+X, -X, +Y, -Y, +Z, -Z).
  static const Vec3 kFaceDir[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  static const Vec3 kFaceUp[6] = {{0, -1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0}};
  for (int i = 0; rs.settings().pointShadows && i < frameLightCount_ && cubeCount_ < glsl::kMaxPointShadows; ++i) {
    const Light& l = *lightOrder_[static_cast<size_t>(i)].second;
    if (!l.shadows || l.type != LightType::Point) continue;
    const FrameLight& fl = frameLights_[static_cast<size_t>(i)];
    const RoomGraph::Mask lit = reach(fl);
    if (!(lit & visible_)) {
      // A light dropped here takes no slot, so the next one in line can have the map.
      walledOff(i, stats);
      continue;
    }
    CubeShadow& c = cubes_[static_cast<size_t>(cubeCount_)];
    c.light = i;
    c.reach = casters(fl, lit);
    // Six square views of 90 degrees meet edge to edge and cover every direction round the light.
    // Nothing beyond its range is lit, so the range serves as the far plane.
    const Mat4 proj = glm::perspectiveRH_NO(glm::radians(90.0f), 1.0f, glsl::kPointShadowNear, fl.range);
    for (int f = 0; f < 6; ++f) c.viewProj[static_cast<size_t>(f)] = proj * glm::lookAtRH(fl.position, fl.position + kFaceDir[f], kFaceUp[f]);
    // Counted on from the flat maps: if kMaxShadows were 2, the first cube map would be slot 2.
    // drawScene tells the two kinds apart by this.
    lightSpot_[static_cast<size_t>(i)].z = static_cast<float>(glsl::kMaxShadows + cubeCount_);
    cubeLight_[static_cast<size_t>(cubeCount_)] = Vec4(fl.position, fl.range);
    ++cubeCount_;
  }
  for (int i = 0; i < frameLightCount_ && shadowCount_ < glsl::kMaxShadows; ++i) {
    const Light& l = *lightOrder_[static_cast<size_t>(i)].second;
    if (!l.shadows || l.type == LightType::Point) continue;
    const FrameLight& fl = frameLights_[static_cast<size_t>(i)];
    const RoomGraph::Mask lit = reach(fl);
    if (!(lit & visible_)) {
      walledOff(i, stats);
      continue;
    }
    const Vec3 dir = Vec3(lightDir_[static_cast<size_t>(i)]);
    // An up vector parallel to the view direction would leave lookAt without a sideways axis, so
    // within about 8 degrees of straight up or down another one is used.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Shadow& s = shadows_[static_cast<size_t>(shadowCount_)];
    s.light = i;
    s.reach = casters(fl, lit);
    if (fl.type == 2) {
      // Round the camera, `range` each way, snapped to whole texels so that edges hold still.
      const float r = fl.range;
      // Turns only, without moving. The snapping below happens in the light's own axes, so while
      // the light keeps its direction the texel grid stays fixed in the world as the camera moves.
      const Mat4 rot = glm::lookAtLH(Vec3(0.0f), dir, up);
      Vec3 c = Vec3(rot * Vec4(eye, 1.0f));
      // The world size of one texel: with a range of 20 and a map of 1024 it would be 40 / 1024,
      // about 0.04.
      const float texel = 2.0f * r / static_cast<float>(kShadowSize);
      c.x = std::floor(c.x / texel) * texel;
      c.y = std::floor(c.y / texel) * texel;
      // Starts the view 2r in front of the eye on the light's side. With a depth of 4r, casters up
      // to 2r towards the light and surfaces up to 2r beyond the eye fit in.
      c.z -= 2.0f * r;
      const Mat4 view = glm::translate(Mat4(1.0f), -c) * rot;
      s.viewProj = glm::orthoLH_NO(-r, r, -r, r, 0.0f, 4.0f * r) * view;
      // The first part grows with the texel, since a coarser map misjudges depth over a wider
      // patch.
      s.bias = Vec2(texel * 1.5f, 0.0015f);
    } else {
      // A tenth wider than the cone, 66 degrees for a 60 degree light, so the cone's edge doesn't
      // fall on the map's border. The limit of 170 keeps the projection from degenerating.
      const float angle = glm::radians(std::clamp(l.spotAngle * 1.1f, 1.0f, 170.0f));
      const Mat4 view = glm::lookAtLH(fl.position, fl.position + dir, up);
      s.viewProj = glm::perspectiveLH_NO(angle, 1.0f, 0.05f, fl.range) * view;
      s.bias = Vec2(0.02f, 0.0004f);
    }
    lightSpot_[static_cast<size_t>(i)].z = static_cast<float>(shadowCount_);
    shadowMats_[static_cast<size_t>(shadowCount_)] = s.viewProj;
    shadowBias_[static_cast<size_t>(shadowCount_)] = s.bias;
    ++shadowCount_;
  }
}

// Flattens everything drawable into items_, each with its matrix, bounding sphere and rooms.
// drawCasters and drawScene then filter the same list, once for each shadow map and once for the
// view.
void GlRenderer::gatherItems(const RenderSystem& rs) {
  items_.clear();
  const StaticBatcher& statics = rs.statics();
  if (statics.generation() != staticGeneration_) {
    // The merge was made again: the old merged meshes go.
    staticGeneration_ = statics.generation();
    dropUnused();
  }
  // `add` reads these by reference, as it does `rooms` below. The loops further down change them
  // between calls, so the order of the sections matters.
  bool draws = true, casts = true;
  int small = -1;  // -1: by the item's size
  // The rooms a moving thing lies in, by its bounds; merged meshes know theirs.
  const RoomGraph& graph = rs.rooms();
  const bool byRoom = rs.roomCulling() && !graph.empty();
  RoomGraph::Mask rooms = RoomGraph::kAll;  // kAll: by the item's bounds
  auto add = [&](const Material& mat, const std::shared_ptr<const Mesh>& m, const Mat4& model, const Mat4* joints, int jointCount,
                 const Bounds* skinBounds) {
    const GpuMesh* g = mesh(m);
    if (!g || g->count == 0) return;
    // The longest axis of the matrix gives the largest scale, so the sphere still covers a
    // stretched mesh: scaled by (1, 2, 1), a radius of 1.5 becomes 3.
    const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    Vec3 c = g->center;
    float r = g->radius;
    if (skinBounds) {
      // A bending body stays near its rest bounds: give it room to swing.
      c = skinBounds->center();
      // Three quarters of the diagonal instead of half makes the sphere half as big again as at
      // rest.
      r = glm::length(skinBounds->size()) * 0.75f;
    }
    // Compares the diameter in the world, unless the merged casters have said already. Small
    // things are left out of the cube maps in drawCasters.
    const bool tiny = small >= 0 ? small != 0 : 2.0f * r * scale < StaticBatcher::kSmallCaster;
    const Vec3 centre(model * Vec4(c, 1.0f));
    const float radius = r * scale;
    RoomGraph::Mask in = RoomGraph::kAll;
    // A moving thing is looked up by the box round its sphere, so it may count for a neighbouring
    // room it doesn't quite touch, but isn't missed.
    if (byRoom) in = rooms != RoomGraph::kAll ? rooms : graph.roomsOf(centre - Vec3(radius), centre + Vec3(radius));
    items_.push_back(DrawItem{&mat, g, joints, jointCount, nullptr, model, centre, radius, 0.0f, draws, casts, tiny, in, 0, {}});
  };
  for (const MeshRenderer* r : rs.renderers()) {
    const MeshFilter* f = r->filter();
    if (!f) continue;
    // Such a mesh is already part of a merged batch and would otherwise be drawn twice.
    if (r->isStatic && StaticBatcher::merges(r->material, f->mesh().skinned())) continue;
    f->mesh();
    add(r->material, f->sharedMesh(), r->transform().localToWorld(), nullptr, 0, nullptr);
  }
  for (ModelRenderer* r : rs.modelRenderers()) {
    const Model* m = r->model();
    if (!m) continue;
    // Has to come before the joints and part matrices are read. Items keep only a pointer to the
    // joints, so the pose must not change again until the frame is drawn.
    r->updatePose();
    const Mat4 base = r->modelMatrix();
    for (size_t i = 0; i < m->parts.size(); ++i) {
      const ModelPart& p = m->parts[i];
      if (!r->shows(i)) continue;
      if (r->isStatic && StaticBatcher::merges(r->material(i), p.skinned())) continue;
      // A skinned part is placed by its joints on top of the model's matrix, and its sphere comes
      // from the whole model's bounds. A rigid part has a matrix of its own instead.
      if (p.skinned())
        add(r->material(i), p.mesh, base, r->joints(i), static_cast<int>(p.joints.size()), &m->bounds);
      else
        add(r->material(i), p.mesh, base * r->partMatrix(i), nullptr, 0, nullptr);
    }
  }
  // The merged static surfaces: drawn in the view, their casters into the shadows.
  static const Material kCaster;
  // Merged surfaces cast nothing themselves, as their shadows come from the separate caster meshes
  // below; with both, each shadow would be drawn twice. Their vertices are already in world space,
  // hence the identity matrix.
  casts = false;
  for (const StaticBatch& b : statics.batches()) {
    rooms = b.rooms;
    add(b.material, b.mesh, Mat4(1.0f), nullptr, 0, nullptr);
  }
  // From here on items only cast. They keep the address of kCaster, which is why it is static and
  // not a plain local.
  draws = false;
  casts = true;
  for (const StaticCasters& c : statics.casters()) {
    small = c.small ? 1 : 0;
    rooms = c.rooms;
    add(kCaster, c.mesh, Mat4(1.0f), nullptr, 0, nullptr);
  }
}

// Fills the attached depth map with the items that can shade something. With `faces` null it draws
// one flat map through `viewProj`. Otherwise the geometry stage spreads each draw over the six
// faces of a cube, so `viewProj` is the identity and culling goes by distance from `light`.
void GlRenderer::drawCasters(const std::array<DepthProgram, 2>& progs, const Mat4& viewProj, const Mat4* faces,
                             const Vec3* light, float range, RoomGraph::Mask reach, RenderStats& stats) {
  glClear(GL_DEPTH_BUFFER_BIT);
  const auto planes = frustumPlanes(viewProj);
  int bound = -1;
  for (const DrawItem& it : items_) {
    if (!it.casts || it.material->unlit || it.material->translucent() || (faces && it.small)) continue;
    // For a cube there is no single view volume: with a range of 10, a caster of radius 1 is left
    // out once its centre is more than 11 away.
    if (faces ? glm::length(it.center - *light) > range + it.radius : !sphereVisible(planes, it.center, it.radius)) continue;
    // Tested last, so the count shows only what the rooms saved beyond the test by shape.
    if (!(it.rooms & reach)) {
      ++stats.roomCulledCasts;
      continue;
    }
    const int skinned = it.joints ? 1 : 0;
    const DepthProgram& d = progs[static_cast<size_t>(skinned)];
    // The matrices are sent only when the program changes. `bound` starts at -1 for each map, so
    // no map inherits those of the one before.
    if (bound != skinned) {
      d.prog.use();
      glUniformMatrix4fv(d.viewProj, 1, GL_FALSE, &viewProj[0][0]);
      if (faces) glUniformMatrix4fv(d.faces, 6, GL_FALSE, &faces[0][0][0]);
      bound = skinned;
    }
    glUniformMatrix4fv(d.model, 1, GL_FALSE, &it.model[0][0]);
    if (it.joints) glUniformMatrix4fv(d.joints, it.jointCount, GL_FALSE, &(*it.joints)[0][0]);
    glBindVertexArray(it.mesh->vao);
    glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    ++stats.shadowDrawCalls;
    // Counts a mesh once, even when the geometry stage repeats it for the faces of a cube.
    stats.triangles += it.mesh->count / 3;
  }
}

// Renders the maps that planShadows laid out. It leaves its own framebuffer bound and face culling
// off; drawScene puts back the target and sets the state it needs.
void GlRenderer::drawShadows(RenderStats& stats) {
  if (shadowCount_ == 0 && cubeCount_ == 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  // This framebuffer has no colour attachment, and OpenGL 3.3 calls it complete only when nothing
  // is to be drawn to or read from one.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Needed before drawCasters clears: glClear leaves depth alone while depth writes are off.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Both faces cast (thin walls and planes too); the offset keeps lit faces off their own shadow.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glViewport(0, 0, kShadowSize, kShadowSize);
  for (int s = 0; s < shadowCount_; ++s) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_[static_cast<size_t>(s)], 0);
    const Shadow& sh = shadows_[static_cast<size_t>(s)];
    drawCasters(depthProgs_, sh.viewProj, nullptr, nullptr, 0.0f, sh.reach, stats);
  }
  glViewport(0, 0, kCubeSize, kCubeSize);
  for (int c = 0; c < cubeCount_; ++c) {
    const CubeShadow& cube = cubes_[static_cast<size_t>(c)];
    const FrameLight& fl = frameLights_[static_cast<size_t>(cube.light)];
    // Attached whole, the cube is a layered target: one clear empties all the faces, and the
    // geometry stage chooses the face for each triangle.
    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, cubeTex_[static_cast<size_t>(c)], 0);  // all six faces
    drawCasters(cubeDepthProgs_, Mat4(1.0f), cube.viewProj.data(), &fl.position, fl.range, cube.reach, stats);
  }
  // Left on, the offset would also shift the depth of the scene's own surfaces.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
  stats.shadowMaps = shadowCount_ + cubeCount_;
  stats.pointShadowMaps = cubeCount_;
}

// Writes the indices of the lights that touch a sphere to `out` and returns how many; entries past
// that number are not set. If there are too many, those with the lowest score win.
int GlRenderer::pickLights(const Vec3& center, float radius, std::array<int, glsl::kMaxDrawLights>& out) const {
  std::array<std::pair<float, int>, glsl::kMaxFrameLights> cand;
  int n = 0;
  for (int i = 0; i < frameLightCount_; ++i) {
    const FrameLight& l = frameLights_[i];
    if (l.walledOff) continue;
    if (l.type == 2) {
      // A directional light reaches everything, so it passes without a distance test.
      cand[n++] = {-1.0f, i};
      continue;
    }
    float d = glm::length(l.position - center) - radius;
    // The score is the share of the range used up before the sphere begins: a light 6 away with
    // range 10 and a sphere of radius 1 give 5 / 10 = 0.5. Below zero the light is inside the
    // sphere.
    if (d < l.range) cand[n++] = {d / l.range, i};
  }
  if (n > glsl::kMaxDrawLights) {
    std::partial_sort(cand.begin(), cand.begin() + glsl::kMaxDrawLights, cand.begin() + n,
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    n = glsl::kMaxDrawLights;
  }
  for (int i = 0; i < n; ++i) out[i] = cand[i].second;
  return n;
}

// Fills the background behind everything else. A plain colour is just a clear; an image or
// gradient is drawn as one triangle covering the screen. Depth testing and writing are left off,
// so the surfaces' state must be set after it.
void GlRenderer::drawSky(const RenderSystem& rs, const Camera& cam, const Mat4& proj) {
  const Material& sky = rs.sky();
  if (!sky.image && !sky.gradient) {
    glClearColor(sky.color.x, sky.color.y, sky.color.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  const Mat4 invProj = glm::inverse(proj);
  // Only the camera's rotation is used, so the sky turns with the view but never comes nearer as
  // the camera moves.
  const glm::mat3 invViewRot = glm::mat3_cast(cam.transform().rotation());
  if (sky.image) {
    skyTextureProg_.use();
    glUniformMatrix4fv(st_.invProj, 1, GL_FALSE, &invProj[0][0]);
    glUniformMatrix3fv(st_.invViewRot, 1, GL_FALSE, &invViewRot[0][0]);
    glUniform4fv(st_.color, 1, &sky.color.x);
    glUniform1i(st_.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture(sky.image, white_));
    glBindSampler(0, skySampler_);
  } else {
    skyGradientProg_.use();
    glUniformMatrix4fv(sg_.invProj, 1, GL_FALSE, &invProj[0][0]);
    glUniformMatrix3fv(sg_.invViewRot, 1, GL_FALSE, &invViewRot[0][0]);
    glUniform3fv(sg_.top, 1, &sky.top.x);
    glUniform3fv(sg_.horizon, 1, &sky.horizon.x);
    glUniform3fv(sg_.bottom, 1, &sky.bottom.x);
  }
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // Otherwise the sky's sampler would go on overriding the wrapping and mipmaps of material images
  // on unit 0.
  glBindSampler(0, 0);
}

// Draws one item with the program and lights that drawScene chose for it; it.program must not be
// null. Programs switch only when they differ from the last one, tracked in bound_.
void GlRenderer::drawItem(const DrawItem& it) {
  MeshProgram& p = *it.program;
  if (&p != bound_) {
    p.prog.use();
    bound_ = &p;
    // Comes after use(), because glUniform calls act on the program in use.
    if (p.frame != frames_) setFrameUniforms(p);
  }
  const Material& mat = *it.material;
  // The inverse transpose keeps normals at right angles to a surface that is scaled unevenly,
  // where the plain matrix would tilt them.
  glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(it.model)));
  // Meshes wind their front faces clockwise. A mirroring matrix, such as a scale of (-1, 1, 1)
  // with determinant -1, turns that round, and without the switch the wrong side would be culled.
  glFrontFace(glm::determinant(glm::mat3(it.model)) < 0.0f ? GL_CCW : GL_CW);
  glUniformMatrix4fv(p.model, 1, GL_FALSE, &it.model[0][0]);
  glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, &normalMat[0][0]);
  // Alpha is coverage and not light, so it skips the gamma step.
  const Vec4 color(lin(Vec3(mat.color)), mat.color.w);
  const Vec3 emissive = lin(mat.emissive);
  glUniform4fv(p.color, 1, &color.x);
  glUniform3fv(p.emissive, 1, &emissive.x);
  glUniform2fv(p.tile, 1, &mat.tile.x);
  if (it.joints) glUniformMatrix4fv(p.joints, it.jointCount, GL_FALSE, &(*it.joints)[0][0]);
  // Gathers the chosen lights side by side, so the shader can loop from 0 to its fixed LIGHTS
  // count. The shadow slot travels along in drawSpot_.
  if (it.lightCount > 0) {
    for (int k = 0; k < it.lightCount; ++k) {
      const int i = it.lights[static_cast<size_t>(k)];
      drawPos_[k] = lightPos_[i];
      drawDir_[k] = lightDir_[i];
      drawColor_[k] = lightColor_[i];
      drawSpot_[k] = lightSpot_[i];
    }
    glUniform4fv(p.lightPos, it.lightCount, &drawPos_[0].x);
    glUniform4fv(p.lightDir, it.lightCount, &drawDir_[0].x);
    glUniform4fv(p.lightColor, it.lightCount, &drawColor_[0].x);
    glUniform3fv(p.lightSpot, it.lightCount, &drawSpot_[0].x);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture(mat.image, white_));
  // A variant without detail maps has no such sampler, which saves three texture binds.
  if (p.normalTex >= 0) {
    glUniform1f(p.roughness, mat.roughness);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture(mat.normalImage, flatNormal_));
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, texture(mat.roughnessImage, white_));
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, texture(mat.lightImage, white_));
    glActiveTexture(GL_TEXTURE0);
  }
  glBindVertexArray(it.mesh->vao);
  glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::drawFilm(const RenderSystem& rs, int width, int height) {
  const RenderSettings& st = rs.settings();
  if (st.vignette <= 0.0f && st.grain <= 0.0f) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Multiplies the picture by the shader's output: 1 leaves a pixel as it is and 0.5 halves it.
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  filmProg_.use();
  glUniform1f(film_.vignette, st.vignette);
  glUniform1f(film_.grain, st.grain * 0.25f);
  // The grain changes each frame and its seed repeats after 61; the small number keeps full
  // precision as a float.
  glUniform1f(film_.seed, static_cast<float>(frames_ % 61));
  glUniform1f(film_.aspect, static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// Turns each line into a flat ribbon facing the camera and draws them all in a single call.
void GlRenderer::drawLines(const RenderSystem& rs, const Mat4& viewProj, const Vec3& eye, RenderStats& stats) {
  lineVerts_.clear();
  for (const LineRenderer* l : rs.lines()) {
    Vec3 a = l->startWorld(), b = l->endWorld();
    Vec3 d = b - a;
    // Drops lines shorter than a millionth of a unit, whose direction would be meaningless, and
    // those with no width or no opacity.
    if (glm::dot(d, d) < 1e-12f || l->width <= 0.0f || l->color.w <= 0.0f) continue;
    auto side = [&](const Vec3& p) {
      // The cross product is at right angles to both the line and the view towards this end. It is
      // scaled to half the width, so a width of 0.2 moves each edge out by 0.1. Seen exactly end
      // on it vanishes, and the ribbon has no width there.
      Vec3 s = glm::cross(d, eye - p);
      float len = glm::length(s);
      return len < 1e-9f ? Vec3(0.0f) : s * (0.5f * l->width / len);
    };
    Vec3 sa = side(a), sb = side(b);
    const Vec4& c = l->color;
    auto vertex = [&](const Vec3& p, float s) { lineVerts_.insert(lineVerts_.end(), {p.x, p.y, p.z, s, c.x, c.y, c.z, c.w}); };
    // Two triangles share the diagonal from a - sa to b + sb. The side value runs from -1 to 1
    // across the ribbon, so the shader can tell how far a pixel is from the middle.
    vertex(a - sa, -1.0f);
    vertex(a + sa, 1.0f);
    vertex(b + sb, 1.0f);
    vertex(a - sa, -1.0f);
    vertex(b + sb, 1.0f);
    vertex(b - sb, -1.0f);
    ++stats.lines;
  }
  if (lineVerts_.empty()) return;
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  const size_t bytes = lineVerts_.size() * sizeof(float);
  if (bytes > lineVboBytes_) {
    // At least doubles, so a slowly growing number of lines doesn't reallocate every frame: from
    // 1000 bytes, a need for 1200 makes it 2000. It doesn't shrink again.
    lineVboBytes_ = std::max(bytes, lineVboBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVboBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), lineVerts_.data());
  glEnable(GL_DEPTH_TEST);
  // Lines are hidden by what stands in front but write no depth, so crossing lines don't cut each
  // other.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Light is added to the picture, so the order of the lines makes no difference.
  glBlendFunc(GL_ONE, GL_ONE);
  lineProg_.use();
  glUniformMatrix4fv(lineViewProj_, 1, GL_FALSE, &viewProj[0][0]);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineVerts_.size() / kLineFloats));
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Draws to the window; drawScene itself works on whichever framebuffer is bound when it is called.
void GlRenderer::draw(const RenderSystem& rs, int width, int height, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  drawScene(rs, width, height, stats);
}

// Draws the same frame into an offscreen target and reads it back into `out`. The window's
// framebuffer is bound again even when the reading fails.
bool GlRenderer::capture(const RenderSystem& rs, int width, int height, RenderStats& stats, Image& out, std::string& err) {
  if (!frame_.bind(width, height, err)) return false;
  drawScene(rs, width, height, stats);
  bool ok = frame_.read(out, err);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

// Draws one frame into the framebuffer bound on entry. Without a camera the picture is black, but
// the user interface still appears. The statistics start afresh each time.
void GlRenderer::drawScene(const RenderSystem& rs, int width, int height, RenderStats& stats) {
  stats = RenderStats();
  // The new number makes every program's frame values stale, so drawItem sends them again.
  ++frames_;
  GLint target = 0;
  // Remembered because the shadow pass binds its own framebuffer.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  const Camera* cam = rs.activeCamera();
  if (!cam) {
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    // A clear obeys the depth mask and the scissor box, so both are reset first.
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 view = cam->viewMatrix();
    const Mat4 proj = cam->projectionMatrix(aspect);
    const Mat4 viewProj = proj * view;
    const Vec3 eye = cam->transform().position();
    const RenderSettings& st = rs.settings();
    // Set ahead of the other frame values because gatherLights already converts colours with it.
    frameValues_.gamma = st.gamma;

    // The rooms seen, the lights, what there is to draw, and the shadows
    // first (they need their own target).
    visible_ = rs.roomCulling() ? rs.rooms().visible(viewProj, eye) : RoomGraph::kAll;
    if (visible_ != RoomGraph::kAll) stats.roomsSeen = std::popcount(visible_);
    gatherLights(rs, eye);
    stats.lights = frameLightCount_;
    // planShadows needs the lights and the visible rooms, and drawShadows needs both its plan and
    // the items, so these four calls can't change places.
    planShadows(rs, eye, stats);
    gatherItems(rs);
    drawShadows(stats);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);

    if (cam->clearFlags == CameraClear::Color) {
      const Vec4& bg = cam->backgroundColor;
      glClearColor(bg.x, bg.y, bg.z, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
      drawSky(rs, *cam, proj);
    }

    // What is in view, with the lights that reach it.
    const int fog = fogVariant(rs);
    const auto planes = frustumPlanes(viewProj);
    opaque_.clear();
    blended_.clear();
    for (DrawItem& it : items_) {
      if (!it.draws) continue;
      // The room test is a single AND of bits, so it goes before the six planes.
      if (!(it.rooms & visible_)) {
        ++stats.roomCulled;
        continue;
      }
      if (!sphereVisible(planes, it.center, it.radius)) {
        ++stats.culled;
        continue;
      }
      const Material& mat = *it.material;
      // View depth grows away from the camera; both sorts below rely on that.
      it.viewDepth = (view * Vec4(it.center, 1.0f)).z;
      it.lightCount = mat.unlit ? 0 : pickLights(it.center, it.radius, it.lights);
      int shadows = 0, pointShadows = 0;
      for (int k = 0; k < it.lightCount; ++k) {
        const float slot = lightSpot_[static_cast<size_t>(it.lights[static_cast<size_t>(k)])].z;
        // Takes the number of maps in the whole frame and not just this item's, because slots are
        // numbered across the frame: an item lit only by the light in slot 1 still needs a shader
        // that knows two maps.
        if (slot >= static_cast<float>(glsl::kMaxShadows)) pointShadows = cubeCount_;
        else if (slot >= 0.0f) shadows = shadowCount_;
      }
      ProgramKey key{mat.unlit ? kUnlitVariant : it.lightCount, fog, it.joints != nullptr, mat.detailed(), st.gamma, shadows,
                     pointShadows};
      it.program = meshProgram(key);
      // Its variant failed to build; the rest of the frame goes on without this item.
      if (!it.program) continue;
      (mat.translucent() ? blended_ : opaque_).push_back(it);
      ++stats.drawCalls;
      stats.triangles += it.mesh->count / 3;
    }

    // Must be complete before the first drawItem, which sends these values to each program once.
    frameValues_.viewProj = viewProj;
    frameValues_.eye = eye;
    frameValues_.ambient = lin(st.ambient);
    frameValues_.fog = Vec3(st.fog.density, st.fog.start, st.fog.end);
    frameValues_.fogColor = lin(st.fog.color);
    // The sky and shadow passes used other programs, so the first item has to bind its own again.
    bound_ = nullptr;
    for (int s = 0; s < shadowCount_; ++s) {
      // The units match the numbers set in setFrameUniforms. Binding once is enough, as the
      // materials use only units 0 to 3.
      glActiveTexture(static_cast<GLenum>(GL_TEXTURE4 + s));
      glBindTexture(GL_TEXTURE_2D, shadowTex_[static_cast<size_t>(s)]);
    }
    for (int c = 0; c < cubeCount_; ++c) {
      glActiveTexture(static_cast<GLenum>(GL_TEXTURE6 + c));
      glBindTexture(GL_TEXTURE_CUBE_MAP, cubeTex_[static_cast<size_t>(c)]);
    }
    glActiveTexture(GL_TEXTURE0);
    // Nearest first, so the depth test spares the pixels behind.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) { return a.viewDepth < b.viewDepth; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (const DrawItem& it : opaque_) drawItem(it);

    if (!blended_.empty()) {
      // Farthest first, since blending mixes each surface with what is already behind it.
      std::sort(blended_.begin(), blended_.end(), [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Translucent surfaces are still hidden by opaque ones but leave no depth, so they can't
      // block each other when their order by centre isn't right for every pixel.
      glDepthMask(GL_FALSE);
      for (const DrawItem& it : blended_) drawItem(it);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    // Back to GL's default winding, as drawItem may have left either one set.
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);

    // Lines come after all surfaces so that they glow over translucent ones too. The film then
    // darkens the finished picture, and the user interface is drawn later so that it stays clear
    // of that.
    drawLines(rs, viewProj, eye, stats);
    drawFilm(rs, width, height);
  }

  if (const UiDrawList* ui = rs.overlay()) stats.uiQuads = overlay_.draw(*ui, width, height, white_, frames_);
  // drawLines leaves depth writes off, and while they are off a clear would not touch the depth
  // buffer.
  glDepthMask(GL_TRUE);
}

}  // namespace zirna
