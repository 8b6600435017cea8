// The effects and stings, each a small recipe of noise, filters, envelopes,
// FM and formant voices at 22050 Hz mono.
#include "effects.h"

namespace soundgen {
namespace {

// Renders each clip as a sum of layers: helpers turn noise, gliding sines, struck modes and FM
// bells into buffers, recipes lay them over each other with AddAt, and many finish with Distort or
// WithReverb. Effects() only pairs names with recipes; nothing is rendered until a caller runs
// make with an Rng. That Rng is the sole source of variation, so adding, removing or moving a draw
// changes the later random choices in the same clip.
constexpr int R = kFxRate;

double T(size_t i) { return static_cast<double>(i) / R; }

// Filtered noise with an envelope.
template <class Env> Buf Noise(Rng& rng, double seconds, Biquad filter, Env env) {
    // The filter arrives by value, so the state it builds up here belongs to this one layer.
    Buf out(Samples(seconds, R));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = (filter(rng.Noise()) * env(T(i)));
    }
    return out;
}

// A sine whose pitch glides from a to b (exponentially over `glide` s).
template <class Env> Buf Glide(double seconds, double a, double b, double glide, Env env) {
    Buf out(Samples(seconds, R));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        // Starts at a and closes in on b: after `glide` seconds about 37% of the gap is left.
        // Going from 90 to 32 Hz with a glide of 0.25, the pitch at 0.25 s is about 53 Hz.
        const double hz = b + (a - b) * std::exp(-t / glide);
        // Phase is summed in cycles, sample by sample, so the wave stays continuous while the
        // pitch moves. Multiplying the current hz by t instead would give the wrong pitch during
        // the glide.
        phase += hz / R;
        out[i] = (std::sin(2 * kPi * phase) * env(t));
    }
    return out;
}

// Resonant modes struck once: wood, metal, a cage bar.
Buf Modes(Rng& rng, double seconds, const std::vector<double>& hz, double decay, double spread) {
    Buf out(Samples(seconds, R));
    for (size_t k = 0; k < hz.size(); ++k) {
        // One draw is made per mode even when spread is 0, so a zero spread still moves the Rng
        // on.
        const double f = hz[k] * (1.0 + spread * rng.Noise());
        // Higher modes die sooner and start quieter. With four modes and a decay of 0.18 the
        // decays are 0.18, 0.1575, 0.135 and 0.1125, and the gains below 1, 1/2, 1/3 and 1/4.
        const double d =
            decay * (1.0 - 0.5 * static_cast<double>(k) / static_cast<double>(hz.size()));
        const double g = 1.0 / (1.0 + static_cast<double>(k));
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] += (g * std::sin(2 * kPi * f * T(i)) * Percussive(T(i), 0.001, d));
        }
    }
    return out;
}

// FM bell: carrier f, modulator f x ratio, brightness fading with the sound.
Buf Bell(double seconds, double f, double ratio, double index, double decay) {
    Buf out(Samples(seconds, R));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        const double env = Percussive(t, 0.002, decay);
        // The envelope scales the modulation as well as the level, so the overtones fade faster
        // than the tone and the end is close to a plain sine.
        const double mod = index * env * std::sin(2 * kPi * f * ratio * t);
        out[i] = (std::sin(2 * kPi * f * t + mod) * env);
    }
    return out;
}

// Soft clipping: quiet samples grow by about `drive`, loud ones flatten out and stay within 1.
// With a drive of 2, 0.1 becomes about 0.197 but 1.0 only 0.964. It works on its own copy of the
// buffer.
Buf Distort(Buf b, double drive) {
    for (double& s : b) {
        s = (std::tanh(drive * s));
    }
    return b;
}

// ---- recipes

Buf Footstep(Rng& rng) {
    // a heavy bare foot on stone: a dull thump and a short gritty scuff
    const double body = rng.Range(70, 95);
    // The pitch drops from 1.8 times the body tone almost at once, which gives the thump its
    // knock: a body of 80 Hz starts at 144 Hz.
    Buf out =
        Glide(0.22, body * 1.8, body, 0.02, [](double t) { return Percussive(t, 0.002, 0.09); });
    AddAt(out,
          Noise(rng, 0.16, Biquad(Biquad::LOW, rng.Range(900, 1400), 0.8, R),
                [](double t) { return 0.6 * Percussive(t, 0.001, 0.05); }),
          0);
    // The layer is laid at offset 0, but its envelope's clock runs 20 ms late, so the scuff
    // follows the thump.
    AddAt(out,
          Noise(rng, 0.12, Biquad(Biquad::BAND, rng.Range(2500, 3500), 2, R),
                [](double t) { return 0.25 * Percussive(t - 0.02, 0.004, 0.05); }),
          0);
    return out;
}

Buf WoodHit(Rng& rng) {
    const double base = rng.Range(180, 260);
    // The ratios are not whole numbers, so the modes don't fuse into a musical note. A base of 200
    // gives 200, 460, 780 and 1220 Hz before the 3% spread.
    Buf out = Modes(rng, 0.45, {base, base * 2.3, base * 3.9, base * 6.1}, 0.18, 0.03);
    AddAt(out,
          Noise(rng, 0.08, Biquad(Biquad::BAND, 1800, 1.2, R),
                [](double t) { return 1.2 * Percussive(t, 0.0005, 0.03); }),
          0);
    // a splinter crackle
    for (int k = 0; k < 4; ++k) {
        AddAt(out,
              Noise(rng, 0.03, Biquad(Biquad::HIGH, 2500, 0.7, R),
                    [](double t) { return 0.4 * Percussive(t, 0.0005, 0.01); }),
              Samples(rng.Range(0.02, 0.15), R));
    }
    return Distort(out, 1.5);
}

Buf Explosion(Rng& rng) {
    Buf out = Glide(1.6, 90, 32, 0.25, [](double t) { return 1.4 * Percussive(t, 0.003, 0.9); });
    // These settings are replaced before the first sample is filtered, since the loop calls Set at
    // i = 0.
    Biquad lp(Biquad::LOW, 3000, 0.7, R);
    Buf roar(Samples(1.8, R));
    for (size_t i = 0; i < roar.size(); ++i) {
        const double t = T(i);
        // Retunes every 32 samples, about 1.5 ms, which is often enough for a smooth sweep without
        // working out the filter for every sample. The cutoff falls from 3650 Hz towards 150; at 1
        // s it is near 538.
        if (i % 32 == 0) {
            lp.Set(3500 * std::exp(-t * 2.2) + 150, 0.9);
        }
        roar[i] = (lp(rng.Noise()) * Percussive(t, 0.004, 1.4) * 1.6);
    }
    AddAt(out, roar, 0);
    for (int k = 0; k < 14; ++k) { // debris falling
        // Drawn into a local because it sets both the place and the loudness: a piece landing at
        // 0.25 s has a gain of about 0.19, one at 1.5 s about 0.06.
        const double at = rng.Range(0.25, 1.5);
        AddAt(out, Modes(rng, 0.12, {rng.Range(500, 1400), rng.Range(1800, 3000)}, 0.05, 0.0),
              Samples(at, R), 0.25 * std::exp(-at));
    }
    // Distorting the finished sum, not the separate layers, squashes boom, roar and debris
    // together and brings the stacked peaks back under 1.
    return Distort(out, 2.0);
}

Buf Ricochet(Rng& rng) {
    // a wooden clack off the wall and the stake whirring away
    Buf out = Modes(rng, 0.12, {rng.Range(600, 900), rng.Range(1500, 2100)}, 0.05, 0.05);
    Biquad bp(Biquad::BAND, 1200, 4, R);
    const double from = rng.Range(1600, 2200);
    Buf whirr(Samples(0.4, R));
    for (size_t i = 0; i < whirr.size(); ++i) {
        const double t = T(i);
        if (i % 16 == 0) {
            // The centre falls to about 37% of its start over the 0.4 s, e.g. from 2000 to 736 Hz,
            // which makes the stake seem to fly away.
            bp.Set(from * std::exp(-t * 2.5), 5);
        }
        // Swings between 0.2 and 1.0, 38 times a second, so the whirr pulses but never goes quite
        // silent.
        const double flutter = 0.6 + 0.4 * std::sin(2 * kPi * 38 * t);
        whirr[i] = (bp(rng.Noise()) * 3.0 * flutter * Swell(t, 0.4, 0.01, 0.3));
    }
    AddAt(out, whirr, Samples(0.01, R));
    return out;
}

Buf BodyHit(Rng& rng) {
    // a wet thud into flesh
    Buf out = Glide(0.35, 140, 60, 0.03, [](double t) { return Percussive(t, 0.001, 0.16); });
    Biquad lp(Biquad::LOW, 700, 1.5, R);
    Buf squelch(Samples(0.3, R));
    for (size_t i = 0; i < squelch.size(); ++i) {
        const double t = T(i);
        if (i % 32 == 0) {
            // The cutoff starts at 1300 Hz, drops quickly, then wobbles 9 times a second between
            // about 200 and 600. The constant 400 must stay above the wobble's 200, or the cutoff
            // could reach zero.
            lp.Set(400 + 900 * std::exp(-t * 12) + 200 * std::sin(2 * kPi * 9 * t), 3);
        }
        squelch[i] = (lp(rng.Noise()) * 1.4 * Percussive(t, 0.003, 0.18));
    }
    AddAt(out, squelch, Samples(0.005, R));
    return Distort(out, 1.8);
}

Buf StakeStick(Rng& rng) {
    // the thwack of the point going in and the shaft quivering
    Buf out = Noise(rng, 0.05, Biquad(Biquad::BAND, 2400, 1.5, R),
                    [](double t) { return 1.5 * Percussive(t, 0.0003, 0.02); });
    const double f = rng.Range(110, 150);
    Buf quiver(Samples(0.5, R));
    for (size_t i = 0; i < quiver.size(); ++i) {
        const double t = T(i);
        // The three parts can add up to 1.8 at most, and the 0.5 below brings that to 0.9. The
        // second and third sit off the whole multiples of f, as in a struck shaft.
        const double v = std::sin(2 * kPi * f * t) + 0.5 * std::sin(2 * kPi * f * 2.7 * t) +
                         0.3 * std::sin(2 * kPi * f * 5.1 * t);
        quiver[i] =
            (0.5 * v * Percussive(t, 0.002, 0.3) * (0.7 + 0.3 * std::sin(2 * kPi * 14 * t)));
    }
    AddAt(out, quiver, 0);
    AddAt(out, Modes(rng, 0.2, {rng.Range(300, 380), rng.Range(800, 950)}, 0.08, 0.0), 0, 0.8);
    return out;
}

Buf Jackpot(Rng& rng) {
    // a bright bell run and a shower of coins
    Buf out;
    // The steps of 4, 3, 5 and 4 semitones climb through one major chord.
    const double notes[] = {79, 83, 86, 91, 95};
    for (int k = 0; k < 5; ++k) {
        // Notes start 70 ms apart but last 0.9 s, so they pile up into a ringing chord; the fifth
        // starts at 0.28 s.
        AddAt(out, Bell(0.9, Midi(notes[k]), 3.01, 2.0, 0.7), Samples(0.07 * k, R), 0.6);
    }
    for (int k = 0; k < 22; ++k) {
        const double at = rng.Range(0.05, 0.9);
        AddAt(out, Bell(0.15, rng.Range(3500, 6000), 1.41, 1.5, 0.08), Samples(at, R), 0.25);
    }
    return WithReverb(out, R, 0.3, 0.8, 0.5);
}

Buf TrapOpen(Rng& rng) {
    // a rusty hinge creaks, the bolt clanks and the bars ring
    Buf out;
    Biquad bp(Biquad::BAND, 900, 12, R);
    Buf creak(Samples(0.9, R));
    double phase = 0;
    for (size_t i = 0; i < creak.size(); ++i) {
        const double t = T(i);
        // The rate of the creak's pulses, not its tone: about 22 a second at first and near 49 by
        // the end, with a slow wobble of 6 either way.
        const double hz = 22 + 30 * t + 6 * std::sin(2 * kPi * 3 * t);
        phase += hz / R;
        // The twelfth power turns a smooth wave into one narrow pulse per cycle: the peak stays 1,
        // while the half-way value 0.5 shrinks to about 0.0002. The band filter then rings on each
        // pulse, like a hinge sticking and slipping.
        const double stick = std::pow(0.5 + 0.5 * std::sin(2 * kPi * phase), 12);
        if (i % 32 == 0) {
            bp.Set(700 + 500 * t + 150 * std::sin(2 * kPi * 1.7 * t), 14);
        }
        creak[i] = (bp(stick + 0.2 * rng.Noise()) * 4.0 * Swell(t, 0.9, 0.05, 0.2));
    }
    AddAt(out, creak, 0);
    // The clank comes at 0.85 s, 50 ms before the creak's buffer ends, so there is no gap between
    // them. The noise burst below must keep the same offset, as it is the strike that sets the
    // bars ringing.
    AddAt(out, Modes(rng, 0.8, {430, 1130, 1910, 2870, 3920}, 0.6, 0.01), Samples(0.85, R), 0.8);
    AddAt(out,
          Noise(rng, 0.05, Biquad(Biquad::BAND, 1500, 1, R),
                [](double t) { return Percussive(t, 0.0005, 0.03); }),
          Samples(0.85, R));
    return WithReverb(out, R, 0.25, 0.7, 0.4);
}

// A child's cheer: "yay!" rising; girls higher.
Buf Cheer(Rng& rng, bool girl) {
    const double base = girl ? rng.Range(370, 430) : rng.Range(290, 340);
    const double len = rng.Range(0.6, 0.85);
    // The pitch arches up by 35% at the middle and returns to base at the end: 400, 540, 400 Hz.
    // The vowels go from kI to kE in 0.12 s, then to kA by 0.32 s; both stretches meet at kE, so
    // there is no jump.
    Buf out = Voice(
        rng, len, R,
        [&](double t) { return base * (1.0 + 0.35 * std::sin(kPi * std::min(t / len, 1.0))); },
        [&](double t) {
            return t < 0.12 ? Mix(kI, kE, t / 0.12) : Mix(kE, kA, std::min((t - 0.12) / 0.2, 1.0));
        },
        [&](double t) { return Swell(t, len, 0.03, 0.2); }, girl ? 1.3 : 1.22, 0.08);
    // a second, shorter "yay" now and then
    if (rng.Uniform() < 0.6) {
        const double l2 = 0.4;
        // Placed at out.size(), right where the first shout ends. It reuses base, so it sounds
        // like the same child, starting 20% higher and climbing to 1.44 times base.
        AddAt(out,
              Voice(
                  rng, l2, R, [&](double t) { return base * 1.2 * (1 + 0.2 * t / l2); },
                  [&](double t) { return Mix(kE, kA, std::min(t / 0.1, 1.0)); },
                  [&](double t) { return Swell(t, l2, 0.02, 0.15); }, girl ? 1.3 : 1.22, 0.08),
              out.size(), 0.8);
    }
    return WithReverb(out, R, 0.15, 0.5, 0.2);
}

// A caged child crying "help": a wavering, sobbing wail.
Buf Cry(Rng& rng) {
    const double base = rng.Range(400, 480);
    const double len = rng.Range(1.1, 1.5);
    // One rate drives both the pitch wobble and the loudness below, so they rise and fall together
    // as one sob. The level moves between 0.3 and 1.0 of the swell.
    const double sob = rng.Range(4.5, 6.5);
    return WithReverb(
        Voice(
            rng, len, R,
            [&](double t) {
                return base * (1.0 + 0.15 * std::sin(kPi * t / len) - 0.2 * t / len +
                               0.03 * std::sin(2 * kPi * sob * t));
            },
            [&](double t) { return Mix(kA, kO, 0.5 + 0.5 * std::sin(2 * kPi * 0.8 * t)); },
            [&](double t) {
                return Swell(t, len, 0.06, 0.4) * (0.65 + 0.35 * std::sin(2 * kPi * sob * t));
            },
            1.25, 0.2),
        R, 0.25, 0.6, 0.4);
}

Buf BodyFall(Rng& rng) {
    // knees, then the body: two thuds and the rustle of clothes
    Buf out;
    AddAt(out, Glide(0.3, 120, 55, 0.04, [](double t) { return Percussive(t, 0.002, 0.15); }), 0,
          0.8);
    // The second and heavier thud. The low noise further down shares its 0.28 s offset, so move
    // the two together.
    AddAt(out, Glide(0.5, 100, 40, 0.05, [](double t) { return Percussive(t, 0.002, 0.3); }),
          Samples(0.28, R), 1.2);
    AddAt(out,
          Noise(rng, 0.7, Biquad(Biquad::BAND, 1800, 0.8, R),
                [](double t) { return 0.3 * Swell(t, 0.7, 0.05, 0.5); }),
          Samples(0.05, R));
    AddAt(out,
          Noise(rng, 0.3, Biquad(Biquad::LOW, 600, 0.7, R),
                [](double t) { return 0.8 * Percussive(t, 0.002, 0.15); }),
          Samples(0.28, R));
    return Distort(out, 1.3);
}

Buf Whoosh(Rng& rng) {
    // the stake leaving the thrower: air tearing past, rising then falling
    Biquad bp(Biquad::BAND, 600, 2, R);
    const double len = 0.38;
    Buf out(Samples(len, R));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        if (i % 16 == 0) {
            // The centre rises from 500 to 2700 Hz at 0.19 s and falls back. The squared sine on
            // the level peaks at the same moment and is zero at the start, so pitch and loudness
            // move as one.
            bp.Set(500 + 2200 * std::sin(kPi * std::min(t / len, 1.0)), 2.5);
        }
        out[i] = (bp(rng.Noise()) * 3.0 * std::pow(std::sin(kPi * t / len), 2));
    }
    AddAt(out,
          Noise(rng, 0.03, Biquad(Biquad::BAND, 1200, 2, R),
                [](double t) { return 0.8 * Percussive(t, 0.0005, 0.015); }),
          0);
    return out;
}

Buf Click(Rng& rng, double hz, double len) {
    // The decay is tied to the length, so a shorter click also dies faster: 0.08 s gives 0.048.
    Buf out = Bell(len, hz, 1.5, 1.2, len * 0.6);
    AddAt(out,
          Noise(rng, 0.01, Biquad(Biquad::HIGH, 3000, 0.7, R),
                [](double t) { return 0.5 * Percussive(t, 0.0002, 0.005); }),
          0);
    return out;
}

// Nothing here draws from rng, so the seed changes neither jingle.
Buf Jingle(Rng& rng, bool won) {
    // won: a rising minor arpeggio that ends on a major chord; lost: a
    // falling line onto a low tritone and a drum
    Buf out;
    if (won) {
        const double notes[] = {62, 65, 69, 74, 78};
        for (int k = 0; k < 5; ++k) {
            AddAt(out, Bell(1.4, Midi(notes[k]), 2.0, 1.6, 1.1), Samples(0.13 * k, R), 0.5);
        }
        // The last note of the run, 78, is this chord's 66 an octave up, so the turn to major is
        // already heard before the chord enters at 0.66 s.
        for (const double n : {62.0, 66.0, 69.0}) {
            AddAt(out, Bell(1.6, Midi(n), 1.0, 0.8, 1.4), Samples(0.66, R), 0.4);
        }
    } else {
        const double notes[] = {62, 61, 59, 56};
        for (int k = 0; k < 4; ++k) {
            // A new oscillator and filter for each note, so none carries over the phase or ringing
            // of the one before.
            Saw saw;
            Biquad lp(Biquad::LOW, 900, 0.9, R);
            Buf note(Samples(0.55, R));
            for (size_t i = 0; i < note.size(); ++i) {
                note[i] = (lp(saw(Midi(notes[k] - 12), R)) * Swell(T(i), 0.55, 0.02, 0.25));
            }
            AddAt(out, note, Samples(0.25 * k, R), 0.5);
        }
        // 0.75 s is also where the fourth note starts, 0.25 x 3, so drum, low pair and last note
        // land together.
        AddAt(out, Glide(1.0, 80, 40, 0.1, [](double t) { return Percussive(t, 0.002, 0.7); }),
              Samples(0.75, R), 1.0);
        for (const double n : {38.0, 44.0}) {
            Saw saw;
            Biquad lp(Biquad::LOW, 500, 0.9, R);
            Buf low(Samples(1.2, R));
            for (size_t i = 0; i < low.size(); ++i) {
                low[i] = (lp(saw(Midi(n), R)) * Swell(T(i), 1.2, 0.02, 0.9));
            }
            AddAt(out, low, Samples(0.75, R), 0.4);
        }
    }
    (void)rng;
    return WithReverb(out, R, 0.35, 0.9, 0.6);
}

// A monster's roar: a huge, rough low voice opening from "o" to "a".
Buf Roar(Rng& rng, double seconds, double pitch) {
    const double p = pitch * rng.Range(0.9, 1.1);
    Buf out = Voice(
        rng, seconds, R,
        [&](double t) {
            return p * (1.0 + 0.25 * std::sin(kPi * t / seconds)) *
                   (1 + 0.04 * std::sin(2 * kPi * 7 * t));
        },
        [&](double t) { return Mix(kO, kA, std::min(t / (seconds * 0.4), 1.0)); },
        [&](double t) { return Swell(t, seconds, 0.12, seconds * 0.5); }, 0.8, 0.2, 0.6);
    // Breath under the voice, with nearly the same swell. It is added before Distort so that both
    // are roughened as one sound; the reverb comes after, which keeps the echoes themselves
    // undistorted.
    AddAt(out,
          Noise(rng, seconds, Biquad(Biquad::BAND, 500, 1.0, R),
                [&](double t) { return 0.2 * Swell(t, seconds, 0.1, seconds * 0.5); }),
          0);
    return WithReverb(Distort(out, 2.0), R, 0.3, 1.0, 0.6);
}

// A growl as a monster closes in: lower, rumbling, in two breaths.
Buf Growl(Rng& rng) {
    Buf out;
    double at = 0;
    for (int k = 0; k < 2; ++k) {
        const double len = rng.Range(0.6, 0.9);
        const double p = rng.Range(55, 75);
        AddAt(out,
              Voice(
                  rng, len, R, [&](double t) { return p * (1 + 0.1 * std::sin(kPi * t / len)); },
                  [&](double t) { return Mix(kU, kO, t / len); },
                  [&](double t) {
                      return Swell(t, len, 0.08, 0.3) * (0.7 + 0.3 * std::sin(2 * kPi * 11 * t));
                  },
                  0.75, 0.4, 0.8),
              Samples(at, R));
        // Moves past this breath plus a short pause, so the two never overlap.
        at += len + rng.Range(0.05, 0.15);
    }
    return WithReverb(Distort(out, 3.5), R, 0.2, 0.7, 0.3);
}

// A surprise stab: a violent string cluster, bowed hard, with a rising swell before it.
Buf Stab(Rng& rng) {
    const double root = rng.Range(74, 82);
    const double cluster[] = {0, 1, 6, 11, 13};
    const double swell = rng.Range(0.25, 0.5);
    const double len = 1.8;
    Buf out(Samples(len + swell, R));
    for (const double c : cluster) {
        for (int d = 0; d < 2; ++d) {
            Saw saw;
            // Random start phases keep the ten saws from lining up and adding into one sharp edge.
            saw.SetPhase(rng.Uniform());
            // The second copy drops an octave for the offsets 0 and 1 only; the others are doubled
            // at the same pitch. The slight random detuning makes the pairs beat against each
            // other.
            const double f =
                Midi(root + c - 12 * (d == 1 && c < 6 ? 1 : 0)) * (1 + 0.004 * rng.Noise());
            Biquad hp(Biquad::HIGH, 300, 0.7, R);
            for (size_t i = 0; i < out.size(); ++i) {
                const double t = T(i) - swell;
                // Before the hit t is negative, and the cube climbs from 0 to 0.15: with a swell
                // of 0.4 s, half-way through it is about 0.019. At t = 0 the struck envelope takes
                // over, together with the low thump added after the loops.
                const double env =
                    t < 0 ? 0.15 * std::pow(1 + t / swell, 3) : Percussive(t, 0.005, 1.2);
                const double vib = 1 + 0.006 * std::sin(2 * kPi * 6 * T(i));
                out[i] += (hp(saw(f * vib, R)) * env * 0.2);
            }
        }
    }
    AddAt(out, Glide(0.8, 70, 35, 0.08, [](double t) { return Percussive(t, 0.002, 0.6); }),
          Samples(swell, R), 1.2);
    return WithReverb(out, R, 0.4, 1.0, 0.8);
}

// An evil laugh: "ha ha ha" falling, in a low throaty voice.
Buf Laugh(Rng& rng, double pitch) {
    Buf out;
    // The cast drops the fraction, so a Uniform() of 0.5 adds 1 and gives six syllables.
    const int count = 5 + static_cast<int>(rng.Uniform() * 3);
    double at = 0;
    for (int k = 0; k < count; ++k) {
        const double len = rng.Range(0.16, 0.22);
        // Each syllable starts 6% of the pitch below the one before, and the small random factor
        // keeps the steps uneven: 1.15, 1.09, 1.03 and so on.
        const double p = pitch * (1.15 - 0.06 * k) * rng.Range(0.97, 1.03);
        AddAt(out,
              Voice(
                  rng, len, R, [&](double t) { return p * (1 - 0.2 * t / len); },
                  [&](double t) { return Mix(kA, kO, t / len * 0.5); },
                  [&](double t) { return Swell(t, len, 0.015, 0.08); }, 0.9, 0.3, 0.3),
              Samples(at, R));
        at += len + rng.Range(0.04, 0.08);
    }
    return WithReverb(Distort(out, 2.0), R, 0.45, 1.0, 0.9);
}

Buf AmbientStart(Rng& rng) {
    // wind through a ruin and a far bell, at the scene's start
    const double len = 6.0;
    Buf out(Samples(len, R));
    Biquad bp(Biquad::BAND, 400, 3, R);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        if (i % 32 == 0) {
            // The two slow waves only come back into step after 100 s, so the gusts don't repeat
            // within the clip.
            bp.Set(350 + 250 * std::sin(2 * kPi * 0.23 * t) + 120 * std::sin(2 * kPi * 0.61 * t),
                   4);
        }
        out[i] = (bp(rng.Noise()) * 2.0 * Swell(t, len, 1.5, 2.5));
    }
    // Starts at 1.2 s and lasts 3.5 s, so the bell is over by 4.7 s, inside the wind's six.
    AddAt(out, Bell(3.5, Midi(50), 1.4, 1.2, 3.0), Samples(1.2, R), 0.35);
    return WithReverb(out, R, 0.4, 1.0, 1.0);
}

} // namespace

// Names must be unique: the program that renders them uses the name for the file, the --only
// choice and the clip's random seed. That seed is also why one recipe listed under several numbers
// gives different takes.
std::vector<Effect> Effects() {
    std::vector<Effect> e;
    auto add = [&](std::string name, std::function<Buf(Rng&)> make) {
        e.push_back({std::move(name), std::move(make)});
    };
    add("menu_toggle", [](Rng& r) { return Click(r, 1400, 0.08); });
    add("ui_click", [](Rng& r) { return Click(r, 2200, 0.05); });
    add("win_01", [](Rng& r) { return Jingle(r, true); });
    add("fail_01", [](Rng& r) { return Jingle(r, false); });
    for (int i = 1; i <= 3; ++i) {
        add("wood_box_hit_0" + std::to_string(i), WoodHit);
    }
    for (int i = 1; i <= 2; ++i) {
        add("barrel_explode_0" + std::to_string(i), Explosion);
        add("ricochet_0" + std::to_string(i), Ricochet);
        add("body_hit_0" + std::to_string(i), BodyHit);
        add("stake_stick_0" + std::to_string(i), StakeStick);
    }
    add("stake_jackpot_01", Jackpot);
    add("open_trap", TrapOpen);
    for (int i = 1; i <= 3; ++i) {
        add("boy_joy_0" + std::to_string(i), [](Rng& r) { return Cheer(r, false); });
        add("girl_joy_0" + std::to_string(i), [](Rng& r) { return Cheer(r, true); });
        add("kids_scream_0" + std::to_string(i), Cry);
        add("step_0" + std::to_string(i), Footstep);
        add("monster_growl_0" + std::to_string(i), Growl);
    }
    add("body_fall_01", BodyFall);
    add("stake_whoosh", Whoosh);
    add("ambient_start", AmbientStart);
    // Read in pairs by index with the lengths below: the first roar is 95 Hz for 1.8 s, the fourth
    // 70 Hz for 2.4 s.
    const double roar_pitch[] = {95, 80, 110, 70, 125};
    const double roar_len[] = {1.8, 2.2, 1.6, 2.4, 1.5};
    for (int i = 0; i < 5; ++i) {
        const double p = roar_pitch[i];
        const double l = roar_len[i];
        // p and l are captured by value because the recipe runs long after this loop has ended;
        // references would dangle.
        add("horror_monster_0" + std::to_string(i + 1), [p, l](Rng& r) { return Roar(r, l, p); });
        add("horror_surprise_0" + std::to_string(i + 1), Stab);
    }
    // the boss: the same breath, an octave down, longer
    for (int i = 1; i <= 2; ++i) {
        // The length is drawn when the clip is rendered, before Roar makes its own draws, so it
        // varies with the seed too.
        add("boss_roar_0" + std::to_string(i),
            [](Rng& r) { return Roar(r, r.Range(1.8, 2.4), 48); });
    }
    add("horror_laugh_01", [](Rng& r) { return Laugh(r, 150); });
    add("horror_laugh_02", [](Rng& r) { return Laugh(r, 105); });
    return e;
}

} // namespace soundgen
