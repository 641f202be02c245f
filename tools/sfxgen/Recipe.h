#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace sfxgen {

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

// Gate-driven amplitude: rises over attack, falls over decay to the sustain level, holds it until
// the gate closes, then fades out over release.
struct Envelope {
    double attack = 0.002;
    double decay = 0.1;
    double sustain = 0.0;
    double release = 0.02;
};

// One sound layer: an oscillator (or noise) with its pitch sweep, envelope, filter and drive.
struct Layer {
    Wave wave = Wave::Sine;
    double start = 0;    // seconds after the sound (or the note) begins
    double length = 0.1; // gate length in seconds; notes use their own length
    double volume = 1;
    double freq = 440;   // Hz; for noise, the sample-and-hold rate (0 = white)
    double freqEnd = -1; // sweep target over the gate, -1 = no sweep
    bool expSweep = true;
    double duty = 0.5;
    double vibratoRate = 0, vibratoDepth = 0; // Hz, semitones
    double fmRatio = 0, fmIndex = 0, fmIndexEnd = -1;
    Envelope env;
    FilterType filter = FilterType::None;
    double cutoff = 1000, cutoffEnd = -1, q = 0.707;
    double drive = 0;
    double gate = 0.9; // for notes: share of the note's length the gate stays open
};

// A note (or a hit, for drum tracks) placed on the step grid.
struct Note {
    int step = 0;
    int steps = 1;
    std::vector<double> freqs; // empty = a hit at the voice's own pitch
};

struct Track {
    std::string name;
    std::vector<Layer> voice;
    double volume = 1;
    std::vector<Note> notes;
};

struct Echo {
    double delay = 0, feedback = 0, mix = 0;
};

struct Recipe {
    std::string name;
    int sampleRate = 44100;
    uint32_t seed = 1;
    double peak = 0.89; // the loudest sample after normalising, of full scale
    Echo echo;
    std::vector<Layer> layers;
    // Music: a loop of `steps` grid steps at `bpm`; the sound's length is exactly the loop's.
    bool isMusic = false;
    double bpm = 120;
    int stepsPerBeat = 4;
    int steps = 0;
    std::vector<Track> tracks;
};

// Reads a recipe; every problem is added to `errors` as "<where>: <what>; <what to do>", and the
// recipe is only usable when no error was added.
Recipe parseRecipe(const std::string& name, const nlohmann::json& root, const std::string& where,
                   std::vector<std::string>& errors);

// "A4" → 440 Hz; "C#3", "Eb2". False for anything else.
bool noteFrequency(const std::string& text, double& freq);

} // namespace sfxgen
