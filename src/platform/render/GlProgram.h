#pragma once
// A linked GLSL program, its sources given without a version line (the
// prelude for the current context's API goes first). Needs a current context.
#include <string>
#include <vector>

#include "platform/render/Gl.h"

namespace render {

// The sources of a program as they were given, for checking them outside the driver too.
struct ShaderSources {
    std::string name, vertex, fragment;
};

class GlProgram {
  public:
    // Compiles and links; throws std::runtime_error with `name` and the driver's log.
    GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return id_; }
    // Every program made so far in the process, once a name (the tests validate each one for both
    // GL targets with the reference compiler, which is stricter than any one driver).
    static std::vector<ShaderSources> made();
    // Location of a uniform, looked up once at set-up (never per frame).
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

  private:
    GLuint id_ = 0;
};

}  // namespace render
