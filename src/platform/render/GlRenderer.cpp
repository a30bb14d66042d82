#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/image/Image.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiDrawList.h"

namespace zirna {

namespace {
constexpr int kLineFloats = 8;  // x, y, z, side, r, g, b, a

// The six planes of the view volume (x, y, z, w with inside >= 0), normalised.
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  std::array<Vec4, 6> p = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                           row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  for (Vec4& v : p) v /= std::max(glm::length(Vec3(v)), 1e-12f);
  return p;
}

bool sphereVisible(const std::array<Vec4, 6>& planes, const Vec3& c, float r) {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}
}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(std::string& err) {
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  if (!r->init(err)) return nullptr;
  return r;
}

GlRenderer::~GlRenderer() {
  for (auto& [m, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (auto& [i, t] : textures_) glDeleteTextures(1, &t.id);
  if (white_) glDeleteTextures(1, &white_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (skySampler_) glDeleteSamplers(1, &skySampler_);
  if (lineVao_) glDeleteVertexArrays(1, &lineVao_);
  if (lineVbo_) glDeleteBuffers(1, &lineVbo_);
}

bool GlRenderer::init(std::string& err) {
  if (epoxy_gl_version() < 33) {
    err = "OpenGL 3.3 is needed, this context has " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  if (!skyGradientProg_.build("sky gradient", glsl::kSkyVertex, glsl::kSkyGradientFragment, err)) return false;
  if (!skyTextureProg_.build("sky texture", glsl::kSkyVertex, glsl::kSkyTextureFragment, err)) return false;
  if (!lineProg_.build("line", glsl::kLineVertex, glsl::kLineFragment, err)) return false;
  if (!overlay_.init(err)) return false;
  // The plainest surface program shows at once whether the surface source builds here.
  if (!meshProgram(0, 0)) {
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
  lineViewProj_ = lineProg_.uniform("uViewProj");

  const uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenVertexArrays(1, &emptyVao_);
  glGenSamplers(1, &skySampler_);
  glSamplerParameteri(skySampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(skySampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(skySampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(skySampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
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

GlRenderer::MeshProgram* GlRenderer::meshProgram(int lightsOrUnlit, int fog) {
  std::unique_ptr<MeshProgram>& slot = meshProgs_[static_cast<size_t>(fog * (kUnlitVariant + 1) + lightsOrUnlit)];
  if (slot) return slot->failed ? nullptr : slot.get();
  slot = std::make_unique<MeshProgram>();
  MeshProgram& p = *slot;
  const bool unlit = lightsOrUnlit == kUnlitVariant;
  const std::string defs = std::string(glsl::kVersion) + "#define LIGHTS " + std::to_string(unlit ? 0 : lightsOrUnlit) +
                           "\n#define UNLIT " + (unlit ? "1" : "0") + "\n#define FOG " + std::to_string(fog) + "\n";
  const std::string vs = std::string(glsl::kVersion) + glsl::kMeshVertex;
  const std::string fs = defs + glsl::kMeshFragment;
  std::string err;
  if (!p.prog.build("surface", vs.c_str(), fs.c_str(), err)) {
    p.failed = true;
    if (error_.empty()) error_ = err;
    return nullptr;
  }
  const GlProgram& g = p.prog;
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
  return &p;
}

void GlRenderer::setFrameUniforms(MeshProgram& p) {
  const auto& f = frameValues_;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &f.viewProj[0][0]);
  glUniform3fv(p.ambient, 1, &f.ambient.x);
  glUniform3fv(p.cameraPos, 1, &f.eye.x);
  glUniform3fv(p.fog, 1, &f.fog.x);
  glUniform3fv(p.fogColor, 1, &f.fogColor.x);
  glUniform1i(p.tex, 0);
  p.frame = frames_;
}

int GlRenderer::fogVariant(const RenderSystem& rs) const {
  const RenderSettings::Fog& fog = rs.settings().fog;
  if (!fog.enabled) return 0;
  return fog.mode == FogMode::Linear ? 1 : fog.mode == FogMode::Exp ? 2 : 3;
}

const GlRenderer::GpuMesh* GlRenderer::mesh(const MeshFilter& f) {
  const Mesh& m = f.mesh();
  if (auto it = meshes_.find(&m); it != meshes_.end()) return &it->second;
  GpuMesh g;
  g.keep = f.sharedMesh();
  const size_t n = m.positions.size();
  std::vector<float> v(n * 8, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    float* o = &v[i * 8];
    o[0] = m.positions[i].x;
    o[1] = m.positions[i].y;
    o[2] = m.positions[i].z;
    if (i < m.normals.size()) {
      o[3] = m.normals[i].x;
      o[4] = m.normals[i].y;
      o[5] = m.normals[i].z;
    }
    if (i < m.uvs.size()) {
      o[6] = m.uvs[i].x;
      o[7] = m.uvs[i].y;
    }
  }
  // Indices that point past the vertices would read outside the buffer: leave such a mesh out.
  bool ok = true;
  for (uint32_t idx : m.indices) ok = ok && idx < n;
  if (ok && !m.indices.empty()) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
  }
  Bounds b = m.bounds();
  g.center = b.center();
  g.radius = glm::length(b.size()) * 0.5f;
  return &meshes_.emplace(&m, std::move(g)).first->second;
}

GLuint GlRenderer::texture(const Material& m) {
  if (!m.image || m.image->empty()) return white_;
  const Image* img = m.image.get();
  if (auto it = textures_.find(img); it != textures_.end()) return it->second.id;
  GpuTexture t;
  t.keep = m.image;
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

void GlRenderer::dropUnused() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.keep.use_count() == 1) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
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
    float score = l->type == LightType::Directional ? -1e30f : glm::length(l->transform().position() - eye) - l->range;
    lightOrder_.emplace_back(score, l);
  }
  const size_t n = std::min(lightOrder_.size(), static_cast<size_t>(glsl::kMaxFrameLights));
  if (lightOrder_.size() > n)
    std::partial_sort(lightOrder_.begin(), lightOrder_.begin() + static_cast<std::ptrdiff_t>(n), lightOrder_.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
  frameLightCount_ = static_cast<int>(n);
  for (size_t i = 0; i < n; ++i) {
    const Light& l = *lightOrder_[i].second;
    const Transform& t = l.transform();
    int type = l.type == LightType::Point ? 0 : l.type == LightType::Spot ? 1 : 2;
    Vec3 pos = t.position();
    Vec3 dir = glm::normalize(t.forward());
    float range = std::max(l.range, 1e-3f);
    frameLights_[i] = FrameLight{pos, range, type};
    lightPos_[i] = Vec4(pos, static_cast<float>(type));
    lightDir_[i] = Vec4(dir, range);
    lightColor_[i] = Vec4(l.color * l.intensity, 1.0f);
    float outer = glm::radians(std::clamp(l.spotAngle, 0.1f, 179.0f) * 0.5f);
    lightSpot_[i] = Vec2(std::cos(outer), std::cos(outer * 0.8f));
  }
}

int GlRenderer::pickLights(const Vec3& center, float radius, std::array<int, glsl::kMaxDrawLights>& out) const {
  std::array<std::pair<float, int>, glsl::kMaxFrameLights> cand;
  int n = 0;
  for (int i = 0; i < frameLightCount_; ++i) {
    const FrameLight& l = frameLights_[i];
    if (l.type == 2) {
      cand[n++] = {-1.0f, i};
      continue;
    }
    float d = glm::length(l.position - center) - radius;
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
  const glm::mat3 invViewRot = glm::mat3_cast(cam.transform().rotation());
  if (sky.image) {
    skyTextureProg_.use();
    glUniformMatrix4fv(st_.invProj, 1, GL_FALSE, &invProj[0][0]);
    glUniformMatrix3fv(st_.invViewRot, 1, GL_FALSE, &invViewRot[0][0]);
    glUniform4fv(st_.color, 1, &sky.color.x);
    glUniform1i(st_.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture(sky));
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
  glBindSampler(0, 0);
}

void GlRenderer::drawItem(const DrawItem& it) {
  MeshProgram& p = *it.program;
  if (&p != bound_) {
    p.prog.use();
    bound_ = &p;
    if (p.frame != frames_) setFrameUniforms(p);
  }
  const Material& mat = it.renderer->material;
  glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(it.model)));
  glFrontFace(glm::determinant(glm::mat3(it.model)) < 0.0f ? GL_CCW : GL_CW);
  glUniformMatrix4fv(p.model, 1, GL_FALSE, &it.model[0][0]);
  glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, &normalMat[0][0]);
  glUniform4fv(p.color, 1, &mat.color.x);
  glUniform3fv(p.emissive, 1, &mat.emissive.x);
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
    glUniform2fv(p.lightSpot, it.lightCount, &drawSpot_[0].x);
  }
  glBindTexture(GL_TEXTURE_2D, texture(mat));
  glBindVertexArray(it.mesh->vao);
  glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::drawLines(const RenderSystem& rs, const Mat4& viewProj, const Vec3& eye, RenderStats& stats) {
  lineVerts_.clear();
  for (const LineRenderer* l : rs.lines()) {
    Vec3 a = l->startWorld(), b = l->endWorld();
    Vec3 d = b - a;
    if (glm::dot(d, d) < 1e-12f || l->width <= 0.0f || l->color.w <= 0.0f) continue;
    auto side = [&](const Vec3& p) {
      Vec3 s = glm::cross(d, eye - p);
      float len = glm::length(s);
      return len < 1e-9f ? Vec3(0.0f) : s * (0.5f * l->width / len);
    };
    Vec3 sa = side(a), sb = side(b);
    const Vec4& c = l->color;
    auto vertex = [&](const Vec3& p, float s) { lineVerts_.insert(lineVerts_.end(), {p.x, p.y, p.z, s, c.x, c.y, c.z, c.w}); };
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
    lineVboBytes_ = std::max(bytes, lineVboBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVboBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), lineVerts_.data());
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  lineProg_.use();
  glUniformMatrix4fv(lineViewProj_, 1, GL_FALSE, &viewProj[0][0]);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineVerts_.size() / kLineFloats));
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void GlRenderer::draw(const RenderSystem& rs, int width, int height, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  drawScene(rs, width, height, stats);
}

bool GlRenderer::capture(const RenderSystem& rs, int width, int height, RenderStats& stats, Image& out, std::string& err) {
  if (!frame_.bind(width, height, err)) return false;
  drawScene(rs, width, height, stats);
  bool ok = frame_.read(out, err);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

void GlRenderer::drawScene(const RenderSystem& rs, int width, int height, RenderStats& stats) {
  stats = RenderStats();
  ++frames_;
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);

  const Camera* cam = rs.activeCamera();
  if (!cam) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 view = cam->viewMatrix();
    const Mat4 proj = cam->projectionMatrix(aspect);
    const Mat4 viewProj = proj * view;
    const Vec3 eye = cam->transform().position();

    if (cam->clearFlags == CameraClear::Color) {
      const Vec4& bg = cam->backgroundColor;
      glClearColor(bg.x, bg.y, bg.z, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
      drawSky(rs, *cam, proj);
    }

    // What is in view, with the lights that reach it.
    gatherLights(rs, eye);
    stats.lights = frameLightCount_;
    const int fog = fogVariant(rs);
    const auto planes = frustumPlanes(viewProj);
    opaque_.clear();
    blended_.clear();
    for (const MeshRenderer* r : rs.renderers()) {
      const MeshFilter* f = r->filter();
      if (!f) continue;
      const GpuMesh* g = mesh(*f);
      if (!g || g->count == 0) continue;
      const Mat4& model = r->transform().localToWorld();
      Vec3 center = Vec3(model * Vec4(g->center, 1.0f));
      float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
      float radius = g->radius * scale;
      if (!sphereVisible(planes, center, radius)) {
        ++stats.culled;
        continue;
      }
      DrawItem it{r, g, nullptr, model, (view * Vec4(center, 1.0f)).z, 0, {}};
      it.lightCount = r->material.unlit ? 0 : pickLights(center, radius, it.lights);
      it.program = meshProgram(r->material.unlit ? kUnlitVariant : it.lightCount, fog);
      if (!it.program) continue;
      (r->material.translucent() ? blended_ : opaque_).push_back(it);
      ++stats.drawCalls;
      stats.triangles += g->count / 3;
    }

    const RenderSettings& st = rs.settings();
    frameValues_.viewProj = viewProj;
    frameValues_.eye = eye;
    frameValues_.ambient = st.ambient;
    frameValues_.fog = Vec3(st.fog.density, st.fog.start, st.fog.end);
    frameValues_.fogColor = st.fog.color;
    bound_ = nullptr;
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
      std::sort(blended_.begin(), blended_.end(), [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      for (const DrawItem& it : blended_) drawItem(it);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);

    drawLines(rs, viewProj, eye, stats);
  }

  if (const UiDrawList* ui = rs.overlay()) stats.uiQuads = overlay_.draw(*ui, width, height, white_, frames_);
  glDepthMask(GL_TRUE);
}

}  // namespace zirna
