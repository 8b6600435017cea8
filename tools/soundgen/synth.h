// The sound generator's instruments: a seeded generator, oscillators,
// filters, envelopes, a formant voice and a reverb, all on float buffers.
// Everything is deterministic from the seed: no clock, no std
// distributions (they differ between libraries).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace soundgen {

using Buf = std::vector<double>;
constexpr double kPi = std::numbers::pi;

class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    uint64_t Next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
    double Noise() { return 2.0 * Uniform() - 1.0; }

private:
    uint64_t s_;
};

inline double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline size_t Samples(double seconds, int rate) { return static_cast<size_t>(seconds * rate); }

// RBJ biquad; coefficients can be changed while it runs (sweeps).
class Biquad {
public:
    enum Kind { LOW, HIGH, BAND };
    Biquad(Kind kind, double hz, double q, int rate) : kind_(kind), rate_(rate) { Set(hz, q); }
    void Set(double hz, double q) {
        hz = std::clamp(hz, 10.0, rate_ * 0.45);
        const double w = 2.0 * kPi * hz / rate_;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (kind_) {
        case LOW:
            b0 = (1 - c) / 2;
            b1 = 1 - c;
            b2 = (1 - c) / 2;
            break;
        case HIGH:
            b0 = (1 + c) / 2;
            b1 = -(1 + c);
            b2 = (1 + c) / 2;
            break;
        case BAND:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
        }
        const double a0 = 1 + alpha;
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }
    double operator()(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    Kind kind_;
    double rate_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A band-limited sawtooth (polyBLEP), phase in cycles.
class Saw {
public:
    double operator()(double hz, int rate) {
        const double dt = hz / rate;
        phase_ += dt;
        if (phase_ >= 1.0) {
            phase_ -= 1.0;
        }
        double v = 2.0 * phase_ - 1.0;
        if (phase_ < dt) {
            const double t = phase_ / dt;
            v -= t + t - t * t - 1.0;
        } else if (phase_ > 1.0 - dt) {
            const double t = (phase_ - 1.0) / dt;
            v -= t * t + t + t + 1.0;
        }
        return v;
    }
    void SetPhase(double p) { phase_ = p; }

private:
    double phase_ = 0.0;
};

// Attack then exponential decay to -60 dB over `decay` seconds.
inline double Percussive(double t, double attack, double decay) {
    if (t < 0) {
        return 0;
    }
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-6.9 * (t - attack) / decay);
}

// Linear attack, hold, linear release over a note of `length` seconds.
inline double Swell(double t, double length, double attack, double release) {
    if (t < 0 || t > length) {
        return 0;
    }
    double a = t < attack ? t / attack : 1.0;
    if (t > length - release) {
        a = std::min(a, (length - t) / release);
    }
    return a;
}

struct Formants {
    double f1, f2, f3;
};
// Vowels of a grown voice; children's are these times about 1.25.
constexpr Formants kA{800, 1200, 2500};
constexpr Formants kE{400, 2000, 2550};
constexpr Formants kI{300, 2300, 3000};
constexpr Formants kO{450, 800, 2830};
constexpr Formants kU{325, 700, 2530};
inline Formants Mix(Formants a, Formants b, double t) {
    return {a.f1 + (b.f1 - a.f1) * t, a.f2 + (b.f2 - a.f2) * t, a.f3 + (b.f3 - a.f3) * t};
}

// A voice: a glottal buzz at pitch(t) through three formant filters at
// vowel(t), with breath noise; amp(t) shapes it. `scale` moves the formants
// (1.25 for a child, 0.8 for something big).
template <class Pitch, class Vowel, class Amp>
Buf Voice(Rng& rng, double seconds, int rate, Pitch pitch, Vowel vowel, Amp amp, double scale,
          double breath, double rough = 0.0) {
    const size_t n = Samples(seconds, rate);
    Buf out(n);
    Saw buzz;
    Biquad b1(Biquad::BAND, 500, 6, rate), b2(Biquad::BAND, 1500, 8, rate),
        b3(Biquad::BAND, 2500, 10, rate);
    Biquad soften(Biquad::LOW, 3800, 0.7, rate);
    double jitter = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        if (i % 16 == 0) {
            const Formants f = vowel(t);
            b1.Set(f.f1 * scale, 5);
            b2.Set(f.f2 * scale, 7);
            b3.Set(f.f3 * scale, 9);
            jitter += 0.2 * (rng.Noise() * 0.02 - jitter);
        }
        const double hz = pitch(t) * (1.0 + jitter);
        double src = buzz(hz, rate);
        if (rough > 0) {
            // a growl: the pulse train stutters at a lower rate
            src *= 1.0 - rough * (0.5 + 0.5 * std::sin(2 * kPi * hz * 0.5 * t));
        }
        src = src * (1.0 - breath) + rng.Noise() * breath;
        const double v = b1(src) * 1.0 + b2(src) * 0.6 + b3(src) * 0.3;
        out[i] = (soften(v) * amp(t));
    }
    return out;
}

// A small Schroeder reverb, mono in, wet out (mix it in yourself).
class Reverb {
public:
    Reverb(int rate, double size, double damp, int offset = 0) {
        const int combs[] = {1116, 1188, 1277, 1356};
        const int passes[] = {556, 441};
        for (int c : combs) {
            comb_.push_back(Line(static_cast<size_t>((c + offset) * size * rate / 44100.0)));
        }
        for (int a : passes) {
            pass_.push_back(Line(static_cast<size_t>((a + offset / 3) * rate / 44100.0)));
        }
        damp_ = damp;
    }
    double operator()(double x, double feedback = 0.84) {
        double sum = 0;
        for (Line& l : comb_) {
            const double y = l.buf[l.at];
            l.store = y * (1 - damp_) + l.store * damp_;
            l.buf[l.at] = x + l.store * feedback;
            l.at = (l.at + 1) % l.buf.size();
            sum += y;
        }
        double y = sum * 0.25;
        for (Line& l : pass_) {
            const double b = l.buf[l.at];
            l.buf[l.at] = y + b * 0.5;
            l.at = (l.at + 1) % l.buf.size();
            y = b - y;
        }
        return y;
    }

private:
    struct Line {
        explicit Line(size_t n) : buf(std::max<size_t>(n, 1), 0.0) {}
        std::vector<double> buf;
        size_t at = 0;
        double store = 0;
    };
    std::vector<Line> comb_;
    std::vector<Line> pass_;
    double damp_;
};

// Adds src into dst at sample `at` (growing dst when needed).
inline void AddAt(Buf& dst, const Buf& src, size_t at, double gain = 1.0) {
    if (dst.size() < at + src.size()) {
        dst.resize(at + src.size());
    }
    for (size_t i = 0; i < src.size(); ++i) {
        dst[at + i] += (src[i] * gain);
    }
}

inline Buf WithReverb(const Buf& dry, int rate, double wet, double size, double tail_seconds) {
    Buf out(dry.size() + Samples(tail_seconds, rate));
    Reverb r(rate, size, 0.3);
    for (size_t i = 0; i < out.size(); ++i) {
        const double x = i < dry.size() ? dry[i] : 0.0;
        out[i] = (x + wet * r(x));
    }
    return out;
}

} // namespace soundgen
