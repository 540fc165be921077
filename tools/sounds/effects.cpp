// tools/sounds/effects.cpp — the stingers, one-shot effects and the interface click.
// Stingers warn or punish (chase, jumpscare, panic, glitch, static); effects belong to things in
// the stairwell (doors, paper, rock, gunfire). All mono: the effects source places them.
#include <cmath>

#include "tools/sounds/sound_recipes.h"

namespace kelvane::sounds {

using namespace ostrel::synth;

namespace {

constexpr int kRate = 48000;
using Curve = Envelope::Curve;

// A rising sting: a detuned saw cluster climbing under an opening filter, a noise riser above
// it, and a low hit at the top that rings out in the stairwell.
Buffer Chase() {
    const double rise = 3.0;
    Buffer cluster = Silence(rise, 1, kRate);
    const float detune[] = {1.0f, 1.006f, 0.994f, 1.5f, 2.01f};
    for (int i = 0; i < 5; ++i) cluster.Mix(Sweep(Wave::Saw, 70 * detune[i], 280 * detune[i], rise, 0.3f, kRate));
    cluster.LowPassSweep([rise](double t) { return float(200 * std::pow(30.0, t / rise)); }, 2.0f)
        .ApplyEnvelope(Envelope({{0, 0}, {0.3, 0.3f}, {rise - 0.05, 1}, {rise, 0}}, Curve::Linear));
    Buffer riser = Noise(NoiseColor::White, rise, 71, 1.0f, kRate)
                       .LowPassSweep([rise](double t) { return float(400 * std::pow(20.0, t / rise)); })
                       .HighPass(300)
                       .ApplyEnvelope(Envelope({{0, 0}, {rise - 0.1, 0.6f}, {rise, 0}}, Curve::Linear));
    Buffer hit = Thump(72, 200, 55, 1.6, kRate).Mix(Noise(NoiseColor::Pink, 0.5, 73, 0.6f, kRate).FadeOut(0.5));
    Buffer out = cluster.Mix(riser, 0, 0.5f);
    out.Mix(hit, rise, 1.3f).Distort(1.4f);
    return out.Reverb(ReverbParams::Stairwell()).FadeOut(0.8);
}

// The face in the dark: a sub hit, a metallic screech and a torn scream at once.
Buffer Jumpscare() {
    Buffer hit = Thump(81, 300, 60, 1.2, kRate);
    Buffer screech = Silence(1.4, 1, kRate);
    for (int i = 0; i < 4; ++i) screech.Mix(Sweep(Wave::Saw, 1300.0f + 170 * i, 900.0f + 90 * i, 1.4, 0.25f, kRate));
    screech.BandPass(1800, 1.5f).ApplyEnvelope(Envelope({{0, 0}, {0.01, 1}, {0.5, 0.5f}, {1.4, 0}}, Curve::Linear));
    VocalParams v;
    v.voice = VoiceType::Woman;
    v.breathiness = 0.35f;
    v.vibratoHz = 9;
    v.vibratoDepth = 0.04f;
    v.jitter = 0.05f;
    v.seed = 82;
    v.notes = {{0.25, 700, 1050, Vowel::A, 1}, {0.9, 1050, 760, Vowel::A, 0.9f}, {0.3, 760, 500, Vowel::O, 0.5f}};
    Buffer scream = Vocalize(v).Distort(3.0f);
    Buffer out = hit.Mix(screech, 0.0, 0.6f);
    out.Mix(scream, 0.02, 0.9f).Compress(-14, 4);
    return out.Reverb(ReverbParams::Small()).FadeOut(0.3);
}

// Panicked breathing, quickening: ragged inhales and voiced, shaking exhales.
Buffer Panic() {
    Buffer out = Silence(0.1, 1, kRate);
    Rng rng(91);
    double t = 0.05;
    double pace = 0.62;
    for (int i = 0; i < 9; ++i) {
        const double in = pace * 0.42, ex = pace * 0.5;
        Buffer inhale = Noise(NoiseColor::Pink, in, 92 + i, 1.0f, kRate)
                            .BandPass(1500 + 300 * rng.Uniform(), 1.2f)
                            .Peaking(2800, 2, 6)
                            .ApplyEnvelope(Envelope({{0, 0}, {in * 0.7, 1}, {in, 0}}, Curve::Linear));
        VocalParams v;
        v.voice = VoiceType::Man;
        v.breathiness = 0.85f;
        v.jitter = 0.06f;
        v.shimmer = 0.4f;
        v.seed = 110 + uint64_t(i);
        v.notes = {{ex, 150, 120, Vowel::U, 1}};
        Buffer exhale = Vocalize(v)
                            .Mix(Noise(NoiseColor::Pink, ex, 130 + i, 0.5f, kRate).BandPass(900, 1.0f))
                            .ApplyEnvelope(Envelope({{0, 0}, {0.03, 1}, {ex, 0}}, Curve::Linear))
                            .Tremolo(11, 0.35f);
        out.Mix(inhale, t, 0.8f);
        out.Mix(exhale, t + in + 0.02, 0.7f);
        t += pace;
        pace = std::max(0.34, pace * 0.92);
    }
    return out.Reverb(ReverbParams::Small()).FadeOut(0.4);
}

// Digital noise bursts: chopped square tones at random pitches, crushed, with hiss between.
Buffer Glitch() {
    Rng rng(141);
    Buffer out = Silence(0.02, 1, kRate);
    double t = 0;
    while (t < 0.7) {
        const double len = 0.015 + 0.05 * rng.Uniform();
        Buffer chunk = rng.Chance(0.6f)
                           ? Tone(Wave::Square, 80.0f + 2400.0f * rng.Uniform(), len, 0.7f, kRate)
                           : Noise(NoiseColor::White, len, 150 + uint64_t(t * 1000), 0.8f, kRate).HighPass(1200);
        chunk.Bitcrush(3 + rng.RangeInt(0, 4), 1 + rng.RangeInt(0, 6)).FadeIn(0.001).FadeOut(0.002);
        out.Mix(chunk, t, rng.Chance(0.2f) ? 0.3f : 1.0f);
        t += len * (rng.Chance(0.25f) ? 1.8 : 1.0);
    }
    return out.FadeOut(0.05);
}

// Camera static: band-limited hiss with crackle and a fluttering level, as from a dying feed.
Buffer Static() {
    const double len = 2.4;
    Buffer hiss = Noise(NoiseColor::White, len, 161, 1.0f, kRate).HighPass(400).LowPass(7000);
    hiss.Mix(Crackle(60, len, 162, 0.9f, kRate));
    hiss.Multiply(Buffer::Generate(
        len,
        [](double t) {
            return float(0.75 + 0.2 * std::sin(t * 37.0) * std::sin(t * 5.3) + 0.05 * std::sin(t * 211.0));
        },
        kRate));
    return hiss.Bitcrush(7, 2).FadeIn(0.01).FadeOut(0.3);
}

// The entrance door swinging open: the latch, a stick-slip hinge creak, the door's weight.
Buffer DoorIntro() {
    Buffer latch = MetalHit(171, 900, 0.15, kRate).Mix(Thump(172, 800, 120, 0.12, kRate), 0.0, 0.5f);
    // Stick-slip creak: a pulse train whose rate wanders, ringing the door's resonances.
    Rng rng(173);
    const double len = 2.2;
    Buffer pulses = Silence(len, 1, kRate);
    double t = 0;
    while (t < len) {
        const double rate = 30 + 25 * std::sin(t * 2.1) + 12 * rng.Bipolar();
        pulses.At(size_t(t * kRate)) = 0.6f + 0.4f * rng.Uniform();
        t += 1.0 / std::max(8.0, rate);
    }
    Buffer creak = pulses;
    creak.BandPass(650, 6)
        .Mix(Buffer(pulses).BandPass(1450, 8), 0, 0.7f)
        .Mix(Buffer(pulses).BandPass(2900, 10), 0, 0.4f);
    creak.ApplyEnvelope(Envelope({{0, 0}, {0.2, 1}, {1.6, 0.8f}, {len, 0}}, Curve::Linear));
    Buffer out = latch;
    out.Mix(creak, 0.25, 1.0f).Mix(Thump(174, 150, 50, 0.8, kRate), 2.3, 0.6f);
    return out.Reverb(ReverbParams::Stairwell()).FadeOut(0.6);
}

// A locked door: the handle pressed twice, the latch rattling in its plate, the door stopping dead.
Buffer DoorLocked() {
    Buffer out = Silence(0.05, 1, kRate);
    const double at[] = {0.0, 0.09, 0.16, 0.55, 0.62, 0.7};
    for (int i = 0; i < 6; ++i) {
        out.Mix(MetalHit(181 + uint64_t(i), 700.0f + 60.0f * float(i % 3), 0.12, kRate), at[i], 0.6f);
        out.Mix(Thump(190 + uint64_t(i), 600, 110, 0.1, kRate), at[i] + 0.005, 0.8f);
    }
    return out.Reverb(ReverbParams::Small()).FadeOut(0.3);
}

// A sheet of paper lifted and folded: crinkles in the upper band, a soft slide.
Buffer PaperPickup() {
    const double len = 0.7;
    Buffer crinkle = Crackle(180, len, 201, 1.0f, kRate).BandPass(3800, 0.8f);
    crinkle.Mix(Noise(NoiseColor::White, len, 202, 0.25f, kRate).BandPass(5000, 0.7f));
    crinkle.Multiply(Buffer::Generate(
        len, [](double t) { return float(std::max(0.0, std::sin(t * 9.0)) * 0.8 + 0.2) * float(1.0 - t / 0.75); },
        kRate));
    Buffer slide = Noise(NoiseColor::Pink, 0.3, 203, 0.4f, kRate).BandPass(1200, 0.6f).FadeIn(0.1).FadeOut(0.15);
    return crinkle.Mix(slide, 0.35).Reverb(ReverbParams::Small()).FadeOut(0.2);
}

// A rock hitting the concrete: the heavy impact, then grit scattering down the steps.
Buffer RockImpact() {
    Buffer out = Thump(211, 500, 70, 0.9, kRate);
    out.Mix(Noise(NoiseColor::White, 0.05, 212, 0.8f, kRate).BandPass(2500, 0.8f).FadeOut(0.05));
    Rng rng(213);
    for (int i = 0; i < 28; ++i) {
        const double t = 0.05 + 1.2 * std::pow(rng.Uniform(), 1.6);
        const float level = float(0.5 * std::exp(-t * 2.2));
        out.Mix(Noise(NoiseColor::White, 0.012, 220 + uint64_t(i), 1.0f, kRate)
                    .BandPass(1800 + 3000 * rng.Uniform(), 2.0f)
                    .FadeOut(0.011),
                t, level);
    }
    return out.Reverb(ReverbParams::Stairwell()).FadeOut(0.8);
}

// Three rifle shots in the stairwell: crack, body, and the long concrete echo.
Buffer Gunshot() {
    Buffer out = Silence(0.1, 1, kRate);
    const double at[] = {0.0, 0.32, 0.71};
    for (int i = 0; i < 3; ++i) {
        Buffer crack = Noise(NoiseColor::White, 0.06, 231 + uint64_t(i), 1.0f, kRate)
                           .HighPass(300)
                           .ApplyEnvelope(Envelope({{0, 1}, {0.004, 0.6f}, {0.06, 0}}, Curve::Linear));
        Buffer body = Thump(240 + uint64_t(i), 900, 90, 0.35, kRate);
        out.Mix(crack.Mix(body, 0.0, 0.9f).Distort(2.5f), at[i]);
    }
    out.Compress(-12, 3, 0.001, 0.05);
    ReverbParams p = ReverbParams::Stairwell();
    p.wet = 0.55f;
    return out.Reverb(p).FadeOut(1.0);
}

// A dry tick for menu and panel buttons.
Buffer UiClick() {
    Buffer tick = Tone(Wave::Sine, 1900, 0.03, 1.0f, kRate)
                      .ApplyEnvelope(Envelope({{0, 0}, {0.0008, 1}, {0.03, 0}}, Curve::Linear));
    tick.Mix(Noise(NoiseColor::White, 0.006, 251, 0.5f, kRate).HighPass(3000).FadeOut(0.005));
    tick.Mix(Tone(Wave::Sine, 420, 0.025, 0.4f, kRate).FadeOut(0.024));
    return tick.FadeIn(0.0005).FadeOut(0.005);
}

}  // namespace

std::vector<Recipe> EffectRecipes() {
    return {
        {"chase", Role::Stinger, kRate, false, "rising sting when a monster appears or starts its rush", Chase},
        {"jumpscare", Role::Stinger, kRate, false, "hit, screech and scream of a jumpscare", Jumpscare},
        {"panic", Role::Stinger, kRate, false, "panicked breathing right after a jumpscare", Panic},
        {"glitch", Role::Stinger, kRate, false, "digital bursts under a camera glitch", Glitch},
        {"static", Role::Stinger, kRate, false, "camera static at the game-over cut", Static},
        {"door_intro", Role::Effect, kRate, false, "entrance door opening as a run starts", DoorIntro},
        {"door_locked", Role::Effect, kRate, false, "rattle of the locked entrance door", DoorLocked},
        {"paper_pickup", Role::Effect, kRate, false, "a document picked up", PaperPickup},
        {"rock_impact", Role::Effect, kRate, false, "falling rock hitting the landing", RockImpact},
        {"gunshot", Role::Effect, kRate, false, "the soldier's three shots", Gunshot},
        {"ui_click", Role::Interface, kRate, false, "menu and panel buttons", UiClick},
    };
}

}  // namespace kelvane::sounds
