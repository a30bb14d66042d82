#pragma once
// The renderer's GLSL programs (OpenGL 3.3 core).
namespace zirna::glsl {

inline constexpr int kMaxFrameLights = 32;  // lights taken into one frame
inline constexpr int kMaxDrawLights = 8;    // lights one surface takes
inline constexpr const char* kVersion = "#version 330 core\n";

inline constexpr int kMaxShadows = 2;       // shadow maps one frame takes (spot and directional lights)
inline constexpr int kMaxPointShadows = 2;  // cube shadow maps one frame takes (point lights)
inline constexpr float kPointShadowNear = 0.05f;  // a cube shadow map's near plane
inline constexpr int kMaxJoints = 64;       // joints one skinned part bends with

// Built once per combination it is used with (a software rasteriser runs
// every branch it is given): SKINNED (0, 1) bends the vertices with the
// joint palette, DETAIL (0, 1) passes tangents and the second UV set on.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aTangent;
layout(location = 4) in vec2 aUv2;
#if SKINNED
layout(location = 5) in uvec4 aJoints;
layout(location = 6) in vec4 aWeights;
uniform mat4 uJoints[64];
#endif
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec2 uTile;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
#if DETAIL
out vec4 vTangent;
out vec2 vUv2;
#endif
void main() {
  vec4 p = vec4(aPos, 1.0);
  vec3 n = aNormal;
  vec3 t = aTangent.xyz;
#if SKINNED
  mat4 s = uJoints[aJoints.x] * aWeights.x + uJoints[aJoints.y] * aWeights.y +
           uJoints[aJoints.z] * aWeights.z + uJoints[aJoints.w] * aWeights.w;
  p = s * p;
  n = mat3(s) * n;
  t = mat3(s) * t;
#endif
  vec4 w = uModel * p;
  vWorld = w.xyz;
  vNormal = uNormalMat * n;
  vUv = aUv * uTile;
#if DETAIL
  vTangent = vec4(mat3(uModel) * t, aTangent.w);
  vUv2 = aUv2;
#endif
  gl_Position = uViewProj * w;
}
)";

// LIGHTS (0-8), UNLIT (0, 1), FOG (0 none, 1 linear, 2 exp, 3 exp2),
// DETAIL (normal, roughness and light maps, a highlight), GAMMA (pictures
// read as sRGB, the sum written as sRGB; colours come decoded already),
// SHADOWS (0-2 shadow maps this frame), POINT_SHADOWS (0-2 cube shadow maps).
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
#if DETAIL
in vec4 vTangent;
in vec2 vUv2;
uniform sampler2D uNormalTex;
uniform sampler2D uRoughTex;
uniform sampler2D uLightTex;
uniform float uRoughness;
#endif
#if LIGHTS > 0
uniform vec4 uLightPos[LIGHTS];    // position, type (0 point, 1 spot, 2 directional)
uniform vec4 uLightDir[LIGHTS];    // the way it shines, range
uniform vec4 uLightColor[LIGHTS];  // colour times intensity
uniform vec3 uLightSpot[LIGHTS];   // cosines of the outer and inner half-angles, shadow map (-1 none, 0-1 flat, 2-3 cube)
#endif
#if SHADOWS > 0
uniform sampler2DShadow uShadow0;
uniform mat4 uShadowMat[SHADOWS];
uniform vec2 uShadowBias[SHADOWS];  // along the normal, in depth
#if SHADOWS > 1
uniform sampler2DShadow uShadow1;
#endif
#endif
#if POINT_SHADOWS > 0
uniform samplerCubeShadow uCube0;
uniform vec4 uCubeLight[POINT_SHADOWS];  // the light's position, its range (the map's far plane)
#if POINT_SHADOWS > 1
uniform samplerCubeShadow uCube1;
#endif
#endif
uniform vec3 uFog;      // density, start, end
uniform vec3 uFogColor;
out vec4 fragColor;

#if SHADOWS > 0
float shadowAt(sampler2DShadow map, mat4 m, vec2 bias, vec3 n) {
  vec4 p = m * vec4(vWorld + n * bias.x, 1.0);
  vec3 q = p.xyz / p.w * 0.5 + 0.5;
  if (q.z >= 1.0 || q.x <= 0.0 || q.y <= 0.0 || q.x >= 1.0 || q.y >= 1.0) return 1.0;
  vec2 d = 0.75 / vec2(textureSize(map, 0));
  float z = q.z - bias.y;
  return 0.25 * (texture(map, vec3(q.xy + vec2(-d.x, -d.y), z)) + texture(map, vec3(q.xy + vec2(d.x, -d.y), z)) +
                 texture(map, vec3(q.xy + vec2(-d.x, d.y), z)) + texture(map, vec3(q.xy + vec2(d.x, d.y), z)));
}
#endif

#if POINT_SHADOWS > 0
// A point light's cube map holds, along each way out of the light, the depth
// of the nearest caster as its face's 90-degree view wrote it; the fragment's
// own depth is worked out the same way from its largest axis. Offsets along
// the normal and towards the light grow with the distance, as a texel does.
float cubeShadowAt(samplerCubeShadow map, vec4 light, vec3 n) {
  vec3 d = vWorld - light.xyz;
  float dist = length(d);
  float texel = dist * 2.0 / float(textureSize(map, 0).x);
  vec3 p = d + n * (1.5 * texel + 0.01);
  vec3 a = abs(p);
  float z = max(a.x, max(a.y, a.z)) - (texel + 0.01);
  float f = light.w, nr = NEAR;
  float ref = ((f + nr) / (f - nr) - 2.0 * f * nr / ((f - nr) * max(z, nr))) * 0.5 + 0.5;
  // Four taps round the way out, a texel apart, across it.
  vec3 u = normalize(cross(p, a.y < a.x || a.y < a.z ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0))) * texel;
  vec3 v = normalize(cross(p, u)) * texel;
  return 0.25 * (texture(map, vec4(p + u, ref)) + texture(map, vec4(p - u, ref)) + texture(map, vec4(p + v, ref)) +
                 texture(map, vec4(p - v, ref)));
}
#endif

void main() {
  vec4 tex = texture(uTex, vUv);
#if GAMMA
  tex.rgb = pow(tex.rgb, vec3(2.2));
#endif
  vec4 base = uColor * tex;
  vec3 c = base.rgb;
#if !UNLIT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 geo = n;
  vec3 light = uAmbient;
#if DETAIL
  vec3 t = vTangent.xyz - n * dot(n, vTangent.xyz);
  if (dot(t, t) > 1e-10) {
    t = normalize(t);
    vec3 b = cross(n, t) * (vTangent.w < 0.0 ? -1.0 : 1.0);
    vec3 m = texture(uNormalTex, vUv).xyz * 2.0 - 1.0;
    n = normalize(t * m.x + b * m.y + n * max(m.z, 0.05));
  }
  float rough = clamp(uRoughness * texture(uRoughTex, vUv).g, 0.03, 1.0);
  float shine = clamp(2.0 / (rough * rough * rough * rough) - 2.0, 1.0, 1024.0);
  float gloss = 0.5 * (1.0 - rough) * (1.0 - rough);
  vec3 view = normalize(uCameraPos - vWorld);
  vec3 spec = vec3(0.0);
  light *= texture(uLightTex, vUv2).r;
#endif
  float sh0 = 1.0, sh1 = 1.0, pc0 = 1.0, pc1 = 1.0;
#if SHADOWS > 0
  sh0 = shadowAt(uShadow0, uShadowMat[0], uShadowBias[0], geo);
#if SHADOWS > 1
  sh1 = shadowAt(uShadow1, uShadowMat[1], uShadowBias[1], geo);
#endif
#endif
#if POINT_SHADOWS > 0
  pc0 = cubeShadowAt(uCube0, uCubeLight[0], geo);
#if POINT_SHADOWS > 1
  pc1 = cubeShadowAt(uCube1, uCubeLight[1], geo);
#endif
#endif
#if LIGHTS > 0
  for (int i = 0; i < LIGHTS; ++i) {
    vec3 l;
    float att = 1.0;
    if (uLightPos[i].w > 1.5) {
      l = -uLightDir[i].xyz;
    } else {
      vec3 d = uLightPos[i].xyz - vWorld;
      float dist = length(d);
      l = d / max(dist, 1e-5);
      float x = dist / max(uLightDir[i].w, 1e-5);
      float win = clamp(1.0 - x * x, 0.0, 1.0);
      att = win * win;
      if (uLightPos[i].w > 0.5) att *= smoothstep(uLightSpot[i].x, uLightSpot[i].y, dot(-l, uLightDir[i].xyz));
    }
#if SHADOWS > 0 || POINT_SHADOWS > 0
    float slot = uLightSpot[i].z;
    if (slot > -0.5) att *= slot < 0.5 ? sh0 : slot < 1.5 ? sh1 : slot < 2.5 ? pc0 : pc1;
#endif
    float ndl = max(dot(n, l), 0.0);
    light += uLightColor[i].rgb * (ndl * att);
#if DETAIL
    if (ndl > 0.0) spec += uLightColor[i].rgb * (gloss * att * pow(max(dot(n, normalize(l + view)), 0.0), shine));
#endif
  }
#endif
  c *= light;
#if DETAIL
  c += spec;
#endif
#endif
  c += uEmissive;
#if FOG != 0
  float dist = length(vWorld - uCameraPos);
#if FOG == 1
  float f = clamp((uFog.z - dist) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
#elif FOG == 2
  float f = exp(-uFog.x * dist);
#else
  float e = uFog.x * dist;
  float f = exp(-e * e);
#endif
  c = mix(uFogColor, c, f);
#endif
#if GAMMA
  c = pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));
#endif
  fragColor = vec4(c, base.a);
}
)";

// A point light's cube map in one pass: the vertices come in world space
// (the vertex stage's view is the identity) and each triangle goes to every
// face of the cube whose view it may touch (not wholly beyond one side).
inline constexpr const char* kCubeDepthGeometry = R"(
layout(triangles) in;
layout(triangle_strip, max_vertices = 18) out;
uniform mat4 uFaces[6];
void main() {
  for (int f = 0; f < 6; ++f) {
    vec4 c0 = uFaces[f] * gl_in[0].gl_Position;
    vec4 c1 = uFaces[f] * gl_in[1].gl_Position;
    vec4 c2 = uFaces[f] * gl_in[2].gl_Position;
    bool beyond = false;
    for (int a = 0; a < 3; ++a) {
      if (c0[a] > c0.w && c1[a] > c1.w && c2[a] > c2.w) beyond = true;
      if (c0[a] < -c0.w && c1[a] < -c1.w && c2[a] < -c2.w) beyond = true;
    }
    if (beyond) continue;
    gl_Layer = f;
    gl_Position = c0;
    EmitVertex();
    gl_Layer = f;
    gl_Position = c1;
    EmitVertex();
    gl_Layer = f;
    gl_Position = c2;
    EmitVertex();
    EndPrimitive();
  }
}
)";

// The depth of what casts shadows, as seen from a light.
inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

// Film look over the 3D view, multiplied into what is there: darker towards
// the corners (vignette), and a fine flicker of grain.
inline constexpr const char* kFilmVertex = R"(#version 330 core
out vec2 vPos;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vPos = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kFilmFragment = R"(#version 330 core
in vec2 vPos;
uniform float uVignette;
uniform float uGrain;
uniform float uSeed;
uniform float uAspect;
out vec4 fragColor;
void main() {
  vec2 p = vPos * vec2(uAspect, 1.0) / sqrt(uAspect * uAspect + 1.0);
  float v = 1.0 - uVignette * smoothstep(0.35, 1.0, length(p) * 1.25);
  vec2 q = floor(gl_FragCoord.xy) + vec2(uSeed * 37.0, uSeed * 91.0);
  float n = fract(sin(dot(q, vec2(12.9898, 78.233))) * 43758.5453);
  float g = 1.0 - uGrain * n;
  fragColor = vec4(vec3(v * g), 1.0);
}
)";

// A triangle over the whole screen at the far plane, coloured by view direction.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvProj;
uniform mat3 uInvViewRot;
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 v = uInvProj * vec4(p, 1.0, 1.0);
  vDir = uInvViewRot * (v.xyz / v.w);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky's two looks, one program each (a flat sky is a plain clear).
inline constexpr const char* kSkyGradientFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
  float y = normalize(vDir).y;
  vec3 c = y > 0.0 ? mix(uHorizon, uTop, pow(y, 0.6)) : mix(uHorizon, uBottom, pow(-y, 0.6));
  fragColor = vec4(c, 1.0);
}
)";

inline constexpr const char* kSkyTextureFragment = R"(#version 330 core
in vec3 vDir;
uniform vec4 uSkyColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec3 d = normalize(vDir);
  vec2 uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5);
  fragColor = vec4((uSkyColor * textureLod(uTex, uv, 0.0)).rgb, 1.0);
}
)";

// Camera-facing ribbons; `side` runs -1..1 across the width and fades the glow.
inline constexpr const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in float aSide;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out float vSide;
out vec4 vColor;
void main() {
  vSide = aSide;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kLineFragment = R"(#version 330 core
in float vSide;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float g = 1.0 - abs(vSide);
  float glow = g * g + 0.6 * pow(g, 12.0);
  fragColor = vec4(vColor.rgb * vColor.a * glow, 1.0);
}
)";

// The user interface: quads in screen pixels, origin bottom-left.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

}  // namespace zirna::glsl
