// The mip levels the renderer builds on the CPU must be the ones the software driver's own
// mipmap generation makes, bit for bit, or every minified wall would change by a step: random
// texels of wide, square, one-texel-wide and single-channel power-of-two textures, each level
// compared with what glGenerateMipmap leaves in the same driver.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/render/gl/mip_chain.h"
#include "gl_fixture.h"

using namespace ostrel;
using namespace render_test;

class MipChain : public GlTest {};

TEST_F(MipChain, EveryLevelIsTheSoftwareDriversOwn) {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer || !std::strstr(renderer, "llvmpipe")) GTEST_SKIP() << "the chain follows the software driver";
    struct Case {
        int w, h, channels;
    };
    std::mt19937 rng(7);
    for (const Case c : {Case{64, 32, 4}, Case{32, 32, 1}, Case{1, 8, 4}, Case{16, 2, 1}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "x" + std::to_string(c.channels));
        std::vector<uint8_t> level(size_t(c.w) * size_t(c.h) * size_t(c.channels));
        for (auto& v : level) v = uint8_t(rng());
        const GLenum format = c.channels == 1 ? GL_RED : GL_RGBA;
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, c.channels == 1 ? GL_R8 : GL_RGBA8, c.w, c.h, 0, format, GL_UNSIGNED_BYTE,
                     level.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        int w = c.w, h = c.h, mismatched = 0;
        std::vector<uint8_t> below;
        for (int l = 1; w > 1 || h > 1; ++l) {
            gl::HalveLevel(level.data(), w, h, c.channels, below);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            ASSERT_EQ(below.size(), size_t(w) * size_t(h) * size_t(c.channels));
            std::vector<uint8_t> driver(below.size());
            glGetTexImage(GL_TEXTURE_2D, l, format, GL_UNSIGNED_BYTE, driver.data());
            for (size_t i = 0; i < below.size(); ++i) mismatched += below[i] != driver[i];
            level.swap(below);
        }
        EXPECT_EQ(mismatched, 0);
        glDeleteTextures(1, &tex);
    }
    EXPECT_TRUE(gl::PowerOfTwo(1, 8));
    EXPECT_FALSE(gl::PowerOfTwo(48, 32));
}
