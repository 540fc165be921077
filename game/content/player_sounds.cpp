// game/content/player_sounds.cpp — recipes of the player's sounds (engine/audio/synth).
#include "game/content/player_sounds.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth/synth.h"

namespace kelvane::content {

namespace {

using namespace ostrel::synth;

// A shoe on concrete: the heel's dull thud, a grain of grit under the sole, the toe coming down
// a moment later and a short scuff; the small room gives it the stairwell's hardness without a
// long tail (the ambience carries the big reverb).
Buffer Footstep(int variant) {
    const uint64_t seed = 9100 + uint64_t(variant) * 17;
    Rng rng(seed);
    const float v = rng.Uniform();  // 0..1, the variant's character
    const float w = rng.Uniform();
    Buffer step = Noise(NoiseColor::Brown, 0.16, seed, 1.0f)
                      .LowPass(420.0f + 160.0f * v)
                      .ApplyAdsr({0.0015f, 0.05f + 0.02f * w, 0.0f, 0.03f}, 0.003);
    step.Mix(Tone(Wave::Sine, 88.0f + 22.0f * v, 0.09, 0.55f).ApplyAdsr({0.001f, 0.045f, 0.0f, 0.02f}, 0.002));
    Buffer grit = Noise(NoiseColor::White, 0.1, seed + 1, 1.0f)
                      .BandPass(2300.0f + 1400.0f * w, 1.4f)
                      .ApplyAdsr({0.001f, 0.025f, 0.0f, 0.03f}, 0.004);
    step.Mix(grit, 0.006, 0.32f);
    Buffer toe =
        Noise(NoiseColor::Brown, 0.1, seed + 2, 1.0f).LowPass(650.0f).ApplyAdsr({0.001f, 0.03f, 0.0f, 0.02f}, 0.002);
    step.Mix(toe, 0.045 + 0.02 * v, 0.45f);
    Buffer scuff = Noise(NoiseColor::Pink, 0.16, seed + 3, 1.0f)
                       .HighPass(1200.0f)
                       .LowPass(5200.0f)
                       .ApplyAdsr({0.025f, 0.05f, 0.0f, 0.05f}, 0.03);
    step.Mix(scuff, 0.02, 0.12f + 0.1f * w);
    ReverbParams room = ReverbParams::Small();
    room.wet = 0.18f;
    room.tailSeconds = 0.35f;
    return step.HighPass(45.0f).Reverb(room).Normalize(0.5f + 0.08f * v);
}

// A body falling on the steps: knees, then the full weight, then the torch bouncing and rolling.
Buffer Fall() {
    Buffer fall = Silence(1.6);
    auto thud = [](uint64_t seed, float cutoff, double decay) {
        return Noise(NoiseColor::Brown, decay + 0.3, seed, 1.0f)
            .LowPass(cutoff)
            .ApplyAdsr({0.002f, float(decay), 0.0f, 0.12f}, 0.01);
    };
    fall.Mix(thud(7301, 260.0f, 0.12), 0.0, 0.55f);
    fall.Mix(thud(7302, 170.0f, 0.32), 0.11, 1.0f);
    fall.Mix(Sweep(Wave::Sine, 70.0f, 34.0f, 0.35, 0.9f).ApplyAdsr({0.002f, 0.3f, 0.0f, 0.05f}, 0.01), 0.11);
    // Cloth and grit under the body.
    fall.Mix(Noise(NoiseColor::Pink, 0.4, 7303, 1.0f).BandPass(1500.0f, 0.8f).ApplyAdsr({0.01f, 0.25f, 0, 0.1f}, 0.05),
             0.1, 0.12f);
    // The torch: a hollow metal tube hitting concrete three times, quieter each time.
    const float partials[] = {1870.0f, 2960.0f, 4410.0f, 6230.0f};
    const double bounces[] = {0.34, 0.55, 0.68, 0.77};
    float gain = 0.5f;
    for (double at : bounces) {
        Buffer clank = Silence(0.3);
        for (float hz : partials)
            clank.Mix(Tone(Wave::Sine, hz, 0.3, 1.0f / (hz / 1870.0f)).ApplyAdsr({0.0005f, 0.09f, 0.0f, 0.05f}, 0.002));
        clank.Mix(Noise(NoiseColor::White, 0.03, 7304, 0.6f).HighPass(3000.0f).FadeOut(0.02));
        fall.Mix(clank, at, gain);
        gain *= 0.55f;
    }
    // Rolling away.
    fall.Mix(
        Noise(NoiseColor::Pink, 0.5, 7305, 1.0f).BandPass(900.0f, 2.0f).Tremolo(23.0f, 0.8f).FadeIn(0.1).FadeOut(0.35),
        0.8, 0.1f);
    return fall.Reverb(ReverbParams::Stairwell()).Normalize(0.85f);
}

// One cycle of a fast, heavy heartbeat; the cycle length is exact so the loop does not drift.
Buffer Heartbeat() {
    const double period = kHeartbeatPeriod;
    Buffer beat = Silence(period);
    auto pulse = [](float f0, float f1, double length, float amp, uint64_t seed) {
        Buffer p = Sweep(Wave::Sine, f0, f1, length, amp).ApplyAdsr({0.004f, float(length) * 0.7f, 0.0f, 0.03f}, 0.01);
        p.Mix(Noise(NoiseColor::Brown, length, seed, 0.35f * amp)
                  .LowPass(120.0f)
                  .ApplyAdsr({0.003f, 0.05f, 0, 0.02f}, 0.01));
        return p;
    };
    beat.Mix(pulse(64.0f, 41.0f, 0.15, 1.0f, 5501), 0.0);
    beat.Mix(pulse(78.0f, 50.0f, 0.12, 0.7f, 5502), 0.24);
    beat.LowPass(180.0f).Normalize(0.9f);
    // Exactly one period (mixing may have grown it; the silence may be a frame short).
    const size_t frames = size_t(period * beat.sampleRate() + 0.5);
    beat.samples().resize(frames * size_t(beat.channels()), 0.0f);
    return beat;
}

// The camera dying: band-limited hiss, crackle, mains hum, crushed to a few bits, fading away.
Buffer GameOverStatic() {
    const double length = 4.0;
    Buffer s = Noise(NoiseColor::White, length, 6601, 0.7f).BandPass(2600.0f, 0.45f);
    s.Mix(Crackle(60.0f, length, 6602, 0.8f));
    s.Mix(Tone(Wave::Square, 50.0f, length, 0.06f).LowPass(400.0f));
    s.Mix(Noise(NoiseColor::Pink, length, 6603, 0.35f).Tremolo(7.0f, 0.6f));
    s.Bitcrush(7, 3);
    s.ApplyEnvelope(Envelope({{0.0, 0.0f}, {0.015, 1.0f}, {1.8, 0.9f}, {length, 0.0f}}));
    return s.Normalize(0.7f);
}

}  // namespace

const PlayerSoundSet& PlayerSounds() {
    static const PlayerSoundSet set = [] {
        PlayerSoundSet s;
        // A process that plays no sound (a shader worker) makes none of them.
        if (ostrel::AudioClip::silentLoading()) {
            for (int i = 0; i < kFootstepVariants; ++i)
                s.footsteps.push_back(ostrel::AudioClip::Silent("footstep_concrete_" + std::to_string(i + 1)));
            s.fall = ostrel::AudioClip::Silent("player_fall");
            s.heartbeat = ostrel::AudioClip::Silent("heartbeat");
            s.gameOverStatic = ostrel::AudioClip::Silent("game_over_static");
            return s;
        }
        for (int i = 0; i < kFootstepVariants; ++i)
            s.footsteps.push_back(Footstep(i).ToClip("footstep_concrete_" + std::to_string(i + 1)));
        s.fall = Fall().ToClip("player_fall");
        s.heartbeat = Heartbeat().ToClip("heartbeat");
        s.gameOverStatic = GameOverStatic().ToClip("game_over_static");
        return s;
    }();
    return set;
}

}  // namespace kelvane::content
