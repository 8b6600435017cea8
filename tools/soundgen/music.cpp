// Three music themes, each exactly one loop long. Notes are written into a
// ring, so a note or a reverb tail that runs past the end sounds again at
// the start: the loop has no seam to hear.
#include "effects.h"

namespace soundgen {
namespace {

// Renders three loopable stereo themes from synthesised notes. Each theme function sizes l and r
// to a whole number of bars, then builds mono note buffers and mixes them through two Ring views:
// one writes straight into l and r, the other into a pair of send buffers. RingReverb runs last,
// turning the finished sends into wet signal on top of the dry mix. Randomness comes from the one
// Rng passed in, so adding, removing or reordering a call that draws from it changes the random
// sounds rendered after it.
constexpr int R = kMusicRate;

// Time counts from the start of a note's own buffer, not from the loop, so envelopes and sweeps
// restart with each note.
double T(size_t i) { return static_cast<double>(i) / R; }

// Holds references, so l and r must already have their final, equal, non-zero length when Add
// runs: the length of l is the modulus for both channels.
struct Ring {
    Buf& l;
    Buf& r;
    double beat; // seconds
    void Add(const Buf& mono, double beats, double gain, double pan = 0.0) {
        const size_t n = l.size();
        // Beats become seconds, then a sample index wrapped into the loop. The position must not
        // be negative, because it is cast to an unsigned type.
        const auto start = static_cast<size_t>(beats * beat * R) % n;
        // Equal-power pan: -1 is hard left, 1 hard right, and 0 gives both sides about 0.707 of
        // the gain, so loudness holds steady across the field.
        const double gl = gain * std::cos((pan + 1) * kPi / 4);
        const double gr = gain * std::sin((pan + 1) * kPi / 4);
        for (size_t i = 0; i < mono.size(); ++i) {
            const size_t at = (start + i) % n;
            l[at] += (mono[i] * gl);
            r[at] += (mono[i] * gr);
        }
    }
};

Buf Pad(const std::vector<double>& notes, double seconds, double cutoff, Rng& rng) {
    Buf out(Samples(seconds, R));
    for (const double n : notes) {
        // Three saws per note at 0.997, 1 and 1.003 times the pitch beat slowly against each
        // other; random start phases keep them from lining up at the attack.
        for (int d = 0; d < 3; ++d) {
            Saw saw;
            saw.SetPhase(rng.Uniform());
            const double f = Midi(n) * (1.0 + 0.003 * (d - 1));
            Biquad lp(Biquad::LOW, cutoff, 0.7, R);
            for (size_t i = 0; i < out.size(); ++i) {
                out[i] += (lp(saw(f, R)) * Swell(T(i), seconds, 1.2, 1.2) * 0.12);
            }
        }
    }
    return out;
}

Buf Choir(const std::vector<double>& notes, double seconds, Rng& rng, Formants vowel) {
    Buf out(Samples(seconds, R));
    for (const double n : notes) {
        const double f = Midi(n);
        // Each note gets its own vibrato speed, so the voices of a chord drift apart instead of
        // wavering as one. The depth is 0.5% of the pitch either way.
        const double vib = rng.Range(4.5, 5.5);
        AddAt(out,
              Voice(
                  rng, seconds, R,
                  [&](double t) { return f * (1 + 0.005 * std::sin(2 * kPi * vib * t)); },
                  [&](double) { return vowel; },
                  [&](double t) { return Swell(t, seconds, 1.0, 1.2) * 0.5; }, 1.0, 0.15),
              0);
    }
    return out;
}

Buf MusicBox(double note, double seconds) {
    Buf out(Samples(seconds, R));
    const double f = Midi(note);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        const double env = Percussive(t, 0.002, seconds * 0.9);
        // Phase modulation at four times the pitch. Its depth dies away within about 0.4 s, so a
        // bright strike settles into a nearly pure tone.
        const double mod = 1.3 * Percussive(t, 0.001, 0.4) * std::sin(2 * kPi * f * 4.0 * t);
        // The 5.02 partial is multiplied by env twice, so it fades twice as fast in decibels as
        // the fundamental.
        out[i] = ((std::sin(2 * kPi * f * t + mod) + 0.2 * std::sin(2 * kPi * f * 5.02 * t) * env) *
                  env);
    }
    return out;
}

Buf Pluck(double note, double seconds) {
    Buf out(Samples(seconds, R));
    Saw saw;
    Biquad lp(Biquad::LOW, 800, 2.0, R);
    const double f = Midi(note);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        // Recomputing the coefficients costs a sine and a cosine, so the sweep moves once per 16
        // samples. It runs at i = 0 too, so the constructor's cutoff is replaced before any sample
        // is filtered.
        if (i % 16 == 0) {
            lp.Set(180 + 1400 * std::exp(-t * 14), 2.5);
        }
        out[i] = (lp(saw(f, R)) * Percussive(t, 0.003, seconds));
    }
    return out;
}

Buf Kick(double from, double to, double decay) {
    Buf out(Samples(decay * 1.2, R));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        // The phase, in cycles, is summed step by step because the pitch is falling; multiplying
        // the current frequency by t would bend the sweep. With 110 to 48 Hz, the pitch after 30
        // ms is about 71 Hz.
        phase += (to + (from - to) * std::exp(-t / 0.03)) / R;
        out[i] = (std::sin(2 * kPi * phase) * Percussive(t, 0.002, decay));
    }
    return out;
}

Buf Taiko(Rng& rng) {
    Buf out = Kick(110, 48, 0.6);
    Biquad lp(Biquad::LOW, 900, 0.8, R);
    for (size_t i = 0; i < out.size(); ++i) {
        // The noise burst is the stick hit over the drum body and is down 60 dB after about 80 ms,
        // but Noise is still drawn for every sample of the buffer.
        out[i] += (lp(rng.Noise()) * 0.6 * Percussive(T(i), 0.001, 0.08));
    }
    return out;
}

Buf Tick(Rng& rng) {
    Buf out(Samples(0.03, R));
    // A band-pass around 5 kHz, despite the variable's name.
    Biquad hp(Biquad::BAND, 5000, 3, R);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = (hp(rng.Noise()) * Percussive(T(i), 0.0005, 0.012));
    }
    return out;
}

Buf Tremolo(const std::vector<double>& notes, double seconds, double rate_hz, Rng& rng) {
    Buf out(Samples(seconds, R));
    for (const double n : notes) {
        for (int d = 0; d < 2; ++d) {
            Saw saw;
            saw.SetPhase(rng.Uniform());
            // Centred on the third harmonic, which thins out the fundamental.
            Biquad bp(Biquad::BAND, Midi(n) * 3, 0.8, R);
            const double f = Midi(n) * (1 + 0.004 * (d ? 1 : -1));
            for (size_t i = 0; i < out.size(); ++i) {
                const double t = T(i);
                // Swings between 0.1 and 1.0, so the strings never fall fully silent between
                // pulses. All saws share this phase and the chord pulses together.
                const double trem = 0.55 + 0.45 * std::sin(2 * kPi * rate_hz * t);
                out[i] += (bp(saw(f, R)) * trem * Swell(t, seconds, 0.4, 0.6) * 0.25);
            }
        }
    }
    return out;
}

Buf Brass(double note, double seconds) {
    Buf out(Samples(seconds, R));
    Saw a, b;
    Biquad lp(Biquad::LOW, 400, 1.2, R);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        if (i % 16 == 0) {
            // The cutoff opens from 300 Hz over 0.15 s, then wobbles between 840 and 1200 Hz five
            // times a second.
            lp.Set(300 + 900 * std::min(t / 0.15, 1.0) * (0.8 + 0.2 * std::sin(2 * kPi * 5 * t)),
                   1.2);
        }
        const double v = a(Midi(note), R) + 0.7 * b(Midi(note - 12) * 1.002, R);
        out[i] = (lp(v) * Swell(t, seconds, 0.08, 0.3) * 0.5);
    }
    return out;
}

// The send to a stereo reverb, run twice round the ring so its state at
// the end matches its state at the start.
void RingReverb(Buf& l, Buf& r, const Buf& send_l, const Buf& send_r, double wet, double size) {
    Reverb rl(R, size, 0.35, 0);
    // The offset lengthens the right channel's delays so the two tails differ. At size 1.2 the
    // first comb is about 30.4 ms on the left and 31.0 ms on the right.
    Reverb rr(R, size, 0.35, 23);
    const size_t n = l.size();
    Buf out_l(n), out_r(n);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            const double yl = rl(send_l[i], 0.86);
            const double yr = rr(send_r[i], 0.86);
            // The first pass only fills the delay lines with the tail of the loop's end; its
            // output is dropped.
            if (pass == 1) {
                out_l[i] = (yl);
                out_r[i] = (yr);
            }
        }
    }
    for (size_t i = 0; i < n; ++i) {
        l[i] += (wet * out_l[i]);
        r[i] += (wet * out_r[i]);
    }
}

// beat counts from the start of the phrase, and the theme adds the phrase's own offset; beats is a
// length, not a position.
struct Note {
    double beat;
    double midi;
    double beats;
};

// ---- "Marrowvale": the menu theme. D minor, slow; a music box over a
// choir and a low drone, a heartbeat under it.
void MenuTheme(Rng& rng, Buf& l, Buf& r) {
    const double beat = 60.0 / 66.0;
    // 24 bars are 96 beats, which the 12 chords of 8 beats and the 3 phrases of 32 beats each fill
    // exactly. Change one and the others must follow.
    const int bars = 24;
    l.assign(Samples(bars * 4 * beat, R), 0.0f);
    r.assign(l.size(), 0.0f);
    Ring ring{l, r, beat};
    Buf send_l(l.size()), send_r(l.size());
    Ring send{send_l, send_r, beat};
    const std::vector<std::vector<double>> chords = {
        {50, 53, 57}, {46, 50, 53}, {43, 46, 50}, {45, 49, 52}, {50, 53, 57}, {41, 45, 48},
        {48, 52, 55}, {45, 49, 52}, {43, 46, 50}, {46, 50, 53}, {45, 49, 52}, {45, 48, 52}};
    for (size_t c = 0; c < chords.size(); ++c) {
        const double at = static_cast<double>(c) * 8.0;
        // The extra 1.2 s equals Pad's fade times, so each chord fades out while the next fades
        // in. The last chord's fade wraps onto the first chord.
        const double len = 8.0 * beat + 1.2;
        ring.Add(Pad(chords[c], len, 700, rng), at, 0.5);
        std::vector<double> up;
        for (const double n : chords[c]) {
            up.push_back(n + 12);
        }
        // The choir goes only to the send, so it is heard purely as reverb.
        send.Add(Choir(up, len, rng, c % 2 == 0 ? kU : kO), at, 0.25);
    }
    // the drone: the whole loop and its own fade again, so its end crossfades into its start
    ring.Add(Pad({26, 38}, bars * 4 * beat + 1.2, 220, rng), 0, 0.5);
    const std::vector<Note> theme = {
        {0, 74, 1.5},    {1.5, 76, 0.5}, {2, 77, 1},  {3, 76, 1},  {4, 74, 2},  {6, 73, 2},
        {8, 70, 1.5},    {9.5, 69, 0.5}, {10, 67, 1}, {11, 69, 1}, {12, 74, 4}, {16, 74, 1.5},
        {17.5, 76, 0.5}, {18, 77, 1},    {19, 79, 1}, {20, 81, 2}, {22, 77, 2}, {24, 76, 1.5},
        {25.5, 74, 0.5}, {26, 73, 1},    {27, 76, 1}, {28, 74, 4}};
    for (const double phrase : {0.0, 32.0, 64.0}) {
        for (const Note& n : theme) {
            const double lift = phrase == 32.0 ? 12.0 : 0.0;
            // At 66 beats a minute a half-beat note would last 0.68 s and is raised to 1.2 s; a
            // 1.5-beat note rings for about 2.05 s.
            Buf box = MusicBox(n.midi + lift, std::max(1.2, n.beats * beat * 1.5));
            ring.Add(box, phrase + n.beat, phrase == 64.0 ? 0.22 : 0.3, 0.25);
            send.Add(box, phrase + n.beat, 0.3, 0.25);
        }
    }
    for (int bar = 0; bar < bars; ++bar) { // lub-dub
        ring.Add(Kick(70, 42, 0.35), bar * 4.0, 0.55);
        ring.Add(Kick(60, 40, 0.3), bar * 4.0 + 0.35, 0.35);
    }
    RingReverb(l, r, send_l, send_r, 0.9, 1.2);
}

// ---- "Footsteps in the Dark": tense, E phrygian; a pulsing bass, trembling
// strings, a ticking clock and a bell motif that will not resolve.
void TenseTheme(Rng& rng, Buf& l, Buf& r) {
    const double beat = 60.0 / 96.0;
    // 36 bars are 144 beats, or 90 s, matching the nine 16-beat chords below.
    const int bars = 36;
    l.assign(Samples(bars * 4 * beat, R), 0.0f);
    r.assign(l.size(), 0.0f);
    Ring ring{l, r, beat};
    Buf send_l(l.size()), send_r(l.size());
    Ring send{send_l, send_r, beat};
    const double ostinato[] = {28, 28, 29, 28, 28, 31, 28, 29};
    for (int bar = 0; bar < bars; ++bar) {
        // True for bars 16 to 23 only, raising the bass by a semitone there.
        const double shift = (bar / 8) % 4 == 2 ? 1.0 : 0.0; // the F section
        for (int k = 0; k < 8; ++k) {
            ring.Add(Pluck(ostinato[k] + shift + 12, beat * 0.6), bar * 4.0 + k * 0.5, 0.5);
        }
        ring.Add(Kick(75, 40, 0.3), bar * 4.0, 0.6);
        ring.Add(Kick(75, 40, 0.3), bar * 4.0 + 2.0, 0.45);
        for (int k = 0; k < 16; ++k) {
            ring.Add(Tick(rng), bar * 4.0 + k * 0.25, k % 4 == 0 ? 0.12 : 0.05, 0.5);
        }
    }
    const std::vector<std::vector<double>> chords = {{52, 55, 59}, {53, 57, 60}, {52, 55, 58},
                                                     {50, 53, 57}, {52, 55, 59}, {53, 56, 60},
                                                     {51, 55, 58}, {52, 56, 59}, {52, 55, 59}};
    for (size_t c = 0; c < chords.size(); ++c) {
        // The tremolo rate is 6.4 Hz, one pulse per quarter beat, in step with the ticks. A
        // 16-beat chord spans exactly 64 pulses, so overlapping chords stay in phase.
        Buf strings = Tremolo(chords[c], 16 * beat + 0.6, 96.0 / 60.0 * 4, rng);
        ring.Add(strings, static_cast<double>(c) * 16.0, 0.5, -0.3);
        send.Add(strings, static_cast<double>(c) * 16.0, 0.2, -0.3);
    }
    const std::vector<Note> motif = {{0, 83, 1}, {1, 84, 1},  {2, 83, 2},  {4, 89, 3}, {8, 88, 1},
                                     {9, 84, 1}, {10, 83, 1}, {11, 79, 1}, {12, 76, 4}};
    for (int phrase = 0; phrase < bars / 4; ++phrase) {
        // Of nine phrases, 2, 5 and 8 are left out.
        if (phrase % 3 == 2) {
            continue; // room to breathe
        }
        for (const Note& n : motif) {
            Buf bell = MusicBox(n.midi - (phrase % 2 ? 12 : 0), 1.6);
            ring.Add(bell, phrase * 16.0 + n.beat, 0.22, 0.4);
            send.Add(bell, phrase * 16.0 + n.beat, 0.4, 0.4);
        }
    }
    ring.Add(Pad({28, 40}, bars * 4 * beat + 1.2, 180, rng), 0, 0.45);
    RingReverb(l, r, send_l, send_r, 0.8, 1.0);
}

// ---- "The Butcher's Hall": dark and heavy, C minor; war drums, a low brass
// melody, clusters that swell and break.
void DarkTheme(Rng& rng, Buf& l, Buf& r) {
    const double beat = 60.0 / 80.0;
    // 28 bars are 112 beats. The 32-beat melody enters at 16, 48 and 80, so its last note ends on
    // the loop point and the first 16 beats have no horn.
    const int bars = 28;
    l.assign(Samples(bars * 4 * beat, R), 0.0f);
    r.assign(l.size(), 0.0f);
    Ring ring{l, r, beat};
    Buf send_l(l.size()), send_r(l.size());
    Ring send{send_l, send_r, beat};
    for (int bar = 0; bar < bars; ++bar) {
        for (const double b : {0.0, 1.5, 2.0, 3.75}) {
            // Rendered anew for each hit, so the noise differs from one stroke to the next.
            Buf drum = Taiko(rng);
            ring.Add(drum, bar * 4.0 + b, b == 0.0 ? 0.7 : 0.45, b == 1.5 ? -0.4 : 0.2);
            send.Add(drum, bar * 4.0 + b, 0.15);
        }
    }
    const std::vector<Note> melody = {{0, 48, 2},  {2, 51, 1},  {3, 55, 1},  {4, 56, 3},
                                      {7, 55, 1},  {8, 53, 2},  {10, 51, 2}, {12, 50, 4},
                                      {16, 48, 2}, {18, 51, 1}, {19, 55, 1}, {20, 60, 3},
                                      {23, 59, 1}, {24, 56, 2}, {26, 55, 2}, {28, 54, 4}};
    for (const double phrase : {16.0, 48.0, 80.0}) {
        for (const Note& n : melody) {
            Buf horn = Brass(n.midi, n.beats * beat + 0.2);
            ring.Add(horn, phrase + n.beat, 0.4, -0.15);
            send.Add(horn, phrase + n.beat, 0.3);
        }
    }
    for (int k = 0; k < bars / 4; ++k) {
        const double root = k % 2 == 0 ? 72 : 71;
        Buf cluster(Samples(4 * 4 * beat, R));
        for (const double c : {0.0, 1.0, 2.0, 6.0}) {
            Saw saw;
            saw.SetPhase(rng.Uniform());
            Biquad lp(Biquad::LOW, 500, 0.8, R);
            for (size_t i = 0; i < cluster.size(); ++i) {
                const double t = T(i);
                // Squared, so the cluster is at a quarter of full level halfway through, with the
                // cutoff then at 925 Hz. It has no release: it stops at its loudest just as the
                // next begins from silence.
                const double rise = std::pow(t / (static_cast<double>(cluster.size()) / R), 2.0);
                if (i % 32 == 0) {
                    lp.Set(300 + 2500 * rise, 0.8);
                }
                cluster[i] += (lp(saw(Midi(root + c), R)) * rise * 0.2);
            }
        }
        ring.Add(cluster, k * 16.0, 0.3, 0.3);
        send.Add(cluster, k * 16.0, 0.3, 0.3);
    }
    ring.Add(Pad({24, 36, 43}, bars * 4 * beat + 1.2, 200, rng), 0, 0.5);
    for (const double phrase : {0.0, 64.0}) {
        for (const Note& n : std::vector<Note>{
                 {0, 84, 1}, {1, 87, 1}, {2, 86, 2}, {8, 84, 1}, {9, 83, 1}, {10, 79, 2}}) {
            Buf box = MusicBox(n.midi, 1.8);
            ring.Add(box, phrase + n.beat, 0.15, 0.5);
            send.Add(box, phrase + n.beat, 0.3, 0.5);
        }
    }
    // Must follow the last send.Add, since anything sent later would get no reverb.
    RingReverb(l, r, send_l, send_r, 0.7, 1.3);
}

} // namespace

// Each function sets the size of l and r itself and replaces whatever they held.
std::vector<Theme> Themes() {
    return {
        {"menu_theme", MenuTheme}, {"level_theme_01", TenseTheme}, {"level_theme_02", DarkTheme}};
}

} // namespace soundgen
