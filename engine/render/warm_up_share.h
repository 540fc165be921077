// engine/render/warm_up_share.h — one process's part of a shader warm-up split over processes.
// A first launch on a machine compiles every (program, draw state) variant for the first time,
// one after another on the thread that draws. Several processes running the same warm-up can
// each build a part of them into the driver's disk cache, where a last, full warm-up finds them
// all. The part is chosen by the program's ordinal — the order in which the warm-up first meets
// each program, the same in every process that builds the same scene — so every state of one
// program lands in one process (no variant built twice) and every program in exactly one. The
// screen passes, each about as costly as a few programs, go to the first parts: the image
// effects to part 0, the overlays to part 1 (0 when there is one part).
//
// A fixed split leaves the processes as uneven as the programs are (one variant costs 40 ms,
// another 250 ms). With `claim` set the pieces are handed out as the warm-up reaches them
// instead: the first time a pass draws a piece (the overlays, the image effects, or a program by
// its ordinal: WarmUpPiece) it asks `claim`, once, and draws the piece's states only when it
// answers true. Processes sharing a pool of claims then each take the next piece no one has
// taken whenever they get to it, so one that is busy compiling takes fewer.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace ostrel {

// What a split warm-up hands out: the overlays, the image effects, and every program.
namespace WarmUpPiece {
constexpr int kOverlays = 0;
constexpr int kEffects = 1;
// The program first met `ordinal`-th (0-based) in the pass.
constexpr int Program(int ordinal) { return 2 + ordinal; }
}  // namespace WarmUpPiece

struct WarmUpShare {
    int index = 0;  // this process's part, 0 .. count − 1
    int count = 1;  // 1: the whole warm-up (the normal case)
    // When set: true when this process draws `piece` (asked once per piece and pass); the fixed
    // part above is then not used.
    std::function<bool(int piece)> claim;

    bool whole() const { return count <= 1 && !claim; }
    // True when the draws of the program first met `ordinal`-th (0-based) are this part's.
    bool OwnsProgram(int ordinal) const { return whole() || ordinal % count == index; }
    // True when the image effects / the overlays are drawn in this part.
    bool ownsEffects() const { return whole() || index == 0; }
    bool ownsOverlays() const { return whole() || index == 1 % count; }
    // The fixed part's answer for a piece (what `claim` replaces).
    bool OwnsPiece(int piece) const {
        if (piece == WarmUpPiece::kOverlays) return ownsOverlays();
        if (piece == WarmUpPiece::kEffects) return ownsEffects();
        return OwnsProgram(piece - WarmUpPiece::Program(0));
    }
};

// "K/N" with 0 ≤ K < N ≤ 64 and nothing else; empty otherwise.
std::optional<WarmUpShare> ParseWarmUpShare(std::string_view text);

}  // namespace ostrel
