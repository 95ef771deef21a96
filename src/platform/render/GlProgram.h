#pragma once
// A linked GLSL program, its sources given without a version line (the
// prelude for the current context's API goes first). Needs a current context.
#include <epoxy/gl.h>

#include <string>

namespace render {

class GlProgram {
  public:
    // Compiles and links; throws std::runtime_error with `name` and the driver's log.
    GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return id_; }
    // Location of a uniform, looked up once at set-up (never per frame).
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

  private:
    GLuint id_ = 0;
};

}  // namespace render
