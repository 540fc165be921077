// engine/render/warm_up_share.cpp — reading a warm-up part from its "K/N" form.
#include "engine/render/warm_up_share.h"

#include <charconv>

namespace ostrel {

std::optional<WarmUpShare> ParseWarmUpShare(std::string_view text) {
    const size_t slash = text.find('/');
    // Refuses "34", "/4" and "3/", so number() gets at least one character on each side.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 >= text.size()) return std::nullopt;
    auto number = [](std::string_view digits, int& out) {
        // Two digits keep the value within 99, so from_chars cannot overflow; the loop below also
        // refuses signs and spaces.
        if (digits.size() > 2) return false;
        for (char c : digits)
            if (c < '0' || c > '9') return false;
        return std::from_chars(digits.data(), digits.data() + digits.size(), out).ec == std::errc{};
    };
    WarmUpShare share;
    if (!number(text.substr(0, slash), share.index) || !number(text.substr(slash + 1), share.count))
        return std::nullopt;
    // The index is 0-based: "3/4" passes, "4/4" does not.
    if (share.count < 1 || share.count > 64 || share.index >= share.count) return std::nullopt;
    return share;
}

}  // namespace ostrel
