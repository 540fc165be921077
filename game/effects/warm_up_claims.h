// game/effects/warm_up_claims.h — the pieces of a shared warm-up, taken and finished by the
// processes of one cold launch. The game and its shader workers (shader_workers.h) share a
// private folder; a process takes a piece (ostrel::WarmUpPiece: the overlays, the image
// effects, a program by its ordinal) by creating `claim-<piece>` there — created only if absent,
// so exactly one process gets each — and reports it built, once the driver has it, with
// `done-<piece>`. The game warms the pieces already done while the others are still compiling.
// Only names made here from numbers are ever opened, never followed through a link.
#pragma once

#include <filesystem>
#include <optional>
#include <set>

namespace kelvane {

class WarmUpClaims {
public:
    // Pieces are numbered 0 .. kMostPieces − 1; anything else is never claimed or reported.
    static constexpr int kMostPieces = 4096;

    explicit WarmUpClaims(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // True when this process took `piece` now; false when another process had it. Empty when the
    // folder cannot be written (the caller falls back to a fixed split).
    std::optional<bool> Claim(int piece);
    // Reports each piece this process claimed as built (the ones it took, not others').
    // False when a report could not be written.
    bool MarkClaimedDone();
    // The pieces reported built so far, by any process.
    std::set<int> Done() const;
    // The pieces this process claimed, and how many different ones it asked for.
    const std::set<int>& claimed() const { return claimed_; }
    int piecesSeen() const { return int(seen_.size()); }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::set<int> claimed_, seen_;
};

// While the game waits for its workers: whether to warm now the `fresh` pieces they report done
// (of `left` pieces not yet warmed in the game). A pass over every state costs about what warming
// all the pieces costs at the end, so it pays once, when it takes at least half of what is left.
bool WarmDonePiecesNow(int fresh, int left, int passesSoFar);

}  // namespace kelvane
