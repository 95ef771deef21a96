// Every program the renderer makes, each stage checked for both GL targets (GLSL 330 core for the
// desktop, ES 300 for phones and the web) with the reference compiler, glslangValidator: a driver
// takes what it takes (Mesa forgives what a phone's driver refuses), the reference does not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "GlFixture.h"
#include "RenderTestScene.h"
#include "platform/engine/DebugShapes.h"
#include "platform/engine/Engine.h"
#include "platform/render/GlProgram.h"
#include "support/TempFolder.h"

extern char** environ;

namespace render::testing {
namespace {

namespace fs = std::filesystem;

struct Checked {
    int status = -1;  // the validator's exit status; -1 when it could not run
    std::string output;
};

// The validator on one file (the stage from its extension), its output captured; argv, no shell.
Checked validate(const fs::path& file, const fs::path& outputFile) {
    const std::string path = file.string();
    const char* argv[] = {"glslangValidator", path.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    Checked checked;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        checked.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(outputFile);
    checked.output.assign(std::istreambuf_iterator<char>(in), {});
    return checked;
}

using ShaderValidationTest = GlTest;

TEST_F(ShaderValidationTest, EveryProgramCompilesForTheDesktopAndForPhones) {
    // A frame of a scene with a debug line, drawn both ways of smoothing, makes every program the
    // renderer has (some are made only once a frame needs them).
    engine::Engine engine{{.quietLog = true}};
    engine.registerScene("T", [](engine::ProgressReporter&) { return showcaseScene(); });
    engine.loadScene("T");
    engine.step();
    engine.addSystem(std::make_unique<engine::DebugShapes>())
        .line({-1, 0, 5}, {1, 0, 5}, engine::debugcolor::kGreen);
    for (Smoothing smoothing : {Smoothing::Multisample, Smoothing::EdgeFilter}) {
        auto renderer = makeRenderer(64, 64);
        renderer->setSmoothing(smoothing);
        renderer->render(engine);
    }
    const std::vector<ShaderSources> programs = GlProgram::made();
    std::string names;
    for (const ShaderSources& program : programs) names += " '" + program.name + "'";
    ASSERT_EQ(programs.size(), 6u) << "scene, sky, shadow, debug shapes, UI, edge filter; made:" << names;

    const ::test::TempFolder folder("shaders");
    const std::pair<GlApi, const char*> targets[] = {{GlApi::Desktop, "330"}, {GlApi::Es, "300es"}};
    for (const ShaderSources& program : programs)
        for (const auto& [api, target] : targets)
            for (const auto& [stage, source] :
                 {std::pair{"vert", &program.vertex}, std::pair{"frag", &program.fragment}}) {
                const std::string name = program.name + "." + target + "." + stage;
                const fs::path file = folder.write(name, std::string(shaderPrelude(api)) + *source);
                const Checked checked = validate(file, folder.path() / (name + ".out"));
                ASSERT_NE(checked.status, -1)
                    << "glslangValidator cannot run: scripts/setup installs glslang-tools";
                EXPECT_EQ(checked.status, 0) << name << ":\n" << checked.output;
            }
}

}  // namespace
}  // namespace render::testing
