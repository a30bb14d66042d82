#pragma once
// One linked GLSL program and its uniform locations.
#include <epoxy/gl.h>

#include <string>

namespace zirna {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false with `err` ("mesh shader: 0:12: error ...").
  bool build(const char* name, const char* vertexSrc, const char* fragmentSrc, std::string& err) {
    return build(name, vertexSrc, nullptr, fragmentSrc, err);
  }
  // With a geometry stage between the two (none if `geometrySrc` is null).
  bool build(const char* name, const char* vertexSrc, const char* geometrySrc, const char* fragmentSrc, std::string& err);
  GLuint id() const { return id_; }
  void use() const { glUseProgram(id_); }
  // -1 when the program has no such uniform (setting -1 is ignored by GL).
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace zirna
