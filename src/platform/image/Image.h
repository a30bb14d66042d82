#pragma once
// A picture in memory: RGBA, 8 bits a channel, rows from bottom to top (as
// textures and the frame buffer hold them). Reads PNG, JPEG, BMP, TGA and
// the other formats the image decoder knows; writes PNG (screenshots).
#include <cstdint>
#include <string>
#include <vector>

namespace zirna {

class Image {
 public:
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows bottom to top
  bool translucent = false;   // some pixel has alpha below 255

  bool empty() const { return width <= 0 || height <= 0; }
  // The pixel at (x, y), y counted from the bottom row.
  const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }

  // false with `err` ("path: what") when the file cannot be read or decoded.
  static bool load(const std::string& path, Image& out, std::string& err);
  static bool decode(const uint8_t* data, size_t size, Image& out, std::string& err);
  // Writes a PNG from rows bottom to top; false with `err` when the file cannot be written.
  static bool writePng(const std::string& path, int width, int height, const uint8_t* rgbaBottomUp, std::string& err);
  bool writePng(const std::string& path, std::string& err) const { return writePng(path, width, height, rgba.data(), err); }
};

}  // namespace zirna
