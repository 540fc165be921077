// app/main.cpp — the kelvane executable: command line, engine with its back ends, scenes, loop.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ostrel::CommandLine cl = ostrel::ParseCommandLine(args);
    if (!cl.ok) {
        std::fprintf(stderr, "kelvane: %s\nUse --help\n", cl.error.c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(ostrel::CommandLineHelp("kelvane").c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("kelvane %s\n", KELVANE_VERSION);
        return 0;
    }
    ostrel::EngineDesc desc;
    desc.headless = true;
    desc.seed = cl.seed.value_or(0);
    if (!cl.dataDir.empty()) desc.dataDir = cl.dataDir;
    ostrel::Engine engine(desc);
    std::fprintf(stderr, "kelvane: no window yet; running headless\n");
    int64_t frames = cl.frames.value_or(300);
    for (int64_t i = 0; i < frames && !engine.quitRequested(); ++i) {
        engine.RunFrame(1.0 / 60.0);
        if (!cl.frames) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return 0;
}
