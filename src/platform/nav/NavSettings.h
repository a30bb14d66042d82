#pragma once
// How the navigation mesh is built and how many agents the crowd starts
// with: the scene's "navigation" settings block, every key optional.
//
//   "navigation": {
//     "agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.4, "agentSlope": 45,
//     "cellSize": 0.1, "cellHeight": 0.1, "tileSize": 128, "maxAgents": 512,
//     "bounds": {"min": [x, y, z], "max": [x, y, z]}
//   }
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"

namespace zirna {

struct NavSettings {
  float agentRadius = 0.5f;  // the walkable area keeps this far from walls and ledges
  float agentHeight = 2.0f;  // clearance needed under ceilings
  float agentClimb = 0.4f;   // highest step walked up or down
  float agentSlope = 45.0f;  // steepest walkable slope, degrees
  float cellSize = 0.1f;     // voxel width
  float cellHeight = 0.1f;   // voxel height
  int tileSize = 128;        // tile width in cells
  int maxAgents = 512;       // crowd slots at start; the crowd grows when they run out
  bool hasBounds = false;    // only geometry inside these bounds is walked on
  Vec3 boundsMin{0.0f};
  Vec3 boundsMax{0.0f};

  // Reads a "navigation" block. Bad values keep their defaults and add one
  // line each to `errors`, naming the key under `where`.
  static NavSettings fromJson(const nlohmann::ordered_json& block, const std::string& where, std::vector<std::string>& errors);
};

}  // namespace zirna
