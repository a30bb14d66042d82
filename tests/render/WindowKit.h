#pragma once
// What the tests of real windows share: the virtual X server, running the
// game binary, and reading pixels of its pictures.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/core/MathUtil.h"
#include "platform/image/Image.h"

namespace zirna::test {

inline constexpr const char* kXvfb = "xvfb-run -a -s \"-screen 0 1280x720x24\" ";

inline bool haveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

// Runs a command, returning its exit status and what it printed.
inline int run(const std::string& cmd, std::string& out) {
  out.clear();
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int rc = pclose(p);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

struct Rgb {
  int r, g, b;
};
inline Rgb at(const Image& img, Vec2 p) {
  const uint8_t* px = img.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  return Rgb{px[0], px[1], px[2]};
}
inline std::ostream& operator<<(std::ostream& o, const Rgb& c) {
  return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
inline bool close(const Rgb& c, int r, int g, int b, int tol = 3) {
  return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

// How many channel values of two pictures of one size differ by more than 3, and the most any does.
inline int channelsOff(const Image& a, const Image& b, int& worst) {
  int off = 0;
  worst = 0;
  for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) {
    const int d = std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    worst = std::max(worst, d);
    off += d > 3;
  }
  return off;
}

}  // namespace zirna::test
