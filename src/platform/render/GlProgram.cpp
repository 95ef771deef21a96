/*
 * Builds a GL program from a vertex and a fragment source, and records the sources by name in a
 * process-wide list. Failures surface as exceptions carrying the driver's log, with the GL objects
 * made so far released first.
 */
#include "platform/render/GlProgram.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "platform/render/GlDriver.h"

namespace render {

namespace {

std::mutex madeMutex;
std::vector<ShaderSources> madeSoFar;

// The first sources given under a name stay; making the program again adds nothing.
void remember(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    std::lock_guard lock(madeMutex);
    if (std::none_of(madeSoFar.begin(), madeSoFar.end(),
                     [&](const ShaderSources& s) { return s.name == name; }))
        madeSoFar.push_back({name, vertexSource, fragmentSource});
}

GLuint compile(const std::string& name, GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    // The prelude goes first because GLSL wants #version ahead of everything else. The null
    // lengths below mean that both strings end in a zero.
    const char* parts[] = {shaderPrelude(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error("shader '" + name + "' (" +
                                 (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 ") does not compile: " + log);
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    remember(name, vertexSource, fragmentSource);
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The vertex shader has no owner yet, so it is released by hand before the error goes on.
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        // A constructor that throws never gets its destructor run, so the program is deleted here.
        glDeleteProgram(id_);
        throw std::runtime_error("shader '" + name + "' does not link: " + log);
    }
}

std::vector<ShaderSources> GlProgram::made() {
    std::lock_guard lock(madeMutex);
    return madeSoFar;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

}  // namespace render
