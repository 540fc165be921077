// game/effects/warm_up_claims.cpp — claims and reports as files made once in a shared folder.
#include "game/effects/warm_up_claims.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>

namespace kelvane {

namespace {

// Creates `path` only if nothing is there (never through a link): 1 made, 0 already there,
// −1 failed.
int CreateOnce(const std::filesystem::path& path) {
    // O_EXCL makes the test for an existing file and its creation one step, so when two processes
    // race for a name only one gets a descriptor. The file stays empty: its name is the whole
    // message.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return 1;
    }
    return errno == EEXIST ? 0 : -1;
}

bool ValidPiece(int piece) { return piece >= 0 && piece < WarmUpClaims::kMostPieces; }

}  // namespace

std::optional<bool> WarmUpClaims::Claim(int piece) {
    if (!ValidPiece(piece)) return std::nullopt;
    // Counted before the outcome is known, so lost and failed claims are in piecesSeen() too.
    seen_.insert(piece);
    // Our own earlier claim file would make CreateOnce return 0, and the piece would look like
    // another process's.
    if (claimed_.count(piece)) return true;
    const int made = CreateOnce(folder_ / ("claim-" + std::to_string(piece)));
    if (made < 0) return std::nullopt;
    if (made == 1) claimed_.insert(piece);
    return made == 1;
}

bool WarmUpClaims::MarkClaimedDone() {
    bool ok = true;
    // &= does not short-circuit, so one failed report leaves the others still attempted. A report
    // already there gives 0 and passes, which makes repeated calls harmless.
    for (int piece : claimed_) ok &= CreateOnce(folder_ / ("done-" + std::to_string(piece))) >= 0;
    return ok;
}

std::set<int> WarmUpClaims::Done() const {
    std::set<int> done;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("done-", 0) != 0) continue;
        const char* first = name.data() + 5;
        const char* last = name.data() + name.size();
        int piece = -1;
        const auto [ptr, err] = std::from_chars(first, last, piece);
        // Rebuilding the name rejects other spellings: "done-007" parses as 7 but differs from
        // "done-7".
        if (err == std::errc{} && ptr == last && first != last && *first != '+' && ValidPiece(piece) &&
            name == "done-" + std::to_string(piece))
            done.insert(piece);
    }
    return done;
}

bool WarmDonePiecesNow(int fresh, int left, int passesSoFar) {
    // With 10 left, 5 fresh pieces pass (10 >= 10) and 4 do not (8 < 10).
    return passesSoFar == 0 && fresh > 0 && 2 * fresh >= left;
}

}  // namespace kelvane
