/*
 * Compiles the stages of a GLSL program, links them and hands the result to a GlProgram, which
 * deletes it at the end. On failure the first line of the driver's log goes into `err`, and the
 * program held before stays usable.
 */
#include "platform/render/GlProgram.h"

#include <vector>

namespace zirna {

namespace {
std::string firstLine(const std::string& log) {
  std::string s = log.substr(0, log.find('\n'));
  return s.empty() ? "no details" : s;
}

// Returns 0 with `err` set on failure, so 0 can stand for "no shader" in build().
GLuint compile(GLenum kind, const char* src, std::string& err) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> log(static_cast<size_t>(std::max(n, 1)));
    glGetShaderInfoLog(s, n, nullptr, log.data());
    const char* stage = kind == GL_VERTEX_SHADER ? "vertex" : kind == GL_GEOMETRY_SHADER ? "geometry" : "fragment";
    err = std::string(stage) + " stage: " + firstLine(log.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const char* vertexSrc, const char* geometrySrc, const char* fragmentSrc,
                      std::string& err) {
  std::string why;
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSrc, why);
  GLuint gs = vs && geometrySrc ? compile(GL_GEOMETRY_SHADER, geometrySrc, why) : 0;
  // Each stage waits for the one before it, so `why` keeps the first failure, and a failed
  // geometry stage leaves `fs` at 0 for the test below.
  GLuint fs = vs && (gs || !geometrySrc) ? compile(GL_FRAGMENT_SHADER, fragmentSrc, why) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (gs) glDeleteShader(gs);
    err = std::string(name) + " shader: " + why;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  if (gs) glAttachShader(p, gs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  glDeleteShader(vs);
  if (gs) glDeleteShader(gs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> log(static_cast<size_t>(std::max(n, 1)));
    glGetProgramInfoLog(p, n, nullptr, log.data());
    err = std::string(name) + " shader: link: " + firstLine(log.data());
    glDeleteProgram(p);
    return false;
  }
  if (id_) glDeleteProgram(id_);
  id_ = p;
  return true;
}

}  // namespace zirna
