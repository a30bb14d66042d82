#pragma once
// The world's picture: the scene's look (ambient light, fog, sky), the
// cameras, renderers, lights and lines that are enabled, and the user
// interface's draw list laid over the 3D view. Game code reads and changes
// the look at run time the same way with or without a window; only the
// window runner attaches an OpenGL context, and without one nothing is drawn.
//
// Run-time changes of the look are trace events "render"
// {op: "fog", value: bool}, {op: "fog_color", value: [r, g, b]},
// {op: "fog_density", value: f}, {op: "ambient", value: [r, g, b]},
// {op: "sky", value: MATERIAL}, {op: "gamma", value: bool}, {op: "vignette", value: f}, {op: "grain", value: f},
// {op: "point_shadows", value: bool}.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/System.h"
#include "platform/model/ModelCache.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RoomGraph.h"
#include "platform/render/StaticBatcher.h"
#include "platform/render/TextureCache.h"

namespace zirna {

class World;
class Camera;
class MeshRenderer;
class ModelRenderer;
class Light;
class LineRenderer;
class RoomCover;
class GlRenderer;
struct UiDrawList;

struct RenderStats {
  int drawCalls = 0;   // meshes and model parts drawn, shadow passes included
  int shadowDrawCalls = 0;  // of those, into shadow maps
  int culled = 0;      // meshes outside the view
  int roomCulled = 0;  // meshes left out of the view for lying in rooms not seen
  int roomCulledCasts = 0;  // draws left out of shadow maps for lying in rooms the light does not reach
  int roomsSeen = 0;   // rooms the camera sees into (0: the level has none, or the camera is in none)
  int shadowsSkipped = 0;  // shadowed lights whose reach lies in rooms not seen: no map this frame
  int triangles = 0;   // drawn, shadow passes included
  int shadowMaps = 0;  // lights that cast shadows this frame
  int pointShadowMaps = 0;  // of those, point lights (a cube map of six views each)
  int lights = 0;      // lights taken into the frame
  int lines = 0;
  int uiQuads = 0;
};

class RenderSystem : public System {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem() override;

  // --- the scene's look -----------------------------------------------------
  bool checkSettings(const nlohmann::ordered_json& settings, std::string& err) const override;
  void sceneLoaded(const nlohmann::ordered_json& settings) override;
  // The look as the scene file set it, and as it is now.
  const RenderSettings& sceneSettings() const { return scene_; }
  const RenderSettings& settings() const { return now_; }

  bool fogEnabled() const { return now_.fog.enabled; }
  void setFogEnabled(bool on);
  const RenderSettings::Fog& fog() const { return now_.fog; }
  void setFogColor(const Vec3& c);
  void setFogDensity(float density);
  const Vec3& ambient() const { return now_.ambient; }
  void setAmbient(const Vec3& c);
  const Material& sky() const { return now_.sky; }
  void setSky(const Material& m);

  // Light added up in linear light (see RenderSettings::gamma).
  bool gamma() const { return now_.gamma; }
  void setGamma(bool on);
  // The film look's strengths (0 to 1), for the comfort options.
  float vignette() const { return now_.vignette; }
  void setVignette(float strength);
  float grain() const { return now_.grain; }
  void setGrain(float strength);
  // Shadows from point lights (see RenderSettings::pointShadows), for a graphics option.
  bool pointShadows() const { return now_.pointShadows; }
  void setPointShadows(bool on);

  // The level's rooms and openings (from the scene's settings), and whether
  // what lies in rooms not seen is left out (on; off draws everything, to
  // compare pictures and costs).
  const RoomGraph& rooms() const { return rooms_; }
  bool roomCulling() const { return roomCulling_; }
  void setRoomCulling(bool on) { roomCulling_ = on; }

  TextureCache& textures() { return textures_; }
  ModelCache& models() { return models_; }
  // A material's texture by path under the asset folder; false and one error line if it cannot be read.
  bool loadTexture(Material& m, const std::string& path);

  // --- what is drawn ----------------------------------------------------------
  // The camera that draws: the enabled one with the highest depth (the earlier enabled on a tie).
  Camera* activeCamera() const;
  // The scene's main camera: the first enabled camera tagged "MainCamera", else the active one.
  Camera* mainCamera() const;
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<ModelRenderer*>& modelRenderers() const { return modelRenderers_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<LineRenderer*>& lines() const { return lines_; }

  // Called by the components when they are enabled and disabled.
  void addCamera(Camera& c);
  void removeCamera(Camera& c);
  void addRenderer(MeshRenderer& r);
  void removeRenderer(MeshRenderer& r);
  void addModel(ModelRenderer& r);
  void removeModel(ModelRenderer& r);
  void addLight(Light& l);
  void removeLight(Light& l);
  void addLine(LineRenderer& l);
  void removeLine(LineRenderer& l);
  void addCover(RoomCover& c);
  void removeCover(RoomCover& c);
  // Collects the enabled components already in the world (for a system added after the scene loaded).
  void rescan();
  // The static surfaces merged (made again first if they changed).
  const StaticBatcher& staticBatches();
  const StaticBatcher& statics() const { return statics_; }  // as last merged
  // Counts each change of the static renderers' set or look; the merge follows it.
  uint64_t staticVersion() const { return staticVersion_; }
  void staticChanged() { ++staticVersion_; }

  // --- the user interface's layer ------------------------------------------
  // Asked once a frame, when the picture is drawn, for the quads to lay over the 3D view.
  using OverlaySource = std::function<const UiDrawList*()>;
  void setOverlaySource(OverlaySource source) { overlay_ = std::move(source); }
  // A list that stays where it is (the source then always returns it).
  void setOverlay(const UiDrawList* list);
  const UiDrawList* overlay() const { return overlay_ ? overlay_() : nullptr; }
  bool hasOverlaySource() const { return static_cast<bool>(overlay_); }

  // The size of the picture in pixels (the window's drawable size; 1280x720 without one).
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  void setScreenSize(int width, int height);

  // --- drawing (the window runner) --------------------------------------------
  // Creates the GL objects in the current OpenGL 3.3 context; false with `err`.
  bool attachGl(std::string& err);
  // Frees them; the context must still be current.
  void detachGl();
  bool hasGl() const { return gl_ != nullptr; }
  // Draws the frame at the screen size into the window's back buffer. Nothing
  // without GL (but the openings' covers are looked at all the same).
  void drawFrame();
  // A picture of the scene as it is now (what the last frame showed, with
  // whatever changed since), drawn off-screen at the screen size; alpha opaque.
  bool readPixels(Image& out, std::string& err);
  const RenderStats& stats() const { return stats_; }
  // Game time now (flickering lamps follow it).
  double gameTime() const;

 private:
  void trace(const char* op, nlohmann::ordered_json value);
  // Which openings the covers shut this frame (one error line for a cover naming none).
  void updateCovers();
  void dropUnusedIfSceneChanged();

  World& world_;
  TextureCache textures_;
  ModelCache models_;
  RenderSettings scene_;
  RenderSettings now_;
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<ModelRenderer*> modelRenderers_;
  std::vector<Light*> lights_;
  std::vector<LineRenderer*> lines_;
  std::vector<RoomCover*> covers_;
  OverlaySource overlay_;
  int width_ = 1280;
  int height_ = 720;
  std::unique_ptr<GlRenderer> gl_;
  RenderStats stats_;
  StaticBatcher statics_;
  RoomGraph rooms_;
  bool roomCulling_ = true;
  uint64_t staticVersion_ = 0;
  bool sceneChanged_ = false;
  bool glErrorReported_ = false;
};

}  // namespace zirna
