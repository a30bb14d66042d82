#pragma once
// The renderer's GLSL programs (OpenGL 3.3 core).
namespace zirna::glsl {

inline constexpr int kMaxFrameLights = 32;  // lights taken into one frame
inline constexpr int kMaxDrawLights = 8;    // lights one surface takes
inline constexpr const char* kVersion = "#version 330 core\n";

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv;
  gl_Position = uViewProj * w;
}
)";

// Built once per combination it is used with, the choices fixed in the
// source (a software rasteriser runs every branch it is given):
// LIGHTS (0-8), UNLIT (0, 1), FOG (0 none, 1 linear, 2 exp, 3 exp2).
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
#if LIGHTS > 0
uniform vec4 uLightPos[LIGHTS];    // position, type (0 point, 1 spot, 2 directional)
uniform vec4 uLightDir[LIGHTS];    // the way it shines, range
uniform vec4 uLightColor[LIGHTS];  // colour times intensity
uniform vec2 uLightSpot[LIGHTS];   // cosines of the outer and inner half-angles
#endif
uniform vec3 uFog;      // density, start, end
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec4 base = uColor * texture(uTex, vUv);
  vec3 c = base.rgb;
#if !UNLIT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 light = uAmbient;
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
    light += uLightColor[i].rgb * (max(dot(n, l), 0.0) * att);
  }
#endif
  c *= light;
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
  fragColor = vec4(c, base.a);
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
