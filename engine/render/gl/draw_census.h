// engine/render/gl/draw_census.h — engine-internal diagnostic: the census of draw states.
// Off unless the environment sets KELVANE_DRAW_CENSUS (then it costs a few GL queries per draw).
// The software rasteriser builds a fragment-shader variant per (program, draw state) inside the
// first draw call that needs it: the census lists on stderr every distinct state a run draws
// with, once, with the time its first draw call took (a slow first draw is a driver variant
// being built; tens of milliseconds with an empty shader cache), and every program compiled
// with its variant key and compile time. A state is the program and its key, blend, depth
// test/function/writes, culling, winding, polygon offset, the target's colour and depth
// formats and, per texture the program samples, its size, format, filters, wrap and mip levels.
//   [Census] state #N frame F 123.4 ms mesh prog=Ostrel/Lit:0x16101 blend=0 ...
//   [Census] compile Ostrel/Lit 0x16101 1.1 ms
#pragma once

#include <chrono>
#include <cstdint>
#include <set>
#include <string>

namespace ostrel {
class Shader;
}

namespace ostrel::gl {

class Device;

class DrawCensus {
public:
    using Clock = std::chrono::steady_clock::time_point;
    static bool On();
    Clock Start() const { return On() ? std::chrono::steady_clock::now() : Clock{}; }
    // After a draw call of `kind` ("mesh", "fullscreen", "overlay") with the device's state.
    void Drawn(const Device& dev, const char* kind, Clock started) {
        if (On()) Note(dev, kind, started);
    }
    void Compiled(const Shader& shader, uint32_t key, Clock started) const {
        if (On()) NoteCompile(shader, key, started);
    }

private:
    void Note(const Device& dev, const char* kind, Clock started);
    static void NoteCompile(const Shader& shader, uint32_t key, Clock started);
    std::set<std::string> seen_;
};

}  // namespace ostrel::gl
