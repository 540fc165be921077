// WarmUpShare: a warm-up split into parts gives every program and each screen pass to exactly
// one part, and the "K/N" form a worker is started with is read strictly.
#include <gtest/gtest.h>

#include "engine/render/warm_up_share.h"

using namespace ostrel;

TEST(WarmUpShare, EveryProgramAndScreenPassBelongsToExactlyOnePart) {
    for (int count = 1; count <= 9; ++count) {
        for (int ordinal = 0; ordinal < 100; ++ordinal) {
            int owners = 0;
            for (int k = 0; k < count; ++k) owners += WarmUpShare{k, count}.OwnsProgram(ordinal);
            EXPECT_EQ(owners, 1) << "program " << ordinal << " of " << count << " parts";
        }
        int effects = 0, overlays = 0;
        for (int k = 0; k < count; ++k) {
            effects += WarmUpShare{k, count}.ownsEffects();
            overlays += WarmUpShare{k, count}.ownsOverlays();
        }
        EXPECT_EQ(effects, 1) << count;
        EXPECT_EQ(overlays, 1) << count;
    }
    // With two or more parts the two screen passes go to different ones.
    EXPECT_FALSE(WarmUpShare({0, 4}).ownsOverlays());
    EXPECT_TRUE(WarmUpShare({1, 4}).ownsOverlays());
    // The whole warm-up owns everything.
    const WarmUpShare whole;
    EXPECT_TRUE(whole.OwnsProgram(17) && whole.ownsEffects() && whole.ownsOverlays());
}

TEST(WarmUpShare, ReadsOnlyAPartOfAValidCount) {
    struct Case {
        const char* text;
        int index, count;  // count 0: refused
    };
    const Case cases[] = {
        {"0/1", 0, 1},  {"3/8", 3, 8},  {"63/64", 63, 64}, {"0/0", 0, 0},   {"8/8", 0, 0},  {"1/65", 0, 0},
        {"-1/4", 0, 0}, {"1/", 0, 0},   {"/4", 0, 0},      {"14", 0, 0},    {"1/4x", 0, 0}, {"", 0, 0},
        {"1 /4", 0, 0}, {"+1/4", 0, 0}, {"001/4", 0, 0},   {"1/4/5", 0, 0},
    };
    for (const Case& c : cases) {
        const auto share = ParseWarmUpShare(c.text);
        if (c.count == 0) {
            EXPECT_FALSE(share.has_value()) << c.text;
        } else {
            ASSERT_TRUE(share.has_value()) << c.text;
            EXPECT_EQ(share->index, c.index) << c.text;
            EXPECT_EQ(share->count, c.count) << c.text;
        }
    }
}
