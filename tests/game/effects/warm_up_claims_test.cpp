// The pool of warm-up pieces a cold launch shares with its shader workers: each piece is taken
// by exactly one process, only the taker's pieces are reported done, names that are not ours
// are never read as reports, and a pool that cannot be written leaves each process its fixed part.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/render/warm_up_share.h"
#include "engine/testing/test_files.h"
#include "game/effects/shader_workers.h"
#include "game/effects/warm_up_claims.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;

TEST(WarmUpClaims, EachPieceGoesToTheFirstProcessThatAsks) {
    const fs::path dir = ostrel::testing::MakeTempDir("kelvane-claims");
    WarmUpClaims game(dir), worker(dir);
    EXPECT_EQ(game.Claim(3), true);
    EXPECT_EQ(worker.Claim(3), false) << "already the game's";
    EXPECT_EQ(game.Claim(3), true) << "still its own when asked again";
    EXPECT_EQ(worker.Claim(7), true);
    EXPECT_EQ(game.Claim(7), false);
    // A link planted where a claim goes is never followed: the piece counts as taken.
    fs::create_symlink(dir / "elsewhere", dir / "claim-9");
    EXPECT_EQ(game.Claim(9), false);
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    for (int piece : {-1, WarmUpClaims::kMostPieces}) EXPECT_FALSE(game.Claim(piece).has_value()) << piece;
    EXPECT_EQ(game.piecesSeen(), 3);

    // Only the pieces a process took are reported, and only as that process built them.
    EXPECT_TRUE(game.Done().empty());
    EXPECT_TRUE(worker.MarkClaimedDone());
    EXPECT_EQ(game.Done(), std::set<int>{7});
    EXPECT_TRUE(game.MarkClaimedDone());
    EXPECT_EQ(worker.Done(), (std::set<int>{3, 7}));
    fs::remove_all(dir);
}

TEST(WarmUpClaims, OnlyReportsNamedAsWeNameThemCount) {
    const fs::path dir = ostrel::testing::MakeTempDir("kelvane-claims");
    for (const char* name : {"done-5", "done-x", "done-", "done-05", "done-07", "done-+6", "done--1", "done-4096",
                             "done-8 ", "claim-11", "done-12.tmp", "xdone-13"})
        std::ofstream(dir / name) << "";
    EXPECT_EQ(WarmUpClaims(dir).Done(), std::set<int>{5});
    fs::remove_all(dir);
}

TEST(WarmUpClaims, AnUnwritablePoolLeavesEachProcessItsFixedPart) {
    const fs::path dir = ostrel::testing::MakeTempDir("kelvane-claims");
    WarmUpClaims gone(dir / "missing");
    EXPECT_FALSE(gone.Claim(2).has_value());
    EXPECT_TRUE(gone.Done().empty());
    const ostrel::WarmUpShare fixed{1, 3};
    const ostrel::WarmUpShare share = ClaimingShare(fixed, gone);
    ASSERT_TRUE(share.claim);
    for (int piece = 0; piece < 12; ++piece) EXPECT_EQ(share.claim(piece), fixed.OwnsPiece(piece)) << piece;

    // With a pool: whatever another process took first is not drawn here.
    WarmUpClaims pool(dir), other(dir);
    ASSERT_EQ(other.Claim(ostrel::WarmUpPiece::Program(0)), true);
    const ostrel::WarmUpShare shared = ClaimingShare(fixed, pool);
    EXPECT_FALSE(shared.claim(ostrel::WarmUpPiece::Program(0)));
    EXPECT_TRUE(shared.claim(ostrel::WarmUpPiece::Program(1)));
    EXPECT_TRUE(shared.claim(ostrel::WarmUpPiece::kEffects)) << "not the fixed part's, but no one had it";
    fs::remove_all(dir);
}

TEST(WarmUpClaims, TheGameWarmsReportedPiecesOnceWhenTheyAreHalfOfWhatIsLeft) {
    struct Case {
        int fresh, left, passes;
        bool warm;
    };
    const Case cases[] = {
        {0, 10, 0, false}, {4, 10, 0, false}, {5, 10, 0, true}, {10, 10, 0, true},
        {1, 1, 0, true},   {6, 10, 1, false}, {0, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WarmDonePiecesNow(c.fresh, c.left, c.passes), c.warm)
            << c.fresh << " fresh of " << c.left << ", " << c.passes << " passes before";
}

}  // namespace
}  // namespace kelvane
