/*
 * Renders a parsed Recipe into 16-bit samples of one channel. render() sizes a buffer of doubles,
 * has renderLayer() add each layer of the effect or of the loop's notes into it, then runs the
 * echo, scales to the peak and converts. A loop keeps its exact length, with tails and echo
 * wrapping round to the start, while an effect gets room for its tails and is trimmed afterwards.
 * Noise seeds depend on layer and note positions, so reordering noise layers changes the output.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfxgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift32: a tiny generator with a fixed sequence per seed, so noise is the same on every run.
class Noise {
public:
    // A state of 0 would stay 0 through all the shifts, so seed 0 is swapped for a fixed non-zero
    // value.
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    double next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<double>(m_state) / 2147483647.5 - 1.0;
    }

private:
    uint32_t m_state;
};

// Band-limited step correction for the saw and square waves (removes the harsh aliasing of the
// naive shapes at high pitches).
double polyBlep(double t, double dt) {
    if (dt <= 0) {
        return 0;
    }
    // Only phases within one sample of an edge are bent. At t = 0 this gives -1 and close to t = 1
    // it gives 1, so a saw, which is -1 and 1 there, comes to 0 on both sides.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0;
}

// Also right for negative input: -0.25 becomes 0.75. Frequency modulation can push the phase below
// 0.
double wrap01(double x) {
    return x - std::floor(x);
}

// A second-order filter section (the usual audio cookbook forms), run in transposed direct form II.
class Biquad {
public:
    // Replaces only the coefficients. The memory in m_z1 and m_z2 carries on, so the cutoff can
    // move during a sound without restarting the filter.
    void set(FilterType type, double cutoff, double q, double sampleRate) {
        // The cutoff has to stay under half the sample rate; at 8000 Hz a cutoff of 20000 becomes
        // 3600.
        cutoff = std::clamp(cutoff, 10.0, sampleRate * 0.45);
        const double w0 = kTwoPi * cutoff / sampleRate;
        const double c = std::cos(w0);
        const double alpha = std::sin(w0) / (2.0 * q);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (type) {
        case FilterType::Lowpass:
            b0 = (1 - c) / 2;
            b1 = 1 - c;
            b2 = (1 - c) / 2;
            break;
        case FilterType::Highpass:
            b0 = (1 + c) / 2;
            b1 = -(1 + c);
            b2 = (1 + c) / 2;
            break;
        case FilterType::Bandpass:
            b0 = alpha;
            b2 = -alpha;
            break;
        case FilterType::None:
            return; // stays a plain pass-through
        }
        const double a0 = 1 + alpha;
        m_b0 = b0 / a0;
        m_b1 = b1 / a0;
        m_b2 = b2 / a0;
        m_a1 = -2 * c / a0;
        m_a2 = (1 - alpha) / a0;
    }
    double process(double x) {
        const double y = m_b0 * x + m_z1;
        m_z1 = m_b1 * x - m_a1 * y + m_z2;
        m_z2 = m_b2 * x - m_a2 * y;
        return y;
    }

private:
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0, m_z1 = 0, m_z2 = 0;
};

// The release starts from the level reached when the gate closes, so closing during the attack or
// decay makes no jump. With an attack or decay of 0 its test is false and its division never runs.
double envelope(const Envelope& e, double t, double gate) {
    auto held = [&e](double at) {
        if (at < e.attack) {
            return at / e.attack;
        }
        if (at < e.attack + e.decay) {
            const double x = 1.0 - (at - e.attack) / e.decay;
            return e.sustain + (1.0 - e.sustain) * x * x;
        }
        return e.sustain;
    };
    if (t < gate) {
        return held(t);
    }
    if (e.release <= 0 || t >= gate + e.release) {
        return 0;
    }
    const double x = 1.0 - (t - gate) / e.release;
    return held(gate) * x * x;
}

// p runs from 0 to 1, and a negative target means no sweep. From 440 to 880 at p = 0.5,
// exponential gives about 622 and linear 660. The exponential form needs both ends above 0.
double sweep(double from, double to, double p, bool exponential) {
    if (to < 0) {
        return from;
    }
    return exponential ? from * std::pow(to / from, p) : from + (to - from) * p;
}

// Adds one layer, started at `startSample` with its gate open for `gate` seconds and its pitch
// multiplied by `pitch`, into `out`. With `wrap`, samples past the end continue at the start.
void renderLayer(const Layer& layer, double gate, double pitch, int64_t startSample, double volume,
                 uint32_t seed, int sampleRate, bool wrap, std::vector<double>& out) {
    const double sr = sampleRate;
    const auto total = static_cast<int64_t>(std::ceil((gate + layer.env.release) * sr));
    const double f0 = layer.freq * pitch;
    const double f1 = layer.freqEnd < 0 ? -1 : layer.freqEnd * pitch;
    const bool exponential = layer.expSweep && f0 > 0 && f1 > 0;
    Noise noise(seed);
    Biquad filter;
    double phase = 0, modPhase = 0, held = noise.next();
    const auto n = static_cast<int64_t>(out.size());
    for (int64_t i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / sr;
        // Stays at 1 through the release, so pitch, modulation index and cutoff hold their end
        // values there.
        const double p = gate > 0 ? std::min(t / gate, 1.0) : 1.0;
        double f = sweep(f0, f1, p, exponential);
        if (layer.vibratoDepth > 0) {
            f *= std::pow(2.0, layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoRate * t) / 12.0);
        }
        const double dt = f / sr;
        double offset = 0;
        if (layer.fmIndex > 0 || layer.fmIndexEnd > 0) {
            const double index = sweep(layer.fmIndex, layer.fmIndexEnd, p, false);
            // The index is in radians while phase counts cycles, hence the division: index 2
            // shifts the phase by at most 0.318 of a cycle.
            offset = index * std::sin(kTwoPi * modPhase) / kTwoPi;
            modPhase = wrap01(modPhase + dt * layer.fmRatio);
        }
        const double ph = wrap01(phase + offset);
        double s = 0;
        switch (layer.wave) {
        case Wave::Sine:
            s = std::sin(kTwoPi * ph);
            break;
        case Wave::Saw:
            s = 2.0 * ph - 1.0 - polyBlep(ph, dt);
            break;
        case Wave::Square:
            // Centred on zero whatever the duty, so narrow pulses carry no offset into the mix.
            s = (ph < layer.duty ? 1.0 : -1.0) + polyBlep(ph, dt) -
                polyBlep(wrap01(ph + 1.0 - layer.duty), dt) - (2.0 * layer.duty - 1.0);
            break;
        case Wave::Triangle:
            s = 4.0 * std::abs(ph - 0.5) - 1.0;
            break;
        case Wave::Noise:
            if (f <= 0) {
                s = noise.next();
            } else {
                if (phase + dt >= 1.0) {
                    held = noise.next();
                }
                s = held;
            }
            break;
        }
        phase = wrap01(phase + dt);
        if (layer.filter != FilterType::None) {
            // Runs at sample 0 too, so the filter has its coefficients before the first process()
            // call. Between updates the cutoff stands still for 8 samples.
            if (i % 8 == 0) {
                filter.set(layer.filter, sweep(layer.cutoff, layer.cutoffEnd, p, layer.cutoffEnd > 0),
                           layer.q, sr);
            }
            s = filter.process(s);
        }
        if (layer.drive > 0) {
            s = std::tanh(layer.drive * s) / std::tanh(layer.drive);
        }
        int64_t at = startSample + i;
        // startSample must not be negative: % would keep the sign and the index would fall out of
        // range.
        if (wrap) {
            at %= n;
        } else if (at >= n) {
            break;
        }
        out[static_cast<size_t>(at)] += s * envelope(layer.env, t, gate) * layer.volume * volume;
    }
}

uint32_t mixSeed(uint32_t seed, uint32_t a, uint32_t b) {
    uint32_t h = seed * 2654435761u;
    h ^= (a + 0x7F4A7C15u) * 0x85EBCA6Bu;
    h ^= (b + 0x165667B1u) * 0xC2B2AE35u;
    return h ^ (h >> 15);
}

double echoTail(const Echo& echo) {
    if (echo.mix <= 0) {
        return 0;
    }
    // Counts the repeats until the echo is down to 1%. Feedback 0.5 gives 6.64, rounded up to 7,
    // and a delay of 0.2 s then needs 0.2 * 8 = 1.6 s.
    const double repeats = echo.feedback > 0 ? std::ceil(std::log(0.01) / std::log(echo.feedback)) : 1;
    return std::min(echo.delay * (repeats + 1), 3.0);
}

void applyEcho(const Echo& echo, int sampleRate, bool wrap, std::vector<double>& buffer) {
    if (echo.mix <= 0) {
        return;
    }
    const auto d = static_cast<size_t>(std::max<long>(1, std::lround(echo.delay * sampleRate)));
    const size_t n = buffer.size();
    // Holds the echo alone. The buffer stays dry until this is complete, so mixed output is never
    // fed back.
    std::vector<double> line(n, 0.0);
    // A loop's echo runs round the loop; a few rounds settle it to its steady state.
    const int rounds = wrap ? 6 : 1;
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < n; ++i) {
            if (!wrap && i < d) {
                continue;
            }
            // Adding n first keeps the unsigned index from going below 0, and d % n covers a delay
            // longer than the loop.
            const size_t from = (i + n - d % n) % n;
            line[i] = buffer[from] + echo.feedback * line[from];
        }
    }
    for (size_t i = 0; i < n; ++i) {
        buffer[i] += echo.mix * line[i];
    }
}

} // namespace

std::vector<int16_t> render(const Recipe& recipe) {
    const int sr = recipe.sampleRate;
    std::vector<double> mix;
    if (recipe.isMusic) {
        const double stepSeconds = 60.0 / recipe.bpm / recipe.stepsPerBeat;
        // At 120 bpm with 4 steps per beat a step is 0.125 s, so 16 steps make 2 s, or 88200
        // samples at 44100 Hz.
        mix.assign(static_cast<size_t>(std::lround(recipe.steps * stepSeconds * sr)), 0.0);
        for (size_t ti = 0; ti < recipe.tracks.size(); ++ti) {
            const Track& track = recipe.tracks[ti];
            for (size_t ni = 0; ni < track.notes.size(); ++ni) {
                const Note& note = track.notes[ni];
                const double noteStart = note.step * stepSeconds;
                for (size_t li = 0; li < track.voice.size(); ++li) {
                    const Layer& layer = track.voice[li];
                    const auto start = static_cast<int64_t>(std::lround((noteStart + layer.start) * sr));
                    // Track 1, layer 2 gets the number 66; the numbers stay distinct while a voice
                    // has at most 64 layers. The note index varies the noise from hit to hit.
                    const uint32_t seed =
                        mixSeed(recipe.seed, static_cast<uint32_t>(ti * 64 + li), static_cast<uint32_t>(ni));
                    // Hits use the layer's own length, whereas noise in a note follows the note's
                    // gate. Noise is rendered once even for a chord, since the notes' pitches do
                    // not apply to it.
                    if (note.freqs.empty() || layer.wave == Wave::Noise) {
                        const double gate =
                            note.freqs.empty() ? layer.length : note.steps * stepSeconds * layer.gate;
                        renderLayer(layer, gate, 1.0, start, track.volume, seed, sr, true, mix);
                        continue;
                    }
                    // Dividing by the square root keeps a chord about as loud as one note: four
                    // notes get half the volume each.
                    const double share = track.volume / std::sqrt(static_cast<double>(note.freqs.size()));
                    for (double freq : note.freqs) {
                        // A pitched voice layer at 440 Hz sounds the note itself; 880 an octave up.
                        renderLayer(layer, note.steps * stepSeconds * layer.gate, freq / 440.0, start, share,
                                    seed, sr, true, mix);
                    }
                }
            }
        }
    } else {
        double seconds = 0;
        for (const Layer& layer : recipe.layers) {
            seconds = std::max(seconds, layer.start + layer.length + layer.env.release);
        }
        seconds += echoTail(recipe.echo);
        mix.assign(static_cast<size_t>(std::ceil(seconds * sr)) + 1, 0.0);
        for (size_t li = 0; li < recipe.layers.size(); ++li) {
            const Layer& layer = recipe.layers[li];
            renderLayer(layer, layer.length, 1.0, static_cast<int64_t>(std::lround(layer.start * sr)), 1.0,
                        mixSeed(recipe.seed, static_cast<uint32_t>(li), 0), sr, false, mix);
        }
    }
    // Has to run before the peak is measured and the tail is cut, since it can change both.
    applyEcho(recipe.echo, sr, recipe.isMusic, mix);

    double loudest = 0;
    for (double v : mix) {
        loudest = std::max(loudest, std::abs(v));
    }
    // A silent mix would divide by 0; a gain of 0 keeps it silent.
    const double gain = loudest > 0 ? recipe.peak / loudest : 0;
    if (!recipe.isMusic) {
        // An effect ends where it falls below hearing (60 dB under its peak): a player stays busy
        // exactly as long as something can be heard.
        const double floor = loudest * 0.001;
        size_t end = mix.size();
        while (end > 1 && std::abs(mix[end - 1]) < floor) {
            --end;
        }
        // Keeps about 4 ms past the cut (176 samples at 44100 Hz) for the fade to use up; the min
        // stops it from growing the buffer.
        mix.resize(std::min(mix.size(), end + static_cast<size_t>(sr / 250)));
        // A few milliseconds of fade at the very end, so a cut tail never clicks.
        const size_t fade = std::min(mix.size(), static_cast<size_t>(sr / 250));
        for (size_t i = 0; i < fade; ++i) {
            mix[mix.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
        }
    }
    std::vector<int16_t> samples(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        // With the default peak of 0.89 the loudest level comes to 29163. The clamp keeps the cast
        // within 16 bits.
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * gain, -1.0, 1.0) * 32767.0));
    }
    return samples;
}

} // namespace sfxgen
