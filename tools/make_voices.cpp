// Makes the soldiers' spoken lines with a speech synthesiser and shapes them into the game's
// clip format:
//   make_voices assets/sounds
// writes VOICE_KIND<n>.wav (say alpha_alert1.wav, bravo_joke2.wav) for every voice below, as
// short 22.05 kHz mono 16-bit WAV files with the silence around each line cut off. An NPC's
// NpcVoice component finds its lines by these names.
//
// Needs espeak-ng and sox on the PATH (scripts/setup installs both); the build and the game
// never do. Both are started with an argument vector, never through a shell, so no line of text
// can change what runs.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Voice {
    const char* name;     // clip name prefix
    const char* espeak;   // espeak-ng voice and variant
    int pitch;            // espeak-ng pitch, 0..99
    int wordsPerMinute;
    std::vector<std::string> shape;  // sox effects after the trim
};

// What every voice says; one clip per line, numbered from 1 in this order.
struct Lines {
    const char* kind;
    std::vector<const char*> texts;
};

// Four soldiers who sound unlike each other: pitch, pace, accent and a different "radio".
const std::vector<Voice>& voices() {
    static const std::vector<Voice> all = {
        {"alpha", "en-us+m3", 32, 175, {"bass", "+4", "lowpass", "4000"}},
        {"bravo", "en-gb-x-rp+m1", 48, 185, {"highpass", "200", "lowpass", "3600", "overdrive", "4"}},
        {"charlie", "en-gb-scotland+m7", 22, 165, {"pitch", "-150", "lowpass", "3800"}},
        {"delta", "en-us+f2", 56, 185, {"highpass", "250", "lowpass", "4200"}},
    };
    return all;
}

const std::vector<Lines>& lines() {
    static const std::vector<Lines> all = {
        {"alert", {"Contact!", "Enemy spotted!", "There he is!"}},
        {"taunt", {"Is that all you've got?", "You can't hide!", "Come out and fight!"}},
        {"follow", {"Right behind you.", "On your six."}},
        {"stay", {"Holding here.", "I'll stay put."}},
        {"moveto", {"Moving.", "On my way."}},
        {"joke", {"I asked for backup. They sent me a spare sock.", "My rifle has more confidence than I do."}},
        {"grunt", {"Ugh!"}},
        {"death", {"Aaargh!"}},
    };
    return all;
}

// Runs a program found on the PATH with exactly these arguments; throws when it cannot start or
// does not end with status 0.
void run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (const int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ); error != 0)
        throw std::runtime_error("cannot start " + args[0] + " (" + std::strerror(error) +
                                 "); scripts/setup installs espeak-ng and sox");
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(args[0] + " failed on " + args.back());
}

void say(const Voice& voice, const char* text, const std::filesystem::path& raw, const std::filesystem::path& out) {
    run({"espeak-ng", "-v", voice.espeak, "-p", std::to_string(voice.pitch), "-s",
         std::to_string(voice.wordsPerMinute), "-w", raw.string(), text});
    // Shape the voice, cut the synthesiser's silence at both ends (with short fades so that no
    // line starts or stops on a click), resample, then normalise just below full scale so that
    // every line plays at the same loudness.
    std::vector<std::string> sox = {"sox", raw.string(), "-r", "22050", "-c", "1", "-b", "16", out.string()};
    sox.insert(sox.end(), voice.shape.begin(), voice.shape.end());
    sox.insert(sox.end(), {"silence", "1", "0.02", "1%", "reverse", "silence", "1", "0.02", "1%", "fade", "0.02",
                           "reverse", "fade", "0.005", "rate", "22050", "gain", "-n", "-1"});
    run(sox);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_voices FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "make_voices: %s is not a folder\n", folder.c_str());
        return 2;
    }
    const std::filesystem::path raw =
        std::filesystem::temp_directory_path() / ("make_voices-" + std::to_string(getpid()) + ".wav");
    try {
        for (const Voice& voice : voices())
            for (const Lines& kind : lines())
                for (std::size_t i = 0; i < kind.texts.size(); ++i) {
                    const std::string name = std::string(voice.name) + "_" + kind.kind + std::to_string(i + 1);
                    say(voice, kind.texts[i], raw, folder / (name + ".wav"));
                    std::printf("%s\n", name.c_str());
                }
    } catch (const std::exception& e) {
        std::filesystem::remove(raw, error);
        std::fprintf(stderr, "make_voices: %s\n", e.what());
        return 1;
    }
    std::filesystem::remove(raw, error);
    return 0;
}
