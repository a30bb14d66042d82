/*
 * Turns encoded image bytes into RGBA pixels and writes such pixels out as PNG files. Both
 * directions go through a buffer in memory, since the stb libraries are built without file access
 * and the streams here do the reading and writing. Rows are flipped each way, because image files
 * are handled top row first and Image keeps the bottom row first. Failures return false with a
 * message in `err`.
 */
#include "platform/image/Image.h"

#include <cstring>
#include <fstream>
#include <iterator>

// The image decoder and PNG writer are compiled here, once, with internal
// linkage, so no other part of the engine has to link them or clash with them.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace zirna {

bool Image::decode(const uint8_t* data, size_t size, Image& out, std::string& err) {
  // The decoder takes the length as an int, so a larger size must be refused before the cast.
  if (size == 0 || size > 0x7fffffff) {
    err = size == 0 ? "empty file" : "file too large";
    return false;
  }
  int w = 0, h = 0, n = 0;
  // The 4 asks for RGBA whatever the file holds; `n` receives the file's own channel count.
  stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!px) {
    err = std::string("cannot decode image (") + stbi_failure_reason() + ")";
    return false;
  }
  out.width = w;
  out.height = h;
  // A 2 by 3 picture has rows of 8 bytes, and the decoder's first row lands at offset 16.
  const size_t row = static_cast<size_t>(w) * 4;
  out.rgba.resize(row * static_cast<size_t>(h));
  // The decoder gives rows top to bottom.
  for (int y = 0; y < h; ++y) std::memcpy(&out.rgba[row * static_cast<size_t>(h - 1 - y)], px + row * static_cast<size_t>(y), row);
  stbi_image_free(px);
  out.translucent = false;
  // Alpha is every fourth byte, starting at 3.
  for (size_t i = 3; i < out.rgba.size(); i += 4)
    if (out.rgba[i] != 255) {
      out.translucent = true;
      break;
    }
  return true;
}

bool Image::load(const std::string& path, Image& out, std::string& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err = path + ": cannot open file";
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!decode(bytes.data(), bytes.size(), out, err)) {
    err = path + ": " + err;
    return false;
  }
  return true;
}

namespace {
// The encoder may hand over its output in several pieces, so each is appended.
void appendBytes(void* ctx, void* data, int size) {
  auto* buf = static_cast<std::vector<uint8_t>*>(ctx);
  const auto* p = static_cast<const uint8_t*>(data);
  buf->insert(buf->end(), p, p + size);
}
}  // namespace

bool Image::writePng(const std::string& path, int width, int height, const uint8_t* rgbaBottomUp, std::string& err) {
  if (width <= 0 || height <= 0 || !rgbaBottomUp) {
    err = path + ": no picture to write";
    return false;
  }
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> top(row * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(&top[row * static_cast<size_t>(y)], rgbaBottomUp + row * static_cast<size_t>(height - 1 - y), row);
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(appendBytes, &png, width, height, 4, top.data(), static_cast<int>(row))) {
    err = path + ": cannot encode PNG";
    return false;
  }
  // Opened only once encoding has succeeded, so a failed encode leaves an existing file untouched.
  std::ofstream out(path, std::ios::binary);
  if (!out || !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
    err = path + ": cannot write file";
    return false;
  }
  return true;
}

}  // namespace zirna
