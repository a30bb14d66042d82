#pragma once
// The OpenGL side of the render system: a forward renderer for the scene
// (shadow maps of up to two spot or directional lights and cube maps of up
// to two point lights, sky, opaque surfaces and model parts
// lit per pixel by the ambient light and up to eight lights each, fog, then
// blended surfaces back to front, glowing lines, the film look), then the
// user interface on top. Meshes and textures are uploaded
// once, the first time they are drawn, and kept by identity; a frame
// allocates nothing. Frames go straight to the window; a screenshot draws
// the scene once more into an off-screen picture and reads that.
#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/render/GlFrameTarget.h"
#include "platform/render/GlOverlay.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaderSources.h"
#include "platform/render/RoomGraph.h"

namespace zirna {

class Mesh;
class Camera;
class Light;
class Image;
class Material;
class RenderSystem;
struct RenderStats;

class GlRenderer {
 public:
  // Needs a current OpenGL 3.3 core context; nullptr with `err` if a program does not build.
  static std::unique_ptr<GlRenderer> create(std::string& err);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Draws into the window's back buffer.
  void draw(const RenderSystem& rs, int width, int height, RenderStats& stats);
  // Draws the scene as it is now into an off-screen picture and reads it back.
  bool capture(const RenderSystem& rs, int width, int height, RenderStats& stats, Image& out, std::string& err);
  // Frees the meshes and textures nothing else holds any more.
  void dropUnused();
  size_t meshCount() const { return meshes_.size(); }
  // Why a surface program could not be built (then its surfaces are left out); empty if all is well.
  const std::string& error() const { return error_; }

 private:
  GlRenderer() = default;
  bool init(std::string& err);

  struct GpuMesh {
    std::shared_ptr<const Mesh> keep;  // holds the mesh so its address is not reused
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    Vec3 center{0.0f};
    float radius = 0.0f;
  };
  struct GpuTexture {
    std::shared_ptr<const Image> keep;
    GLuint id = 0;
  };
  struct MeshProgram;
  // One mesh or model part to draw this frame, with its world bounds.
  struct DrawItem {
    const Material* material;
    const GpuMesh* mesh;
    const Mat4* joints;  // a skinned part's palette, else nullptr
    int jointCount;
    MeshProgram* program;
    Mat4 model;
    Vec3 center;
    float radius;
    float viewDepth;
    bool draws;  // in the view (merged casters only cast)
    bool casts;  // into shadow maps (merged surfaces leave that to their casters)
    bool small;  // too small to cast into a point light's cube
    RoomGraph::Mask rooms;  // the rooms it lies in
    int lightCount;
    std::array<int, glsl::kMaxDrawLights> lights;
  };
  struct FrameLight {
    Vec3 position;
    float range;
    int type;  // 0 point, 1 spot, 2 directional
    bool walledOff;  // casts shadows but reaches no room seen: lights nothing this frame
  };
  struct Shadow {
    int light = -1;  // frame light index
    Mat4 viewProj{1.0f};
    Vec2 bias{0.0f};
    RoomGraph::Mask reach = RoomGraph::kAll;  // the rooms whose casters it takes
  };
  // A point light's shadows: six 90-degree views out of it into one cube map,
  // drawn in one pass (each caster once, a geometry stage sends its triangles
  // to the faces they touch).
  struct CubeShadow {
    int light = -1;  // frame light index
    std::array<Mat4, 6> viewProj{};
    RoomGraph::Mask reach = RoomGraph::kAll;
  };

  const GpuMesh* mesh(const std::shared_ptr<const Mesh>& m);
  GLuint texture(const std::shared_ptr<const Image>& img, GLuint fallback);
  void gatherLights(const RenderSystem& rs, const Vec3& eye);
  void gatherItems(const RenderSystem& rs);
  // The shadows of the frame's lights that reach a room seen (`visible_`).
  void planShadows(const RenderSystem& rs, const Vec3& eye, RenderStats& stats);
  void drawShadows(RenderStats& stats);
  struct DepthProgram;
  // Draws what casts shadows into the depth target bound now: into one view
  // (`faces` null: culled by `viewProj`'s frustum) or into a cube's six
  // (`faces`: the six views; only what lies within `range` of `light`),
  // of what lies in the rooms `reach`.
  void drawCasters(const std::array<DepthProgram, 2>& progs, const Mat4& viewProj, const Mat4* faces, const Vec3* light,
                   float range, RoomGraph::Mask reach, RenderStats& stats);
  int pickLights(const Vec3& center, float radius, std::array<int, glsl::kMaxDrawLights>& out) const;
  void drawSky(const RenderSystem& rs, const Camera& cam, const Mat4& proj);
  void drawItem(const DrawItem& it);
  void drawFilm(const RenderSystem& rs, int width, int height);
  int fogVariant(const RenderSystem& rs) const;
  void drawLines(const RenderSystem& rs, const Mat4& viewProj, const Vec3& eye, RenderStats& stats);
  Vec3 lin(const Vec3& c) const;

  GlFrameTarget frame_;
  GlOverlay overlay_;
  void drawScene(const RenderSystem& rs, int width, int height, RenderStats& stats);

  GlProgram skyGradientProg_, skyTextureProg_, lineProg_, filmProg_;
  // The surface programs, by what they are built for (lights, fog, skin, detail, gamma, shadows).
  struct MeshProgram {
    GlProgram prog;
    GLint model, normalMat, viewProj, tex, color, emissive, ambient, cameraPos;
    GLint lightPos, lightDir, lightColor, lightSpot, fog, fogColor;
    GLint tile, normalTex, roughTex, lightTex, roughness, joints, shadow0, shadow1, shadowMat, shadowBias;
    GLint cube0, cube1, cubeLight;
    uint64_t frame = 0;  // the frame its per-frame values were set for
    bool failed = false;
  };
  static constexpr int kUnlitVariant = glsl::kMaxDrawLights + 1;
  struct ProgramKey {
    int lightsOrUnlit = 0, fog = 0;
    bool skinned = false, detail = false, gamma = false;
    int shadows = 0, pointShadows = 0;
    uint32_t code() const {
      return static_cast<uint32_t>(lightsOrUnlit) | static_cast<uint32_t>(fog) << 4 | (skinned ? 1u : 0u) << 6 |
             (detail ? 1u : 0u) << 7 | (gamma ? 1u : 0u) << 8 | static_cast<uint32_t>(shadows) << 9 |
             static_cast<uint32_t>(pointShadows) << 11;
    }
  };
  MeshProgram* meshProgram(const ProgramKey& key);
  void setFrameUniforms(MeshProgram& p);
  std::unordered_map<uint32_t, std::unique_ptr<MeshProgram>> meshProgs_;
  MeshProgram* bound_ = nullptr;
  // Depth only, for the shadow maps and the point lights' cube maps: plain and skinned.
  struct DepthProgram {
    GlProgram prog;
    GLint model = -1, viewProj = -1, joints = -1, faces = -1;
  };
  std::array<DepthProgram, 2> depthProgs_, cubeDepthProgs_;
  struct {
    Mat4 viewProj{1.0f};
    Vec3 eye{0.0f}, ambient{0.0f}, fog{0.0f}, fogColor{0.0f};
    bool gamma = false;
  } frameValues_;
  struct {
    GLint invProj, invViewRot, top, horizon, bottom;
  } sg_{};
  struct {
    GLint invProj, invViewRot, color, tex;
  } st_{};
  struct {
    GLint vignette, grain, seed, aspect;
  } film_{};
  GLint lineViewProj_ = -1;
  GLuint white_ = 0, flatNormal_ = 0;
  GLuint emptyVao_ = 0;
  GLuint skySampler_ = 0;  // round the view, clamped at the top and bottom
  GLuint lineVao_ = 0, lineVbo_ = 0;
  size_t lineVboBytes_ = 0;
  uint64_t frames_ = 0;
  uint64_t staticGeneration_ = 0;  // of the static merge last drawn
  static constexpr int kShadowSize = 1024;
  GLuint shadowFbo_ = 0;
  std::array<GLuint, glsl::kMaxShadows> shadowTex_{};
  std::array<Shadow, glsl::kMaxShadows> shadows_{};
  int shadowCount_ = 0;
  static constexpr int kCubeSize = 256;
  std::array<GLuint, glsl::kMaxPointShadows> cubeTex_{};
  std::array<CubeShadow, glsl::kMaxPointShadows> cubes_{};
  std::array<Vec4, glsl::kMaxPointShadows> cubeLight_{};
  int cubeCount_ = 0;

  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Image*, GpuTexture> textures_;
  std::vector<DrawItem> items_, opaque_, blended_;
  std::vector<std::pair<float, const Light*>> lightOrder_;
  std::vector<float> lineVerts_;
  int frameLightCount_ = 0;
  RoomGraph::Mask visible_ = RoomGraph::kAll;  // the rooms the camera sees this frame
  std::array<FrameLight, glsl::kMaxFrameLights> frameLights_{};
  std::array<Vec4, glsl::kMaxFrameLights> lightPos_{}, lightDir_{}, lightColor_{};
  std::array<Vec3, glsl::kMaxFrameLights> lightSpot_{};
  std::array<Vec4, glsl::kMaxDrawLights> drawPos_{}, drawDir_{}, drawColor_{};
  std::array<Vec3, glsl::kMaxDrawLights> drawSpot_{};
  std::array<Mat4, glsl::kMaxShadows> shadowMats_{};
  std::array<Vec2, glsl::kMaxShadows> shadowBias_{};
  std::string error_;
};

}  // namespace zirna
