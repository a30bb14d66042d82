#pragma once
// One scale for the look axes "Mouse X" and "Mouse Y", whichever source
// writes them, so turning feels the same from the on-screen look pad, the
// mouse and the gamepad's right stick. The player's look turns by
// value x frame time x its look speed (15 by default) degrees each frame,
// so a source writes:
//   - a drag (look pad, mouse): its per-frame movement, measured against a
//     screen 1080 pixels tall and made independent of the frame rate:
//     a drag across a whole reference screen width (1920) turns 180 degrees
//     at the default look speed, however fast the frames come;
//   - a stick: its deflection (-1..1) times kStick, so a full deflection
//     turns 180 degrees a second at the default look speed.
namespace zirna::look {

inline constexpr float kReferenceHeight = 1080.0f;
inline constexpr float kReferenceFrame = 1.0f / 60.0f;
inline constexpr float kPerReferencePixel = 0.375f;
inline constexpr float kStick = 12.0f;

// The axis value for a drag of `pixels` this frame on a screen `screenHeight`
// pixels tall, the frame having lasted `unscaledDt` seconds.
inline float fromDrag(float pixels, float screenHeight, float unscaledDt) {
  const float px = screenHeight > 0.0f ? pixels * (kReferenceHeight / screenHeight) : pixels;
  const float frames = unscaledDt > 1e-5f ? kReferenceFrame / unscaledDt : 1.0f;
  return px * kPerReferencePixel * frames;
}

// The axis value for a stick deflected by `deflection` (-1..1).
inline float fromStick(float deflection) { return deflection * kStick; }

}  // namespace zirna::look
