/*
 * Turns the JSON of one sound into a Recipe: layers for an effect, or tracks of notes on a step
 * grid for a loop. parseRecipe walks down the JSON and opens a Fields reader on each object, which
 * checks the keys and copies valid values over the structs' defaults. Problems go into one shared
 * error list instead of being thrown, so a single run can report many. Order matters in two
 * places: a layer's wave is read before its pitch, and the loop's step count before its patterns.
 */
#include "Recipe.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <set>
#include <sstream>

namespace sfxgen {

namespace {

using nlohmann::json;

// Reads the members of one JSON object, checking types and ranges, and reports unknown members
// (a misspelt key would otherwise be ignored without a word).
class Fields {
public:
    // Keeps references to the object and the error list, so both must outlive the reader. A key
    // that is read later must also be in the allowed set, or a correct recipe is refused here. If
    // the JSON is not an object, find() returns null for every key, so later reads leave the
    // defaults alone.
    Fields(const json& object, std::string where, std::vector<std::string>& errors,
           std::set<std::string> allowed)
        : m_object(object), m_where(std::move(where)), m_errors(errors) {
        if (!object.is_object()) {
            fail("", "must be a JSON object");
            return;
        }
        for (const auto& [key, value] : object.items()) {
            if (!allowed.contains(key)) {
                std::string list;
                for (const auto& a : allowed) {
                    list += (list.empty() ? "" : ", ") + a;
                }
                fail(key, fmt::format("is not a known setting; use one of: {}", list));
            }
        }
    }

    // Both limits are included. A missing or refused value leaves out as it was, so the caller's
    // default stands.
    void number(const char* key, double& out, double lo, double hi) {
        const json* v = find(key);
        if (!v) {
            return;
        }
        if (!v->is_number()) {
            fail(key, "must be a number");
            return;
        }
        const double d = v->get<double>();
        // NaN makes both comparisons false, so it needs the finite check of its own.
        if (!std::isfinite(d) || d < lo || d > hi) {
            fail(key, fmt::format("is {}, outside {} to {}", d, lo, hi));
            return;
        }
        out = d;
    }
    void integer(const char* key, int& out, int lo, int hi) {
        // Starts from the current value, so a missing or refused key leaves a whole number here
        // and the default is written back. A value such as 16.5 within the range gets through
        // number() and is caught by the floor test.
        double d = out;
        number(key, d, lo, hi);
        if (d != std::floor(d)) {
            fail(key, "must be a whole number");
            return;
        }
        out = static_cast<int>(d);
    }
    void boolean(const char* key, bool& out) {
        const json* v = find(key);
        if (v && !v->is_boolean()) {
            fail(key, "must be true or false");
        } else if (v) {
            out = v->get<bool>();
        }
    }
    const json* find(const char* key) const {
        if (!m_object.is_object()) {
            return nullptr;
        }
        auto it = m_object.find(key);
        return it == m_object.end() ? nullptr : &*it;
    }
    std::string at(const std::string& key) const { return key.empty() ? m_where : m_where + "." + key; }
    void fail(const std::string& key, const std::string& what) { m_errors.push_back(at(key) + ": " + what); }

private:
    const json& m_object;
    std::string m_where;
    std::vector<std::string>& m_errors;
};

Wave parseWave(const std::string& text, bool& ok) {
    ok = true;
    if (text == "sine")
        return Wave::Sine;
    if (text == "square")
        return Wave::Square;
    if (text == "saw")
        return Wave::Saw;
    if (text == "triangle")
        return Wave::Triangle;
    if (text == "noise")
        return Wave::Noise;
    ok = false;
    return Wave::Sine;
}

// Starts from the struct's defaults and overwrites just what the JSON gives. It reads on after an
// error, so the layer returned may mix given and default values.
Layer parseLayer(const json& j, const std::string& where, std::vector<std::string>& errors) {
    Layer layer;
    Fields f(j, where, errors,
             {"wave", "start", "length", "volume", "freq", "freqEnd", "sweep", "duty", "vibrato", "fm",
              "envelope", "filter", "drive", "gate"});
    if (const json* w = f.find("wave")) {
        bool ok = w->is_string();
        if (ok) {
            layer.wave = parseWave(w->get<std::string>(), ok);
        }
        if (!ok) {
            f.fail("wave", fmt::format("'{}' is not a wave; use sine, square, saw, triangle or noise",
                                       w->is_string() ? w->get<std::string>() : w->dump()));
        }
    } else {
        f.fail("wave", "is missing; every layer names its wave (sine, square, saw, triangle or noise)");
    }
    f.number("start", layer.start, 0, 60);
    f.number("length", layer.length, 0, 60);
    f.number("volume", layer.volume, 0, 4);
    // The default pitch depends on the wave, so this has to come after the wave and before freq is
    // read. For tones, 440 is also the pitch at which a music voice plays its notes unshifted.
    layer.freq = layer.wave == Wave::Noise ? 0 : 440;
    f.number("freq", layer.freq, 0, 22050);
    // The range starts at 0, so the default of -1 can only come from leaving the key out. The same
    // goes for indexEnd and cutoffEnd below.
    f.number("freqEnd", layer.freqEnd, 0, 22050);
    if (const json* s = f.find("sweep")) {
        if (*s == "exp") {
            layer.expSweep = true;
        } else if (*s == "linear") {
            layer.expSweep = false;
        } else {
            f.fail("sweep", "must be \"exp\" or \"linear\"");
        }
    }
    // An exponential sweep multiplies by a power of freqEnd / freq, which can neither start from 0
    // nor glide to it. Since exp is the default, freq 440 with freqEnd 0 is refused unless the
    // recipe asks for a linear sweep.
    if (layer.expSweep && layer.freqEnd >= 0 && (layer.freq <= 0 || layer.freqEnd <= 0)) {
        f.fail("freqEnd", "an exponential sweep needs both frequencies above 0; use \"sweep\": \"linear\"");
    }
    f.number("duty", layer.duty, 0.01, 0.99);
    f.number("drive", layer.drive, 0, 50);
    f.number("gate", layer.gate, 0.01, 4);
    if (const json* v = f.find("vibrato")) {
        Fields vf(*v, f.at("vibrato"), errors, {"rate", "depth"});
        vf.number("rate", layer.vibratoRate, 0, 100);
        vf.number("depth", layer.vibratoDepth, 0, 24);
    }
    if (const json* m = f.find("fm")) {
        Fields mf(*m, f.at("fm"), errors, {"ratio", "index", "indexEnd"});
        // The struct's ratio of 0 would keep the modulator's phase at 0 and its sine silent, so an
        // fm block without a ratio gets 1.
        layer.fmRatio = 1;
        mf.number("ratio", layer.fmRatio, 0, 32);
        mf.number("index", layer.fmIndex, 0, 50);
        mf.number("indexEnd", layer.fmIndexEnd, 0, 50);
    }
    if (const json* e = f.find("envelope")) {
        Fields ef(*e, f.at("envelope"), errors, {"attack", "decay", "sustain", "release"});
        ef.number("attack", layer.env.attack, 0, 30);
        ef.number("decay", layer.env.decay, 0, 30);
        ef.number("sustain", layer.env.sustain, 0, 1);
        ef.number("release", layer.env.release, 0, 30);
    }
    if (const json* fl = f.find("filter")) {
        Fields ff(*fl, f.at("filter"), errors, {"type", "cutoff", "cutoffEnd", "q"});
        const json* type = ff.find("type");
        if (type && *type == "lowpass") {
            layer.filter = FilterType::Lowpass;
        } else if (type && *type == "highpass") {
            layer.filter = FilterType::Highpass;
        } else if (type && *type == "bandpass") {
            layer.filter = FilterType::Bandpass;
        } else {
            ff.fail("type", "must be \"lowpass\", \"highpass\" or \"bandpass\"");
        }
        ff.number("cutoff", layer.cutoff, 10, 20000);
        ff.number("cutoffEnd", layer.cutoffEnd, 10, 20000);
        ff.number("q", layer.q, 0.1, 30);
    }
    return layer;
}

// Takes the result of find() as it is, so a missing list, a wrong type and an empty list share one
// error. A faulty layer is still added, and its errors carry its index from 0, as in
// layers[2].filter.q.
std::vector<Layer> parseLayers(const json* list, const std::string& where, std::vector<std::string>& errors) {
    std::vector<Layer> layers;
    if (!list || !list->is_array() || list->empty()) {
        errors.push_back(where + ": needs a list of at least one layer");
        return layers;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        layers.push_back(parseLayer((*list)[i], fmt::format("{}[{}]", where, i), errors));
    }
    return layers;
}

// A pattern is one token per grid step: a note ("A3", chords as "A3+C4+E4"), "x" (a hit at the
// voice's own pitch), "." (rest) or "-" (the note before goes on). "|" marks bars and is skipped.
// A pattern shorter than the loop repeats, when it divides it.
void parsePattern(const json& pattern, int steps, Track& track, const std::string& where,
                  std::vector<std::string>& errors) {
    std::string text;
    if (pattern.is_string()) {
        text = pattern.get<std::string>();
    } else if (pattern.is_array()) {
        for (const auto& part : pattern) {
            if (!part.is_string()) {
                errors.push_back(where + ": every part of the pattern must be a text of steps");
                return;
            }
            // The space keeps the last token of one part from running into the first of the next.
            text += " " + part.get<std::string>();
        }
    } else {
        errors.push_back(where + ": must be a text of steps, or a list of such texts");
        return;
    }
    std::vector<std::string> tokens;
    std::istringstream in(text);
    for (std::string token; in >> token;) {
        if (token != "|") {
            tokens.push_back(token);
        }
    }
    // With 16 steps, 8 tokens play twice, while 6 leave a remainder of 4 and are refused. A loop
    // of 0 steps, left when the count is missing, passes and yields no notes; parseRecipe has
    // reported it by then.
    if (tokens.empty() || steps % static_cast<int>(tokens.size()) != 0) {
        errors.push_back(
            fmt::format("{}: has {} steps, which does not divide the loop's {} steps; add or remove "
                        "steps",
                        where, tokens.size(), steps));
        return;
    }
    const int n = static_cast<int>(tokens.size());
    for (int step = 0; step < steps; ++step) {
        const std::string& token = tokens[static_cast<size_t>(step % n)];
        if (token == ".") {
            continue;
        }
        if (token == "-") {
            // A hold counts only if the last note ends exactly here. In "A3 - . -" the first hold
            // makes the note 2 steps long; at step 3 the note has already ended at 2, so the
            // second is skipped. A leading hold is refused at step 0, so no note stretches from
            // one repeat into the next.
            if (step % n == 0 || track.notes.empty() ||
                track.notes.back().step + track.notes.back().steps != step) {
                if (step % n == 0) {
                    errors.push_back(
                        fmt::format("{}: step 1 is '-', but there is no note before it to hold", where));
                    return;
                }
                continue; // a hold after a rest holds nothing
            }
            ++track.notes.back().steps;
            continue;
        }
        Note note;
        note.step = step;
        if (token != "x") {
            std::istringstream parts(token);
            for (std::string part; std::getline(parts, part, '+');) {
                double freq = 0;
                if (!noteFrequency(part, freq)) {
                    errors.push_back(
                        fmt::format("{}: step {} '{}' is not a note; write notes as C4, F#3 or Bb2, "
                                    "hits as x, rests as . and holds as -",
                                    where, step % n + 1, token));
                    return;
                }
                note.freqs.push_back(freq);
            }
        }
        track.notes.push_back(std::move(note));
    }
}

} // namespace

// Accepts a capital letter A to G, at most one # or b, and a single octave digit, and leaves freq
// untouched when it returns false.
bool noteFrequency(const std::string& text, double& freq) {
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') {
        return false;
    }
    int semitone = semitones[text[0] - 'A'];
    size_t i = 1;
    if (text[i] == '#') {
        ++semitone;
        ++i;
    } else if (text[i] == 'b') {
        --semitone;
        ++i;
    }
    // Exactly one character may remain. For "A#" i is already 2, so the size test fails first and
    // text[i] is not looked at.
    if (i + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) {
        return false;
    }
    const int octave = text[i] - '0';
    // Semitones count from C, and C4 is MIDI note 60. Bb2 gives 3 * 12 + 10 = 46, which is 23
    // semitones under A4 (69), about 116.5 Hz.
    const int midi = (octave + 1) * 12 + semitone;
    freq = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

Recipe parseRecipe(const std::string& name, const json& root, const std::string& where,
                   std::vector<std::string>& errors) {
    Recipe recipe;
    recipe.name = name;
    // The about key is accepted but not read, so it can hold free text.
    Fields f(root, where, errors, {"about", "sampleRate", "seed", "peak", "echo", "layers", "music"});
    f.integer("sampleRate", recipe.sampleRate, 8000, 96000);
    int seed = 1;
    f.integer("seed", seed, 0, 1 << 30);
    recipe.seed = static_cast<uint32_t>(seed);
    f.number("peak", recipe.peak, 0.05, 1.0);
    if (const json* e = f.find("echo")) {
        Fields ef(*e, f.at("echo"), errors, {"delay", "feedback", "mix"});
        ef.number("delay", recipe.echo.delay, 0.001, 2);
        // Staying below 1 makes each repeat quieter than the last and lets echoTail() work out
        // when the echo has faded.
        ef.number("feedback", recipe.echo.feedback, 0, 0.95);
        ef.number("mix", recipe.echo.mix, 0, 1);
    }
    const json* layers = f.find("layers");
    const json* music = f.find("music");
    // True when both are present and when both are absent, the two cases to refuse.
    if ((layers != nullptr) == (music != nullptr)) {
        f.fail("",
               "needs either \"layers\" (a sound effect) or \"music\" (a loop), not both and not neither");
        return recipe;
    }
    if (layers) {
        recipe.layers = parseLayers(layers, f.at("layers"), errors);
        return recipe;
    }
    recipe.isMusic = true;
    Fields mf(*music, f.at("music"), errors, {"bpm", "stepsPerBeat", "steps", "tracks"});
    mf.number("bpm", recipe.bpm, 30, 300);
    mf.integer("stepsPerBeat", recipe.stepsPerBeat, 1, 16);
    // Read before the tracks, because parsePattern lays each pattern out over this count.
    mf.integer("steps", recipe.steps, 1, 4096);
    // integer() says nothing about a missing key, and the default of 0 would make an empty loop,
    // so absence is checked here.
    if (!mf.find("steps")) {
        mf.fail("steps", "is missing; give the loop's length in grid steps");
    }
    const json* tracks = mf.find("tracks");
    if (!tracks || !tracks->is_array() || tracks->empty()) {
        mf.fail("tracks", "needs a list of at least one track");
        return recipe;
    }
    for (size_t i = 0; i < tracks->size(); ++i) {
        const std::string tw = fmt::format("{}[{}]", mf.at("tracks"), i);
        Fields tf((*tracks)[i], tw, errors, {"name", "voice", "volume", "pattern"});
        Track track;
        if (const json* n = tf.find("name"); n && n->is_string()) {
            track.name = n->get<std::string>();
        }
        tf.number("volume", track.volume, 0, 4);
        track.voice = parseLayers(tf.find("voice"), tf.at("voice"), errors);
        if (const json* p = tf.find("pattern")) {
            parsePattern(*p, recipe.steps, track, tf.at("pattern"), errors);
        } else {
            tf.fail("pattern", "is missing; give one token per step");
        }
        recipe.tracks.push_back(std::move(track));
    }
    return recipe;
}

} // namespace sfxgen
