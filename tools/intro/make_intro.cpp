// tools/intro/make_intro.cpp — generates the game's intro video (introHD.mp4).
// A found-footage title card: the studio name "Brevolt Games", then the title "KELVANE", on a
// dark warm picture that flickers and tears sideways, over a low drone with static bursts.
// Everything is computed here from a fixed seed; run it again and the same file comes out.
//   kelvane_intro [output.mp4]   (default: assets/StreamingAssets/introHD.mp4 of the source tree)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stb_truetype.h>

#include "tools/intro/mp4_writer.h"

namespace {

// The rates must divide evenly: main hands over 48000 / 30 = 1600 samples per picture, and 255
// pictures use up exactly the 408000 samples that RenderSound makes.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 30;
constexpr double kDuration = 8.5;
constexpr int kSampleRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- deterministic randomness
struct Rng {
    // The state grows by a fixed odd step and a scrambled copy is returned, so a value depends
    // only on the seed and the number of earlier draws. One extra draw shifts all later ones.
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, so the result can be 0 but never
    // reaches 1.
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
};

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    x ^= x >> 16;
    return x;
}
// Noise without state: the same three numbers give the same value in 0..1, both ends included,
// whatever was drawn before. That lets a frame or pixel look up its own noise in any order.
double HashUnit(uint32_t a, uint32_t b, uint32_t c) {
    return double(Hash(a * 73856093u ^ Hash(b * 19349663u ^ Hash(c * 83492791u)))) / 4294967295.0;
}

// Eases from 0 at e0 to 1 at e1 and stays flat outside. The two edges must differ, as their
// distance is the divisor. Smooth(0.55, 1.35, 0.75) has t = 0.25 and gives 0.0625 * 2.5 = 0.156.
double Smooth(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
// 1 inside [a, b], with soft edges of `edge` seconds.
double Window(double t, double a, double b, double edge) {
    // The soft edges lie outside [a, b]: Window(t, 3.30, 3.72, 0.08) starts to rise at 3.22 and is
    // back to 0 at 3.80.
    return Smooth(a - edge, a, t) * (1 - Smooth(b, b + edge, t));
}

// ---------------------------------------------------------------- text masks
struct Mask {
    int w = 0, h = 0;
    std::vector<float> a;
    // Reading outside the mask gives 0, so Blur and the shifted lookups in RenderFrame can run
    // past the edges without checks of their own.
    float At(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
        return a[size_t(y) * w + x];
    }
};

// A file that cannot be opened gives an empty vector, which RenderText tests for.
std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The text centred on a full-frame mask, `tracking` extra pixels between letters.
Mask RenderText(const std::string& fontPath, const std::string& text, float pixelHeight, float tracking, int centerY) {
    Mask m;
    m.w = kWidth;
    m.h = kHeight;
    m.a.assign(size_t(kWidth) * kHeight, 0.0f);
    // stb_truetype keeps a pointer into these bytes instead of copying them, so the vector has to
    // live as long as info is used.
    std::vector<unsigned char> font = ReadFile(fontPath);
    stbtt_fontinfo info;
    // On failure the caller gets a blank mask of full size, which can still be blurred and
    // sampled; the text is simply absent from the picture.
    if (font.empty() || !stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        std::fprintf(stderr, "cannot read font %s\n", fontPath.c_str());
        return m;
    }
    float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Width first, to centre the line.
    float width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&info, text[i], &adv, &lsb);
        // Tracking and kerning count only between letters, so the last letter adds no trailing gap
        // that would push the line off centre.
        width += adv * scale + (i + 1 < text.size() ? tracking : 0.0f);
        if (i + 1 < text.size()) width += stbtt_GetCodepointKernAdvance(&info, text[i], text[i + 1]) * scale;
    }
    float x = (kWidth - width) * 0.5f;
    // Descent is negative in font units, so this puts the middle of the ascent-to-descent span,
    // not the baseline, on centerY.
    float baseline = centerY + (ascent + descent) * scale * 0.5f;
    for (size_t i = 0; i < text.size(); ++i) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&info, text[i], &adv, &lsb);
        // The fraction of x goes into the glyph's rasterisation and the whole part into its pixel
        // position: x = 100.25 draws at column 100 with a shift of 0.25. This keeps the letter
        // spacing even.
        float shift = x - std::floor(x);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(&info, text[i], scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        int gw = x1 - x0, gh = y1 - y0;
        // A space has an empty box: there is nothing to draw, but x still advances below.
        if (gw > 0 && gh > 0) {
            std::vector<unsigned char> glyph(size_t(gw) * gh);
            stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), gw, gh, gw, scale, scale, shift, 0, text[i]);
            for (int gy = 0; gy < gh; ++gy)
                for (int gx = 0; gx < gw; ++gx) {
                    int px = int(std::floor(x)) + x0 + gx, py = int(baseline) + y0 + gy;
                    if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
                    float& dst = m.a[size_t(py) * kWidth + px];
                    // Taking the larger value keeps coverage within 0..1 where the boxes of
                    // neighbouring glyphs overlap.
                    dst = std::max(dst, glyph[size_t(gy) * gw + gx] / 255.0f);
                }
        }
        x += adv * scale + tracking;
        if (i + 1 < text.size()) x += stbtt_GetCodepointKernAdvance(&info, text[i], text[i + 1]) * scale;
    }
    return m;
}

// Box blur, rows into tmp and then columns back into cur, repeated to round off the box shape. A
// running sum makes the cost independent of the radius. Pixels beyond the edge count as 0 but
// still count in the divisor, so the result darkens towards the border.
Mask Blur(const Mask& src, int radius, int passes) {
    Mask cur = src, tmp = src;
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < cur.h; ++y) {
            double sum = 0;
            for (int x = -radius; x <= radius; ++x) sum += cur.At(x, y);
            for (int x = 0; x < cur.w; ++x) {
                tmp.a[size_t(y) * cur.w + x] = float(sum / (2 * radius + 1));
                // Slides the window one pixel on: the one entering on the right is added and the
                // one leaving on the left dropped. At radius 10 the sum always covers 21 pixels.
                sum += cur.At(x + radius + 1, y) - cur.At(x - radius, y);
            }
        }
        for (int x = 0; x < cur.w; ++x) {
            double sum = 0;
            for (int y = -radius; y <= radius; ++y) sum += tmp.At(x, y);
            for (int y = 0; y < cur.h; ++y) {
                cur.a[size_t(y) * cur.w + x] = float(sum / (2 * radius + 1));
                sum += tmp.At(x, y + radius + 1) - tmp.At(x, y - radius);
            }
        }
    }
    return cur;
}

// ---------------------------------------------------------------- the timeline
struct Glitch {
    double start, length, strength;  // strength 0..1
};

// Moments where the picture tears; the sound bursts at the same times.
const Glitch kGlitches[] = {
    {0.18, 0.16, 0.35}, {1.92, 0.12, 0.45}, {2.71, 0.20, 0.6},  {3.16, 0.30, 0.9}, {3.42, 0.14, 0.5},
    {5.18, 0.14, 0.5},  {6.06, 0.22, 0.7},  {6.80, 0.12, 0.55}, {7.22, 0.42, 1.0}, {7.78, 0.10, 0.6},
};

// Where entries overlap the strongest wins: at 3.44 both the 0.9 and the 0.5 entry are active and
// 0.9 is returned. With no active entry the result is 0 and index is left untouched.
double GlitchAt(double t, int* index = nullptr) {
    double g = 0;
    for (int i = 0; i < int(std::size(kGlitches)); ++i) {
        const Glitch& e = kGlitches[i];
        if (t >= e.start && t < e.start + e.length && e.strength > g) {
            g = e.strength;
            if (index) *index = i;
        }
    }
    return g;
}

// A failing lamp: full brightness with short dips, and a stuttering start for the title.
double Flicker(double t, int frame) {
    // The two sines together dim by at most 6 percent; the hash below drops about one frame in
    // twenty to 72 percent of that.
    double f = 1.0 - 0.06 * (0.5 + 0.5 * std::sin(t * 23.0)) * (0.5 + 0.5 * std::sin(t * 7.3 + 1.0));
    if (HashUnit(uint32_t(frame), 11, 3) < 0.05) f *= 0.72;
    return f;
}

double StudioAlpha(double t) { return Smooth(0.55, 1.35, t) * (1 - Smooth(2.95, 3.30, t)); }

// Exactly 0 outside the title's time, which lets RenderFrame skip the title lookups and drop the
// resting colour split.
double TitleAlpha(double t) {
    if (t < 3.80 || t > 7.70) return 0.0;
    double a = 1 - Smooth(7.30, 7.65, t);
    if (t < 4.65) {
        // Stutters on like a tube light: on/off in a fixed pattern, then steady.
        static const double kOn[][2] = {{3.80, 3.86}, {3.98, 4.02}, {4.16, 4.30}, {4.36, 4.40}, {4.46, 9.0}};
        double on = 0.0;
        for (const auto& w : kOn)
            if (t >= w[0] && t < w[1]) on = 1.0;
        // The early flashes reach 0.8; from 4.46 the light holds, starting at 0.7 and easing up to
        // 1.0 at 4.65. At 4.20 the result is 0.8, at 4.10 it is 0.
        a *= on * (t < 4.46 ? 0.8 : Smooth(4.46, 4.65, t) * 0.3 + 0.7);
    }
    return a;
}

struct Pixel {
    double r, g, b;
};

// ---------------------------------------------------------------- one video frame
void RenderFrame(int frame, const Mask& studio, const Mask& studioGlow, const Mask& title, const Mask& titleGlow,
                 const Mask& rec, std::vector<uint8_t>& rgba) {
    // The picture depends only on the frame number and the masks, and each pixel of rgba is
    // overwritten, so the buffer can be reused. Colours add up as doubles on a 0..255 scale and
    // are clamped only at the end, so the order of the layers matters.
    const double t = frame / double(kFps);
    int glitchIndex = -1;
    const double glitch = GlitchAt(t, &glitchIndex);
    const double flicker = Flicker(t, frame);
    const double studioA = StudioAlpha(t);
    const double titleA = TitleAlpha(t);
    // Slow push-in on the title.
    const double zoom = 1.0 + 0.05 * Smooth(3.8, 7.7, t);

    // Horizontal tears: bands of rows shifted sideways, new ones every couple of frames.
    struct Band {
        int y0, y1, dx;
    };
    std::vector<Band> bands;
    if (glitch > 0) {
        // Halving the frame number gives two successive frames the same seed, so a set of tears
        // holds for two frames; the glitch index makes each glitch tear differently.
        Rng rng(uint64_t(glitchIndex) * 977 + uint64_t(frame / 2));
        // Strength 0.35 gives 2 + int(2.45) = 4 bands, full strength gives 9.
        int count = 2 + int(glitch * 7);
        for (int i = 0; i < count; ++i) {
            int y0 = int(rng.Range(0, kHeight));
            int h = int(rng.Range(4, 10 + 70 * glitch));
            int dx = int(rng.Range(-1, 1) * (20 + 160 * glitch));
            bands.push_back({y0, y0 + h, dx});
        }
    }
    // Distance in pixels between the colour channels: 0 at rest, 2 while the title shows, and 11
    // with the title at full glitch strength (10.5 rounded up).
    const int split = int(std::round(glitch * 9 + (titleA > 0 ? 1.5 : 0.0)));

    // Static: coarse blocks (4×2 px) so the encoder keeps the file small.
    const double staticAmount = glitch > 0.55 ? (glitch - 0.45) * 0.6 : 0.0;
    // Two slowly drifting scan lines.
    const double scan1 = std::fmod(t * 37.0, kHeight + 80.0) - 40.0;
    // The range runs from -40 to 760, so a line fades out below the picture before it comes back
    // in above it. The added 400 starts this one halfway down.
    const double scan2 = std::fmod(t * 23.0 + 400.0, kHeight + 80.0) - 40.0;
    const bool recOn = std::fmod(t, 1.0) < 0.6 && t > 0.5 && t < 7.9;

    for (int y = 0; y < kHeight; ++y) {
        int dx = 0;
        // Overlapping bands add their shifts.
        for (const Band& b : bands)
            if (y >= b.y0 && y < b.y1) dx += b.dx;
        double rowJitter = glitch > 0 ? std::sin(y * 0.05 + frame * 1.7) * 3.0 * glitch : 0.0;
        double lineBright = 7.0 * std::exp(-std::pow((y - scan1) / 2.5, 2)) +
                            5.0 * std::exp(-std::pow((y - scan2) / 3.5, 2));
        // Inside shifted bands, about a quarter of the three-row strips are brightened further
        // down, and only in glitches stronger than 0.5.
        bool tornRow = dx != 0 && glitch > 0.5 && HashUnit(uint32_t(y / 3), uint32_t(frame), 5) < 0.25;
        for (int x = 0; x < kWidth; ++x) {
            const double nx = (x - kWidth * 0.5) / (kWidth * 0.5);
            const double ny = (y - kHeight * 0.5) / (kHeight * 0.5);
            // 1 in the centre and 0.01 in the corners, where the bracket reaches 1.8; there only
            // the constant part of the base colour is left.
            const double vignette = std::clamp(1.0 - 0.55 * (nx * nx * 0.8 + ny * ny), 0.0, 1.0);
            // Dark warm base, a touch lighter in the middle.
            Pixel p{14.0 * vignette + 3.0, 10.0 * vignette + 2.0, 7.0 * vignette + 1.5};

            // The lookup moves against the shift, so a positive dx moves the lettering to the
            // right.
            int sx = x - dx + int(rowJitter);
            auto sample = [&](const Mask& m, int ox) -> double { return m.At(sx + ox, y); };
            if (studioA > 0) {
                // Red is read to one side and blue to the other, which gives the letters coloured
                // fringes as split grows.
                double r = sample(studio, split), g = sample(studio, 0), b = sample(studio, -split);
                double glow = sample(studioGlow, 0);
                double a = studioA * flicker;
                p.r += a * (226 * r + 40 * glow);
                p.g += a * (214 * g + 26 * glow);
                p.b += a * (190 * b + 14 * glow);
            }
            if (titleA > 0) {
                // Sample the title through the slow zoom about the frame centre.
                int zx = int(std::lround((sx - kWidth * 0.5) / zoom + kWidth * 0.5));
                // Dividing by the zoom maps an output pixel back into the mask, so the title grows
                // as zoom does: at 1.05, row 675 reads row 660.
                int zy = int(std::lround((y - kHeight * 0.5) / zoom + kHeight * 0.5));
                auto zs = [&](const Mask& m, int ox) -> double { return m.At(zx + ox, zy); };
                double r = zs(title, split), g = zs(title, 0), b = zs(title, -split);
                double glow = zs(titleGlow, 0);
                double a = titleA * flicker;
                // Off-white letters with a red ghost that shows when the picture tears.
                double ghost = zs(title, split * 3 + 4) * (0.25 + glitch);
                p.r += a * (232 * r + 70 * glow + 120 * ghost);
                p.g += a * (220 * g + 22 * glow);
                p.b += a * (196 * b + 14 * glow);
            }
            if (recOn) {
                // Read at the unshifted x, so the REC mark stays still while the rest tears, like
                // an overlay of the camera.
                double m = rec.At(x, y);
                p.r += 200 * m;
                p.g += 30 * m;
                p.b += 24 * m;
            }
            p.r += lineBright;
            p.g += lineBright * 0.9;
            p.b += lineBright * 0.75;
            if (tornRow) {
                p.r *= 1.35;
                p.g *= 1.25;
                p.b *= 1.2;
            }
            if (staticAmount > 0) {
                // Including the frame number gives each block a new grey in every frame.
                double n = HashUnit(uint32_t(x / 4), uint32_t(y / 2), uint32_t(frame));
                double v = n * 120.0;
                p.r = p.r * (1 - staticAmount) + v * staticAmount;
                p.g = p.g * (1 - staticAmount) + v * 0.95 * staticAmount;
                p.b = p.b * (1 - staticAmount) + v * 0.85 * staticAmount;
            }
            // Slight desaturation towards a warm grey.
            double luma = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
            // The falling factors 1, 0.96 and 0.86 tint the result warm.
            p.r = (p.r * 0.85 + luma * 0.15) * 1.0;
            p.g = (p.g * 0.85 + luma * 0.15) * 0.96;
            p.b = (p.b * 0.85 + luma * 0.15) * 0.86;
            uint8_t* out = &rgba[(size_t(y) * kWidth + x) * 4];
            // Clamping must come before the cast, since converting an out-of-range double to
            // uint8_t is undefined.
            out[0] = uint8_t(std::clamp(p.r, 0.0, 255.0));
            out[1] = uint8_t(std::clamp(p.g, 0.0, 255.0));
            out[2] = uint8_t(std::clamp(p.b, 0.0, 255.0));
            out[3] = 255;
        }
    }
}

// ---------------------------------------------------------------- the sound
struct Biquad {
    // Second-order filter with coefficients already divided by a0. z1 and z2 carry the signal's
    // past, so each signal needs its own instance and has to run through it sample by sample in
    // order.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    static Biquad BandPass(double freq, double q) {
        Biquad f;
        double w = 2 * kPi * freq / kSampleRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        f.b0 = alpha / a0;
        f.b1 = 0;
        f.b2 = -alpha / a0;
        f.a1 = -2 * std::cos(w) / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    static Biquad LowPass(double freq, double q) {
        Biquad f;
        double w = 2 * kPi * freq / kSampleRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        // The three b terms add up to the same as 1 + a1 + a2, so very low frequencies pass at
        // gain 1.
        f.b0 = (1 - c) / 2 / a0;
        f.b1 = (1 - c) / a0;
        f.b2 = (1 - c) / 2 / a0;
        f.a1 = -2 * c / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    double Run(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Builds the whole track as interleaved stereo: a first pass mixes all layers into doubles, a
// second scales them to the measured peak. The tear sounds use GlitchAt, as the picture does,
// which keeps the two in step.
std::vector<float> RenderSound() {
    const int frames = int(kDuration * kSampleRate);
    std::vector<double> left(frames), right(frames);
    Rng rng(0x4B454C56);  // "KELV"
    Biquad rumbleL = Biquad::LowPass(90, 0.7), rumbleR = Biquad::LowPass(95, 0.7);
    Biquad staticL = Biquad::BandPass(2600, 0.6), staticR = Biquad::BandPass(3100, 0.6);
    Biquad hiss = Biquad::BandPass(5200, 0.5);
    double brownL = 0, brownR = 0;
    double phase[6] = {};
    // Close pairs beat slowly against each other: 49.0 and 49.35 Hz drift in and out of phase
    // about once in three seconds.
    const double freqs[6] = {49.0, 49.35, 73.5, 73.9, 98.2, 146.8};
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kSampleRate;
        // Drone: detuned low partials beating slowly, soft-clipped; swells with the title.
        double env = Smooth(0.0, 1.2, t) * (1 - 0.55 * Window(t, 3.30, 3.72, 0.08)) * (1 - Smooth(7.45, 8.35, t));
        env *= 0.85 + 0.3 * Smooth(3.8, 4.6, t);
        double d[2] = {0, 0};
        for (int k = 0; k < 6; ++k) {
            phase[k] += 2 * kPi * freqs[k] / kSampleRate;
            if (phase[k] > 2 * kPi) phase[k] -= 2 * kPi;
            double lfo = 0.6 + 0.4 * std::sin(t * (0.31 + 0.17 * k) + k);
            double amp = (k < 2 ? 0.32 : k < 4 ? 0.18 : k == 4 ? 0.08 : 0.04) * lfo;
            // Even partials go left and odd ones right, so the two halves of a beating pair start
            // on opposite sides; the mix below feeds 60 percent of each side into the other.
            d[k & 1] += amp * std::sin(phase[k]);
        }
        // A random walk gives noise weighted towards low frequencies. The clamp bounds it and the
        // factor 0.998 keeps pulling it back to 0.
        brownL = std::clamp(brownL + rng.Range(-1, 1) * 0.02, -1.0, 1.0) * 0.998;
        brownR = std::clamp(brownR + rng.Range(-1, 1) * 0.02, -1.0, 1.0) * 0.998;
        double rumble = 1.8;
        double l = std::tanh(1.3 * (d[0] + 0.6 * d[1])) * env + rumbleL.Run(brownL) * rumble * env;
        double r = std::tanh(1.3 * (d[1] + 0.6 * d[0])) * env + rumbleR.Run(brownR) * rumble * env;

        // Title hit: a falling sub thump and a short noise swell.
        if (t >= 3.80) {
            double u = t - 3.80;
            // The pitch falls from 95 Hz towards 40. As it changes with each sample, the phase is
            // summed up step by step, which keeps the wave continuous.
            double f = 40 + 55 * std::exp(-u * 9);
            static double hitPhase = 0;
            hitPhase += 2 * kPi * f / kSampleRate;
            double hit = std::sin(hitPhase) * std::exp(-u * 2.4) * 0.75;
            l += hit;
            r += hit;
        }
        // Static: band-passed noise and crackle while the picture tears, a faint hiss bed.
        double g = GlitchAt(t);
        double white = rng.Range(-1, 1);
        // A click comes about 96 times a second at rest (0.002 * 48000) and about 1056 times at
        // full glitch.
        double crackle = rng.Uniform() < 0.002 + 0.02 * g ? rng.Range(-1, 1) : 0.0;
        double buzz = (std::fmod(t * 120.0, 1.0) < 0.5 ? 1.0 : -1.0) * 0.06 * g;
        double st = g * 0.9;
        // The noise filters run even when st is 0, so their state is already settled when a glitch
        // begins.
        l += staticL.Run(white) * st * 2.2 + crackle * (0.2 + g) * 0.5 + buzz;
        r += staticR.Run(rng.Range(-1, 1)) * st * 2.2 + crackle * (0.2 + g) * 0.4 + buzz;
        double bed = hiss.Run(white) * 0.025 * Smooth(0.0, 0.6, t) * (1 - Smooth(7.6, 8.4, t));
        left[i] = l + bed;
        right[i] = r + bed;
    }
    // The tiny start value keeps the division below valid even for a silent track.
    double peak = 1e-9;
    for (int i = 0; i < frames; ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    const double gain = 0.7 / peak;  // about -3 dBFS
    std::vector<float> out(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        // Short fades so the file starts and ends on silence.
        double edge = std::min(1.0, std::min(i, frames - 1 - i) / 480.0);
        out[size_t(i) * 2] = float(left[i] * gain * edge);
        out[size_t(i) * 2 + 1] = float(right[i] * gain * edge);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string output = argc > 1 ? argv[1] : std::string(KELVANE_SOURCE_DIR) + "/assets/StreamingAssets/introHD.mp4";
    const std::string fontDir = "/usr/share/fonts/truetype/dejavu/";
    Mask studio = RenderText(fontDir + "DejaVuSans.ttf", "Brevolt Games", 58.0f, 6.0f, kHeight / 2);
    // Text and glow are rendered once here and only sampled per frame, as the blur would be costly
    // to repeat 255 times.
    Mask studioGlow = Blur(studio, 10, 2);
    Mask title = RenderText(fontDir + "DejaVuSans-Bold.ttf", "KELVANE", 150.0f, 26.0f, kHeight / 2);
    Mask titleGlow = Blur(title, 16, 2);
    Mask rec;
    rec.w = kWidth;
    rec.h = kHeight;
    rec.a.assign(size_t(kWidth) * kHeight, 0.0f);
    {
        // The camera's REC dot and label in the top-left corner.
        Mask label = RenderText(fontDir + "DejaVuSansMono-Bold.ttf", "REC", 22.0f, 1.0f, 56);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The label is rendered around column 640, so reading at x + 528 moves it to
                // column 112.
                int lx = x + kWidth / 2 - 112, ly = y;  // label centred at (112, 56)
                float v = label.At(lx, ly);
                double dd = std::hypot(x - 70.0, y - 56.0);
                // Full up to 8.5 pixels from the centre and gone at 9.5, which gives the dot a
                // one-pixel soft edge.
                float dot = float(std::clamp(9.5 - dd, 0.0, 1.0));
                rec.a[size_t(y) * kWidth + x] = std::max(v * 0.9f, dot);
            }
    }

    // The audio fields keep their defaults of 48000 Hz and two channels, which must match
    // kSampleRate and the stereo layout of RenderSound.
    kelvane_tools::Mp4WriterOptions opt;
    opt.path = output;
    opt.width = kWidth;
    opt.height = kHeight;
    opt.fps = kFps;
    opt.videoCodec = "libx264";
    opt.crf = 24;
    opt.preset = "slow";
    kelvane_tools::Mp4Writer writer;
    if (!writer.Open(opt)) {
        std::fprintf(stderr, "kelvane_intro: %s\n", writer.error().c_str());
        return 1;
    }
    std::vector<float> sound = RenderSound();
    const int totalFrames = int(kDuration * kFps);
    const int samplesPerFrame = kSampleRate / kFps;
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    for (int f = 0; f < totalFrames; ++f) {
        RenderFrame(f, studio, studioGlow, title, titleGlow, rec, rgba);
        // Each picture is followed by its own 1600 stereo samples, so both streams advance
        // together and the muxer has little to hold back for interleaving.
        if (!writer.WriteVideoFrame(rgba.data()) ||
            !writer.WriteAudio(&sound[size_t(f) * samplesPerFrame * 2], samplesPerFrame)) {
            std::fprintf(stderr, "kelvane_intro: %s\n", writer.error().c_str());
            return 1;
        }
    }
    if (!writer.Finish()) {
        std::fprintf(stderr, "kelvane_intro: %s\n", writer.error().c_str());
        return 1;
    }
    std::printf("wrote %s (%d frames, %.1f s)\n", output.c_str(), totalFrames, kDuration);
    return 0;
}
