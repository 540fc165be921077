// tools/sounds/beds.cpp — the stairwell's beds and layers: the ambience loop, the creepy pool,
// the crying clips and the formant voices of the screaming loop. Everything plays far below or above the player, so
// it is dark (low-passed) and sits in the long concrete reverb.
#include <cmath>
#include <string>

#include "tools/sounds/sound_recipes.h"

namespace kelvane::sounds {

using namespace ostrel::synth;

namespace {

constexpr int kFx = 48000;   // creepy one-shots
constexpr int kBed = 32000;  // long beds: nothing of theirs lives above 12 kHz
using Curve = Envelope::Curve;

// More reverb than direct sound (0.6 against 0.45) is what puts a source far down the shaft.
// AmbienceLoop starts from these settings too and then overrides the balance, so a change to
// tailSeconds reaches it as well.
ReverbParams FarStairwell() {
    ReverbParams p = ReverbParams::Stairwell();
    p.wet = 0.6f;
    p.dry = 0.45f;
    p.tailSeconds = 3.5f;
    return p;
}

// --- ambience ---

// The low, breathing stairwell drone: detuned low saws under a filter that opens and closes on a
// slow breath, a bed of dark air, far rumbles and drips, all in the stairwell's tail. Built long
// and cross-faded into a seamless 48 s loop.
Buffer AmbienceLoop() {
    // Renders 52 s for a 48 s loop, because LoopCrossfade needs 4 s of extra material to blend
    // over the seam. The 12 s breath fits the loop exactly four times and so meets itself in
    // phase; the 31, 17, 7.3 and 5.1 s drifts don't, and rely on the cross-fade.
    const double loop = 48, fade = 4, len = loop + fade;
    Buffer drone = Silence(len, 1, kBed);
    // The first two saws lie 0.25 Hz apart, so their fundamentals beat once every 4 s, which keeps
    // the drone moving even where the filter is still.
    const float freqs[] = {41.2f, 41.45f, 61.8f, 82.6f};
    for (float f : freqs) drone.Mix(Tone(Wave::Saw, f, len, 0.25f, kBed));
    // The cutoff swings around 150 Hz by at most 90 + 40, so it stays between 20 and 280 Hz and
    // never reaches zero or below.
    drone.LowPassSweep(
        [](double t) { return float(150 + 90 * std::sin(t * 2 * M_PI / 12.0) + 40 * std::sin(t * 2 * M_PI / 31.0)); },
        1.2f);
    // The breath: a slow swell of about twelve seconds.
    drone.Multiply(Buffer::Generate(
        len, [](double t) { return float(0.7 + 0.3 * std::sin(t * 2 * M_PI / 12.0 - 1.2)); }, kBed));
    Buffer air = Noise(NoiseColor::Brown, len, 301, 1.0f, kBed).LowPass(260);
    air.Multiply(Buffer::Generate(
        len, [](double t) { return float(0.6 + 0.4 * std::sin(t * 2 * M_PI / 12.0 + 0.4)); }, kBed));
    Buffer hiss = Noise(NoiseColor::Pink, len, 302, 1.0f, kBed).HighPass(1800).LowPass(6000);
    // Air moving up the shaft: a band of noise whose colour and level drift in slow gusts, so the
    // bed is heard on small speakers too.
    Buffer wind = Noise(NoiseColor::Pink, len, 304, 1.0f, kBed).HighPass(250);
    // The cutoff moves between 280 and 1020 Hz. Its lowest point stays above the 250 Hz high-pass,
    // so the band narrows in a lull but doesn't close.
    wind.LowPassSweep(
        [](double t) {
            return float(650 + 250 * std::sin(t * 2 * M_PI / 17.0) + 120 * std::sin(t * 2 * M_PI / 7.3 + 1.0));
        },
        1.4f);
    wind.Multiply(Buffer::Generate(
        len,
        [](double t) {
            // The two sines can take this sum down to 0, and the 0.15 floor keeps some wind in the
            // bed at those moments.
            const double g = 0.5 + 0.3 * std::sin(t * 2 * M_PI / 17.0 + 0.5) + 0.2 * std::sin(t * 2 * M_PI / 5.1);
            return float(std::max(0.15, g));
        },
        kBed));
    Buffer bed = drone.Normalize(0.5f);
    // Drone, air and wind are each normalized to 0.5 first, so their gains here are true
    // proportions between them. The hiss goes in at its raw level, which is why its gain is on
    // another scale.
    bed.Mix(air.Normalize(0.5f), 0, 0.8f).Mix(hiss, 0, 0.012f).Mix(wind.Normalize(0.5f), 0, 1.4f);
    // One generator feeds the rumbles, the creaks and the drips in turn. An extra or missing draw
    // in an earlier loop moves and changes everything after it, though the result stays the same
    // from run to run.
    Rng rng(303);
    // Far rumbles, a few per loop.
    for (double t = 3; t < loop - 2; t += 9 + 7 * rng.Uniform()) {
        // The seed comes from the start time in whole seconds. Starts are at least 9 s apart, so
        // each rumble gets its own noise. The last may start just before 46 s and end near 49.5 s,
        // still inside the 52 s render.
        Buffer rumble = Noise(NoiseColor::Brown, 3.5, 310 + uint64_t(t), 1.0f, kBed)
                            .LowPass(90)
                            .ApplyEnvelope(Envelope({{0, 0}, {1.2, 1}, {3.5, 0}}, Curve::Linear))
                            .Normalize(0.5f);
        bed.Mix(rumble, t, 0.7f);
    }
    // The building settling: a metal creak now and then, far up or far down.
    for (double t = 6; t < loop - 4; t += 11 + 8 * rng.Uniform()) {
        Buffer creak =
            MetalHit(320 + uint64_t(t), 140 + 90 * rng.Uniform(), 1.8, kBed).LowPass(1200).Pan(rng.Bipolar() * 0.7f);
        bed.Mix(creak, t, 0.12f);
    }
    // Drips, now and then, somewhere in the shaft.
    for (double t = 1.5; t < loop; t += 2.5 + 6 * rng.Uniform()) {
        const float f = 1300 + 1100 * rng.Uniform();
        // Each drip falls from 1.4 times its final pitch, for example from 1820 to 1300 Hz, and
        // the envelope closes at the same 0.06 s as the sweep, so it ends without a click.
        Buffer drip = Sweep(Wave::Sine, f * 1.4f, f, 0.06, 1.0f, kBed)
                          .ApplyEnvelope(Envelope({{0, 0}, {0.002, 1}, {0.06, 0}}, Curve::Linear))
                          .Pan(rng.Bipolar() * 0.8f);
        bed.Mix(drip, t, 0.05f + 0.05f * rng.Uniform());
    }
    ReverbParams p = FarStairwell();
    p.wet = 0.45f;
    p.dry = 0.7f;
    // The reverb has to come before the loop is cut. The tails of late sounds then run into the
    // spare 4 s and are blended over the seam instead of stopping at it.
    bed.Reverb(p);
    return LoopCrossfade(bed, loop, fade);
}

// --- creepy pool ---

Buffer Distant(Buffer b, float lowPassHz) { return b.LowPass(lowPassHz).Reverb(FarStairwell()).FadeOut(0.5); }

Buffer DistantDoor() {
    Buffer latch = MetalHit(401, 1100, 0.1, kFx);
    Buffer slam = Thump(402, 220, 55, 0.7, kFx);
    return Distant(latch.Mix(slam, 0.18, 1.2f), 1500);
}

Buffer MetalKnock() {
    // The 0.1 s is only a starting length: this and the similar recipes below count on Mix to
    // lengthen the buffer as later sounds are placed.
    Buffer out = Silence(0.1, 1, kFx);
    const double at[] = {0.0, 0.42, 0.8};
    for (int i = 0; i < 3; ++i) out.Mix(MetalHit(410 + uint64_t(i), 380, 1.3, kFx), at[i], i == 2 ? 1.0f : 0.8f);
    return Distant(out, 3500);
}

// Takes two seeds, seed for the heel and seed + 1 for the scuff, so callers must space their seeds
// by at least two; FootstepsAbove uses three. The weight scales the heel alone, because the scuff
// is mixed in after the gain.
Buffer Footstep(uint64_t seed, float weight) {
    Buffer heel = Thump(seed, 500, 90, 0.12, kFx);
    Buffer scuff = Noise(NoiseColor::Pink, 0.09, seed + 1, 0.4f, kFx).BandPass(1400, 0.8f).FadeIn(0.01).FadeOut(0.07);
    return heel.Gain(weight).Mix(scuff, 0.05);
}

Buffer FootstepsAbove() {
    Buffer out = Silence(0.1, 1, kFx);
    Rng rng(420);
    double t = 0;
    for (int i = 0; i < 7; ++i) {
        // The gain climbs from 0.6 on the first step to 0.96 on the seventh, so the walker seems
        // to come closer.
        out.Mix(Footstep(421 + uint64_t(i) * 3, 0.8f + 0.2f * rng.Uniform()), t, 0.6f + 0.06f * float(i));
        t += 0.52 + 0.08 * rng.Bipolar();
    }
    return Distant(out, 650);  // through the landing above
}

Buffer Sigh() {
    VocalParams v;
    v.voice = VoiceType::Woman;
    v.breathiness = 0.8f;
    v.vibratoDepth = 0.005f;
    v.seed = 431;
    v.attack = 0.25;
    // A note reads as length, start pitch, end pitch, vowel and level. The quiet 0.5 s onset leads
    // into a long fall from 210 to 150 Hz that carries the sigh.
    v.notes = {{0.5, 190, 200, Vowel::O, 0.4f}, {1.7, 210, 150, Vowel::A, 1.0f}};
    Buffer inhale = Noise(NoiseColor::Pink, 0.7, 432, 0.25f, kFx).BandPass(1800, 1.0f).FadeIn(0.5).FadeOut(0.15);
    Buffer out = inhale;
    // The voice enters 50 ms after the 0.7 s inhale has ended, so breath and sigh don't overlap
    // before the reverb.
    out.Mix(Vocalize(v), 0.75);
    return Distant(out, 3000);
}

Buffer Dripping() {
    Buffer out = Silence(0.1, 1, kFx);
    Rng rng(441);
    double t = 0;
    for (int i = 0; i < 9; ++i) {
        const float f = 900 + 900 * rng.Uniform();
        out.Mix(Sweep(Wave::Sine, f * 1.6f, f, 0.08, 1.0f, kFx)
                    .ApplyEnvelope(Envelope({{0, 0}, {0.002, 1}, {0.08, 0}}, Curve::Linear)),
                t, 0.6f + 0.4f * rng.Uniform());
        t += 0.25 + 0.5 * rng.Uniform();
    }
    return Distant(out, 5000);
}

Buffer Chain() {
    Buffer out = Silence(0.1, 1, kFx);
    Rng rng(451);
    for (int i = 0; i < 40; ++i) {
        // The exponent below 1 pushes the clinks slightly later: a draw of 0.5 gives about 1.03 s
        // rather than 0.9 s. Times come out unsorted, which is harmless because each clink is
        // mixed in at its own position.
        const double t = 1.8 * std::pow(rng.Uniform(), 0.8);
        // The level falls with time but is still about 0.18 of its start at 1.8 s, since the
        // divisor 2.2 lies beyond the last possible clink.
        out.Mix(MetalHit(452 + uint64_t(i), 1500 + 1500 * rng.Uniform(), 0.12, kFx), t,
                float(0.3 + 0.7 * rng.Uniform()) * float(1.0 - t / 2.2));
    }
    // The chain's weight dragging under the clinks.
    out.Mix(Noise(NoiseColor::Pink, 1.8, 499, 0.25f, kFx).BandPass(700, 1.0f).FadeIn(0.2).FadeOut(0.6));
    return Distant(out, 4500);
}

Buffer FarThud() {
    Buffer out = Thump(461, 120, 40, 1.4, kFx);
    // A second, weaker hit lands while the 1.4 s first one is still sounding, like a heavy object
    // settling after its fall.
    out.Mix(Thump(462, 100, 35, 1.0, kFx), 0.9, 0.4f);
    return Distant(out, 300);
}

Buffer ChildLaugh() {
    VocalParams v;
    v.voice = VoiceType::Child;
    v.breathiness = 0.3f;
    v.vibratoDepth = 0.01f;
    v.seed = 471;
    v.attack = 0.02;
    float p = 520;
    for (int i = 0; i < 6; ++i) {
        v.notes.push_back({0.13, p, p * 0.93f, Vowel::A, 1.0f - 0.1f * float(i)});
        // A note at level 0 serves as a rest. It separates the bursts, so each laugh takes 0.2 s
        // in all.
        v.notes.push_back({0.07, p, p, Vowel::A, 0.0f});
        // Six drops of 5 percent take the pitch from 520 to about 382 Hz, while the level goes
        // from 1.0 to 0.5. The closing note starts from that last value, at about 401 Hz.
        p *= 0.95f;
    }
    v.notes.push_back({0.4, p * 1.05f, p * 0.8f, Vowel::E, 0.4f});
    Buffer laugh = Vocalize(v);
    laugh.Mix(Noise(NoiseColor::Pink, 0.35, 472, 0.15f, kFx).BandPass(2000, 1.0f).FadeIn(0.25).FadeOut(0.1), 0.0);
    return Distant(laugh, 2800);
}

Buffer Scrape() {
    const double len = 2.6;
    Buffer grit = Noise(NoiseColor::White, len, 481, 1.0f, kFx);
    grit.Mix(Crackle(300, len, 482, 1.0f, kFx));
    // The filters change the buffer they are called on, so each band works on its own copy of the
    // grit. Without the copies the second and third bands would filter what the first had left.
    Buffer out = Buffer(grit)
                     .BandPass(900, 3)
                     .Mix(Buffer(grit).BandPass(1600, 5), 0, 0.7f)
                     .Mix(Buffer(grit).BandPass(2900, 8), 0, 0.4f);
    out.Multiply(Buffer::Generate(
        len,
        [](double t) {
            // The flutter stays between 0.2 and 1, with a rise over the first third of a second
            // and a fall over the last half second. The lambda captures nothing, so 2.6 repeats
            // len and must change with it: past 2.6 s the last factor turns negative.
            return float((0.6 + 0.4 * std::sin(t * 7.3) * std::sin(t * 2.1)) * std::min(1.0, t * 3.0) *
                         std::min(1.0, (2.6 - t) * 2.0));
        },
        kFx));
    return Distant(out, 3000);
}

Buffer PipeGroan() {
    const double len = 3.2;
    Buffer tone = Silence(len, 1, kFx);
    Oscillator osc(Wave::Saw, 70, kFx);
    for (size_t i = 0; i < tone.frames(); ++i) {
        const double t = double(i) / kFx;
        // The pitch wanders between 48 and 76 Hz and is set before each sample on a single
        // oscillator. The saw's harmonics slide through the fixed peaks at 640 and 1320 Hz below,
        // which makes the pipe swell and groan.
        osc.SetFrequency(float(62 + 10 * std::sin(t * 1.7) + 4 * std::sin(t * 9.0)));
        tone.At(i) = osc.Next();
    }
    tone.Peaking(640, 6, 14)
        .Peaking(1320, 8, 12)
        .LowPass(1800)
        .ApplyEnvelope(Envelope({{0, 0}, {0.8, 1}, {2.4, 0.7f}, {len, 0}}, Curve::Linear));
    return Distant(tone, 2000);
}

Buffer WallKnocks() {
    Buffer out = Silence(0.1, 1, kFx);
    const double at[] = {0.0, 0.28, 1.2};
    for (int i = 0; i < 3; ++i) out.Mix(Thump(491 + uint64_t(i), 900, 140, 0.15, kFx), at[i]);
    return Distant(out, 1800);
}

Buffer Humming() {
    VocalParams v;
    v.voice = VoiceType::Woman;
    v.breathiness = 0.25f;
    v.vibratoDepth = 0.012f;
    v.seed = 501;
    v.attack = 0.08;
    const float tune[] = {330, 311, 294, 262, 294, 247};
    for (float f : tune) v.notes.push_back({0.45, f, f, Vowel::U, 0.9f});
    v.notes.push_back({0.9, 262, 255, Vowel::U, 0.7f});
    return Distant(Vocalize(v), 1800);
}

// --- crying ---

// One sobbing phrase: gasping inhales, short broken sobs falling in pitch and a long wail,
// shaken by the sob's tremor. `voice` and `seed` make each clip its own.
Buffer Sobbing(uint64_t seed, VoiceType voice, float pitch, int sobs, bool wail) {
    Rng rng(seed);
    Buffer out = Silence(0.1, 1, kBed);
    double t = 0;
    for (int phrase = 0; phrase < 2; ++phrase) {
        const double gasp = 0.25 + 0.1 * rng.Uniform();
        out.Mix(Noise(NoiseColor::Pink, gasp, seed + 10 + uint64_t(phrase), 0.5f, kBed)
                    .BandPass(1600 + 600 * rng.Uniform(), 1.4f)
                    .ApplyEnvelope(Envelope({{0, 0}, {gasp * 0.8, 1}, {gasp, 0}}, Curve::Linear)),
                t);
        t += gasp + 0.05;
        VocalParams v;
        v.voice = voice;
        v.breathiness = 0.45f;
        v.vibratoHz = 6.5f;
        v.vibratoDepth = 0.03f;
        v.jitter = 0.04f;
        v.shimmer = 0.3f;
        v.sampleRate = kBed;
        v.seed = seed + 20 + uint64_t(phrase);
        float p = pitch * (1.0f + 0.08f * rng.Bipolar());
        // Broken sobs: each catches high and falls, with a short silent catch of breath after.
        for (int i = 0; i < sobs; ++i) {
            const double d = 0.14 + 0.08 * rng.Uniform();
            // Around a pitch of 380 Hz a sob falls from 437 to 323 Hz. The vowels alternate so
            // that neighbouring sobs don't sound like copies.
            v.notes.push_back({d, p * 1.15f, p * 0.85f, i % 2 ? Vowel::U : Vowel::O, 0.8f + 0.2f * rng.Uniform()});
            v.notes.push_back({0.1 + 0.15 * rng.Uniform(), p, p, Vowel::U, 0.0f});
            p *= 0.97f;
        }
        // The second phrase ends in a wail whatever the flag says; the flag only adds one to the
        // first. That extra wail takes a draw too, so switching the flag also changes the random
        // values that follow.
        if (wail || phrase == 1) v.notes.push_back({1.1 + 0.4 * rng.Uniform(), p * 1.25f, p * 0.8f, Vowel::A, 1.0f});
        Buffer sob = Vocalize(v).Tremolo(5.5f + rng.Uniform(), 0.5f);
        out.Mix(sob, t);
        // Advancing by the rendered length plus a pause keeps the next gasp clear of this voice,
        // however long its random notes turned out.
        t += sob.seconds() + 0.3 + 0.3 * rng.Uniform();
    }
    // Below the player but near enough that every sob is heard: less of the long tail.
    ReverbParams p = ReverbParams::Stairwell();
    p.wet = 0.38f;
    p.dry = 0.75f;
    return out.LowPass(3200).Reverb(p).FadeOut(0.6);
}

}  // namespace

// Many far voices screaming and wailing, staggered and panned, some reversed, over a low moan;
// dry (the caller adds its own voices, then the stairwell).
Buffer ScreamBed(double len, int rate) {
    // Two channels, because every voice gets its own place in the stereo field.
    Buffer bed = Silence(len, 2, rate);
    Rng rng(601);
    int k = 0;
    // No voice starts in the last second, and with len of 1 or less only the moan is left. A long
    // voice that starts late can still run past len.
    for (double t = 0; t < len - 1; t += 0.6 + 1.6 * rng.Uniform(), ++k) {
        VocalParams v;
        v.voice = rng.Chance(0.6f) ? VoiceType::Woman : VoiceType::Man;
        v.breathiness = 0.25f + 0.3f * rng.Uniform();
        v.vibratoHz = 5 + 4 * rng.Uniform();
        v.vibratoDepth = 0.02f + 0.04f * rng.Uniform();
        v.jitter = 0.04f;
        v.sampleRate = rate;
        v.seed = 610 + uint64_t(k);
        // Both branches take exactly one draw, so the choice of voice doesn't shift the random
        // values that follow.
        const float base = v.voice == VoiceType::Woman ? 600 + 400 * rng.Uniform() : 300 + 200 * rng.Uniform();
        const double d = 0.8 + 1.8 * rng.Uniform();
        // A fifth of the time goes to the rise and the rest to the fall. With base 700 and d of 2
        // s, the voice climbs from 560 to 840 Hz in 0.4 s, then sinks for 1.6 s.
        v.notes = {{d * 0.2, base * 0.8f, base * 1.2f, Vowel::A, 0.8f},
                   {d * 0.8, base * 1.2f, base * (0.6f + 0.2f * rng.Uniform()), rng.Chance(0.5f) ? Vowel::A : Vowel::O,
                    1.0f}};
        Buffer voice = Vocalize(v).Distort(1.5f + 2.0f * rng.Uniform());
        // Reversing comes before the fades, so a reversed voice still gets the short fade at its
        // start and the longer one at its end.
        if (rng.Chance(0.25f)) voice.Reverse();
        voice.FadeIn(0.05).FadeOut(0.2).Pan(rng.Bipolar() * 0.9f);
        bed.Mix(voice, t, 0.25f + 0.5f * rng.Uniform());
    }
    Buffer moan = Noise(NoiseColor::Brown, len, 699, 1.0f, rate).LowPass(200).Normalize(0.3f);
    return bed.LowPass(2600).Mix(moan);
}

// Only describes the sounds: each entry holds a function that renders its clip when called. The
// rate in an entry has to match the constant its function renders with, and the role selects the
// loudness target in Master.
std::vector<Recipe> BedRecipes() {
    std::vector<Recipe> r = {
        {"ambience_loop", Role::Ambience, kBed, true, "the stairwell drone, loops seamlessly", AmbienceLoop},
        {"creepy_00", Role::Creepy, kFx, false, "a distant door slammed below", DistantDoor},
        {"creepy_01", Role::Creepy, kFx, false, "three knocks on a metal pipe", MetalKnock},
        {"creepy_02", Role::Creepy, kFx, false, "footsteps on the landing above", FootstepsAbove},
        {"creepy_03", Role::Creepy, kFx, false, "a woman's sigh nearby", Sigh},
        {"creepy_04", Role::Creepy, kFx, false, "water dripping in the shaft", Dripping},
        {"creepy_05", Role::Creepy, kFx, false, "a chain rattling and dragging", Chain},
        {"creepy_06", Role::Creepy, kFx, false, "a heavy thud far below", FarThud},
        {"creepy_07", Role::Creepy, kFx, false, "a child's laugh somewhere down the stairs", ChildLaugh},
        {"creepy_08", Role::Creepy, kFx, false, "something scraped across concrete", Scrape},
        {"creepy_09", Role::Creepy, kFx, false, "a pipe groaning in the wall", PipeGroan},
        {"creepy_10", Role::Creepy, kFx, false, "knocks on the wall: two, then one", WallKnocks},
        {"creepy_11", Role::Creepy, kFx, false, "a woman humming far away", Humming},
    };
    struct Cry {
        uint64_t seed;
        VoiceType voice;
        float pitch;
        int sobs;
        bool wail;
    };
    const Cry start[] = {{701, VoiceType::Woman, 380, 4, true},
                         {711, VoiceType::Woman, 340, 5, false},
                         {721, VoiceType::Child, 450, 3, true},
                         {731, VoiceType::Woman, 410, 6, false}};
    const Cry add[] = {{741, VoiceType::Child, 500, 5, true},
                       {751, VoiceType::Man, 210, 4, true},
                       {761, VoiceType::Woman, 360, 7, false},
                       {771, VoiceType::Child, 470, 4, false}};
    for (int i = 0; i < 4; ++i) {
        const Cry s = start[i], a = add[i];
        // The lambdas capture their settings by value because the tables are locals, gone by the
        // time a recipe is rendered.
        r.push_back({"crying_start_" + std::to_string(i), Role::Layer, kBed, false, "sobbing when the crying starts",
                     [s] { return Sobbing(s.seed, s.voice, s.pitch, s.sobs, s.wail); }});
        r.push_back({"crying_add_" + std::to_string(i), Role::Layer, kBed, false,
                     "more voices crying after the expansion",
                     [a] { return Sobbing(a.seed, a.voice, a.pitch, a.sobs, a.wail); }});
    }
    return r;
}

}  // namespace kelvane::sounds
