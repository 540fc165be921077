// The sound-synthesis toolkit: determinism, filter responses, generators and effects.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/synth/synth.h"

using namespace ostrel;
using namespace ostrel::synth;

namespace {

// Magnitude of one frequency in a mono buffer (Goertzel), normalised so a full-scale sine is 1.
float ToneLevel(const Buffer& b, float hz, size_t skip = 0) {
    // skip must be smaller than the frame count, since the subtraction is unsigned. Callers use it
    // to leave out a filter's settling time.
    const size_t n = b.frames() - skip;
    const double w = 2.0 * M_PI * hz / b.sampleRate();
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < n; ++i) {
        // Each sample feeds a two-value recurrence tuned to hz, so one frequency is measured
        // without a full transform.
        const double s = b.At(skip + i) + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // The last two states give the squared magnitude of that frequency. A sine of amplitude A
    // builds up to about A * n / 2, which is why the result is scaled by 2 / n. Rounding can push
    // the power slightly below zero, and the max keeps the square root from returning NaN.
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return float(2.0 * std::sqrt(std::max(0.0, power)) / double(n));
}

// The floor keeps a zero ratio finite: 1e-9 becomes -180 dB, which still lies inside the notch
// case's range.
float Db(float ratio) { return 20.0f * std::log10(std::max(ratio, 1e-9f)); }

}  // namespace

TEST(Synth, TheSameSeedGivesTheSameSoundAndAnotherSeedADifferentOne) {
    // The recipe chains noise, crackle, a voice and the radio treatment, all seeded from one
    // number, so hidden random state in one of them would make the two builds with seed 42 differ.
    auto build = [](uint64_t seed) {
        Buffer b = Noise(NoiseColor::Pink, 0.3, seed);
        b.Mix(Crackle(20, 0.3, seed + 1));
        VocalParams v;
        v.seed = seed;
        v.notes = {{0.2, 400, 600, Vowel::A, 1}, {0.2, 600, 300, Vowel::O, 0.8f}};
        b.Mix(Vocalize(v), 0.05);
        return RadioTreatment(b, RadioParams{.seed = seed});
    };
    const Buffer a = build(42), again = build(42), other = build(43);
    ASSERT_EQ(a.samples().size(), again.samples().size());
    EXPECT_EQ(a.samples(), again.samples());
    // The seed may change the samples but not the length. Without this check the inequality below
    // could pass on a size difference alone.
    ASSERT_EQ(a.samples().size(), other.samples().size());
    EXPECT_NE(a.samples(), other.samples());
}

TEST(Synth, FiltersPassAndStopTheBandsTheyAreMadeFor) {
    struct Case {
        const char* what;
        FilterType type;
        float cutoff, q, gainDb;
        float probeHz;
        float minDb, maxDb;
    } cases[] = {
        {"low pass keeps lows", FilterType::LowPass, 1000, 0.7071f, 0, 100, -0.5f, 0.5f},
        {"low pass cuts highs", FilterType::LowPass, 1000, 0.7071f, 0, 8000, -80, -30},
        {"low pass is -3 dB at cutoff", FilterType::LowPass, 1000, 0.7071f, 0, 1000, -3.5f, -2.5f},
        {"high pass cuts lows", FilterType::HighPass, 2000, 0.7071f, 0, 200, -80, -35},
        {"high pass keeps highs", FilterType::HighPass, 2000, 0.7071f, 0, 12000, -0.5f, 0.5f},
        {"band pass peaks at centre", FilterType::BandPass, 1500, 2, 0, 1500, -0.5f, 0.5f},
        {"band pass cuts far below", FilterType::BandPass, 1500, 2, 0, 150, -40, -15},
        {"notch removes its frequency", FilterType::Notch, 1000, 1, 0, 1000, -300, -30},
        {"peaking boosts", FilterType::Peaking, 1000, 1, 6, 1000, 5.5f, 6.5f},
    };
    // Each case is checked twice: the filtered tone against a hand-written range, then against the
    // response computed from the filter's coefficients.
    for (const Case& c : cases) {
        Buffer sine = Tone(Wave::Sine, c.probeHz, 0.5);
        // Skipping 4800 frames drops the first 0.1 s, where the filter is still settling. The
        // level before filtering is taken over the same window, so the ratio holds only the
        // filter's gain.
        const float before = ToneLevel(sine, c.probeHz, 4800);
        sine.Filter(c.type, c.cutoff, c.q, c.gainDb);
        const float measured = Db(ToneLevel(sine, c.probeHz, 4800) / before);
        EXPECT_GE(measured, c.minDb) << c.what;
        EXPECT_LE(measured, c.maxDb) << c.what;
        const Biquad f(c.type, 48000, c.cutoff, c.q, c.gainDb);
        const float analytic = Db(f.Magnitude(c.probeHz, 48000));
        // Deep in a stop band the measurement is dominated by rounding and leakage, so a 1 dB
        // match is asked for only above -60 dB.
        if (analytic > -60.0f) {
            EXPECT_NEAR(measured, analytic, 1.0f) << c.what << " (analytic response)";
        }
    }
}

TEST(Synth, BandLimitedSawAliasesFarLessThanANaiveOne) {
    // Harmonic 9 of 5 kHz lies at 45 kHz and folds back to 3 kHz at 48 kHz, far from any harmonic.
    const float f0 = 5000.0f, alias = 48000.0f - 9 * f0;
    // A quarter second holds whole cycles of both probes, 1250 at 5 kHz and 750 at 3 kHz, so the
    // strong fundamental does not leak into the alias reading.
    const Buffer blep = Tone(Wave::Saw, f0, 0.25);
    // The plain ramp jumps from 1 to -1 between two samples with no smoothing, which is what folds
    // its high harmonics back.
    const Buffer naive = Buffer::Generate(0.25, [&](double t) {
        const double ph = t * f0 - std::floor(t * f0);
        return float(2.0 * ph - 1.0);
    });
    // Each alias is measured relative to its own fundamental, so a difference in loudness between
    // the two saws does not count.
    const float blepAlias = Db(ToneLevel(blep, alias) / ToneLevel(blep, f0));
    const float naiveAlias = Db(ToneLevel(naive, alias) / ToneLevel(naive, f0));
    EXPECT_LT(blepAlias, naiveAlias - 10.0f) << blepAlias << " vs " << naiveAlias;
    // A saw running from -1 to 1 has a fundamental of 2 / pi, about 0.637. This shows that the
    // band limiting did not simply turn the tone down.
    EXPECT_NEAR(ToneLevel(blep, f0), 2.0f / float(M_PI), 0.05f) << "fundamental of a unit saw";
}

TEST(Synth, OscillatorsHaveTheirPitchAndRange) {
    for (Wave w : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle}) {
        const Buffer b = Tone(w, 440.0f, 1.0);
        EXPECT_LE(b.Peak(), 1.1f);
        EXPECT_GT(b.Peak(), 0.9f);
        // Upward zero crossings count cycles: one second at 440 Hz gives 440, with two of slack
        // for the buffer's ends.
        int rising = 0;
        for (size_t i = 1; i < b.frames(); ++i)
            if (b.At(i - 1) < 0 && b.At(i) >= 0) ++rising;
        // A band-limited saw has extra ripple crossings; the sine, square and triangle cross once per cycle.
        if (w != Wave::Saw) {
            EXPECT_NEAR(rising, 440, 2) << int(w);
        }
        // The limit sits just under the weakest ideal fundamental, the saw's 0.637. The triangle
        // has about 0.81, the sine 1 and the square about 1.27.
        EXPECT_GT(ToneLevel(b, 440.0f), 0.6f) << int(w);
    }
}

TEST(Synth, NoiseColoursTiltTowardsTheLowEnd) {
    // The tilt is the level below 200 Hz against the level above 5 kHz, in decibels. Each filter
    // runs twice for a steeper edge, so the middle of the spectrum adds little to either side.
    auto tilt = [](NoiseColor c) {
        Buffer lo = Noise(c, 2.0, 5), hi = lo;
        lo.LowPass(200).LowPass(200);
        hi.HighPass(5000).HighPass(5000);
        return Db(lo.Rms() / hi.Rms());
    };
    const float white = tilt(NoiseColor::White), pink = tilt(NoiseColor::Pink), brown = tilt(NoiseColor::Brown);
    // At 48 kHz the low band is 200 Hz wide and the high band 19000 Hz, a power ratio of about 1
    // to 95, or near -20 dB.
    EXPECT_LT(white, -10.0f);  // equal power per Hz: far more of it above 5 kHz
    EXPECT_GT(pink, white + 10.0f);
    EXPECT_GT(brown, pink + 10.0f);
    for (NoiseColor c : {NoiseColor::White, NoiseColor::Pink, NoiseColor::Brown})
        EXPECT_LE(Noise(c, 1.0, 9).Peak(), 1.0f);
}

TEST(Synth, AdsrAndEnvelopeShapes) {
    // Attack 0.1 s, decay 0.2 s, sustain level 0.5 and release 0.4 s. With the note held for 1 s,
    // t = 0.2 is halfway down the decay (0.75) and t = 1.2 halfway through the release (0.25).
    const Adsr e{0.1f, 0.2f, 0.5f, 0.4f};
    struct {
        double t;
        float want;
    } points[] = {{0.0, 0.0f}, {0.05, 0.5f}, {0.1, 1.0f},  {0.2, 0.75f},
                  {0.5, 0.5f}, {1.0, 0.5f},  {1.2, 0.25f}, {1.4, 0.0f}};
    for (auto p : points) EXPECT_NEAR(e.Value(p.t, 1.0), p.want, 1e-3) << p.t;
    // The note ends at 0.05 s, when the attack has reached 0.5. At 0.15 s a quarter of the release
    // has passed, leaving 0.5 * 0.75 = 0.375.
    EXPECT_NEAR(e.Value(0.15, 0.05), 0.375f, 1e-3) << "release from the level reached";
    const Envelope lin({{0, 0}, {1, 1}, {2, 0.5f}});
    EXPECT_NEAR(lin.Value(0.5), 0.5f, 1e-5);
    EXPECT_NEAR(lin.Value(1.5), 0.75f, 1e-5);
    // Past the last point the envelope holds that point's value.
    EXPECT_NEAR(lin.Value(9), 0.5f, 1e-5);
    const Envelope ex({{0, 1}, {1, 0.01f}}, Envelope::Curve::Exponential);
    // Halfway along an exponential segment lies the geometric mean, sqrt(1 * 0.01) = 0.1. A
    // straight line would give 0.505.
    EXPECT_NEAR(ex.Value(0.5), 0.1f, 1e-4);
    Buffer b = Tone(Wave::Sine, 100, 0.5).ApplyAdsr(e, 0.3);
    // The note length of 0.3 s plus the 0.4 s release makes 0.7 s, longer than the 0.5 s tone it
    // was applied to.
    EXPECT_NEAR(b.seconds(), 0.7, 1e-3) << "the release extends the buffer";
}

TEST(Synth, StairwellReverbHasALongDecayingStereoTail) {
    Buffer click = Silence(0.01);
    // A single full-scale sample is an impulse, so what sounds later in the buffer comes from the
    // reverb and not from the input.
    click.At(0) = 1.0f;
    click.Reverb(ReverbParams::Stairwell());
    ASSERT_EQ(click.channels(), 2);
    // The mono click of 0.01 s comes back in stereo with 3 s of tail added.
    EXPECT_NEAR(click.seconds(), 3.01, 1e-3);
    auto energy = [&](double a, double b) { return click.Slice(a, b).Rms(); };
    EXPECT_GT(energy(0.05, 0.5), 0.0f);
    // The two bounds bracket the decay: after one second the tail is above 1% of its early level
    // (-40 dB), and after two seconds it is below half of it.
    EXPECT_GT(energy(1.0, 1.5), energy(0.05, 0.5) * 0.01f) << "still ringing after a second";
    EXPECT_LT(energy(2.0, 2.5), energy(0.05, 0.5) * 0.5f) << "and dying away";
    double diff = 0;
    for (size_t i = 0; i < click.frames(); ++i) diff += std::fabs(click.At(i, 0) - click.At(i, 1));
    EXPECT_GT(diff, 1.0) << "left and right tails differ";
}

TEST(Synth, FormantsPutEnergyWhereTheVowelHasIt) {
    // "ee" has a low F1 and a high F2; "ah" the opposite.
    Buffer buzzA = Tone(Wave::Saw, 110, 0.5), buzzI = buzzA;
    buzzA.Formant(Vowel::A, VoiceType::Man);
    buzzI.Formant(Vowel::I, VoiceType::Man);
    // 770 and 2310 Hz are harmonics 7 and 21 of the 110 Hz saw, so the source has energy at both
    // probes.
    const float a770 = ToneLevel(buzzA, 770), a2310 = ToneLevel(buzzA, 2310);
    const float i770 = ToneLevel(buzzI, 770), i2310 = ToneLevel(buzzI, 2310);
    // Comparing ratios cancels the falling spectrum of the saw that both vowels share. What
    // remains is the difference between their formants.
    EXPECT_GT(a770 / a2310, i770 / i2310 * 4.0f);
}

TEST(Synth, BufferOperationsKeepTimeAndLevel) {
    Buffer a = Tone(Wave::Sine, 200, 1.0, 0.5f);
    EXPECT_NEAR(a.Peak(), 0.5f, 1e-3);
    a.Normalize(0.9f);
    EXPECT_NEAR(a.Peak(), 0.9f, 1e-5);
    Buffer b = a;
    // The second tone starts at 0.5 s and lasts 1 s, so mixing has to lengthen the buffer to 1.5
    // s.
    b.Mix(Tone(Wave::Sine, 200, 1.0, 0.1f), 0.5);
    EXPECT_NEAR(b.seconds(), 1.5, 1e-3);
    Buffer s = Tone(Wave::Sine, 200, 1.0);
    // Speed works like a faster tape: half the length, and 200 Hz becomes 400 Hz.
    s.Speed(2.0);
    EXPECT_NEAR(s.seconds(), 0.5, 1e-3);
    EXPECT_GT(ToneLevel(s, 400), 0.9f);
    Buffer r = Tone(Wave::Sine, 1000, 1.0, 1.0f, 48000);
    // Resampling changes the rate alone. Duration and pitch must stay, unlike with Speed above.
    r.Resample(22050);
    EXPECT_EQ(r.sampleRate(), 22050);
    EXPECT_NEAR(r.seconds(), 1.0, 1e-3);
    EXPECT_GT(ToneLevel(r, 1000), 0.9f);
    Buffer p = Tone(Wave::Sine, 300, 0.2).Pan(1.0f);
    ASSERT_EQ(p.channels(), 2);
    // With the signal on one side only, the mono mix averages it with a silent channel, so a
    // full-scale sine peaks at about 0.5.
    EXPECT_LT(p.Slice(0, 0.2).ToMono().Peak(), 0.51f);
    Buffer d = Tone(Wave::Sine, 300, 0.1).Delay(0.05, 0.5f, 0.5f);
    // The echoes need room after the input: more than nine delays of 0.05 s beyond the 0.1 s tone.
    EXPECT_GT(d.seconds(), 0.1 + 0.05 * 9);
    Buffer rev = Tone(Wave::Sine, 300, 0.1);
    const float first = rev.At(10);
    rev.Reverse();
    // Frame i moves to frames - 1 - i, so frame 10 is found at frames - 11.
    EXPECT_FLOAT_EQ(rev.At(rev.frames() - 11), first);
    auto clip = Tone(Wave::Square, 100, 0.25).ToClip("sq");
    EXPECT_EQ(clip->samples(), 12000);
    EXPECT_EQ(clip->sampleRate(), 48000);
}

TEST(Synth, RadioTreatmentBandLimitsTheVoiceAndFramesItWithSquelch) {
    // A "voice": full-band noise with a low rumble and high hiss, so band limits show.
    Buffer voice = Noise(NoiseColor::White, 1.0, 3, 0.3f, 22050);
    // Both tones go in at the same level, 0.5, so the ratio measured between them later is due to
    // the treatment.
    voice.Mix(Tone(Wave::Sine, 80, 1.0, 0.5f, 22050));
    voice.Mix(Tone(Wave::Sine, 1000, 1.0, 0.5f, 22050));
    const RadioParams p;
    const Buffer out = RadioTreatment(voice, p);
    EXPECT_EQ(out.sampleRate(), 22050);
    EXPECT_EQ(out.channels(), 1);
    EXPECT_NEAR(out.seconds(), 1.0 + p.leadIn + p.squelchStart + p.squelchEnd + p.tail, 0.01);
    EXPECT_NEAR(out.Peak(), p.peak, 1e-4);
    // The analysed part starts 0.1 s into the voice and lasts 0.6 s. It ends 0.3 s before the
    // voice does, so neither squelch burst falls inside it.
    const size_t skip = size_t((p.leadIn + p.squelchStart + 0.1) * 22050);
    const Buffer body = out.Slice(double(skip) / 22050, double(skip) / 22050 + 0.6);
    EXPECT_LT(Db(ToneLevel(body, 80) / ToneLevel(body, 1000)), -25.0f) << "the rumble is gone";
    Buffer lows = body, highs = body;
    lows.LowPass(150).LowPass(150);
    highs.HighPass(6000).HighPass(6000);
    // A tenth of the RMS is -20 dB, asked of what lies below 150 Hz and above 6 kHz.
    EXPECT_LT(lows.Rms(), body.Rms() * 0.1f);
    EXPECT_LT(highs.Rms(), body.Rms() * 0.1f);
    // Squelch: the transmission opens loud before the voice and is quieter than the burst in the lead-in.
    const float squelch = out.Slice(p.leadIn, p.leadIn + 0.05).Peak();
    // 20 ms are trimmed from both ends of the lead-in so that the start of the file and the
    // squelch stay out of the background level.
    const float bed = out.Slice(0.02, p.leadIn - 0.02).Rms();
    EXPECT_GT(squelch, 0.2f);
    EXPECT_GT(bed, 0.0f);
    EXPECT_LT(bed, squelch * 0.3f);
}
