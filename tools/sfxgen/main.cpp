// sfxgen: synthesises the game's sounds from the recipes in content/sounds/ into 16-bit WAV files.
#include "Recipe.h"
#include "Synth.h"

#include "engine/audio/Wav.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The empty name needs its own test because all_of is true for an empty range. The lambda takes
// unsigned char since isalnum is undefined for negative values, which a plain char holds for
// non-ASCII bytes on many platforms.
bool isPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// Writes next to the target and renames over it, so an interrupted run never leaves half a file.
bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system. For boom.wav it is boom.wav.partial.
    const fs::path temp = path.string() + ".partial";
    {
        // The inner scope closes the stream before the rename below; Windows may refuse to rename
        // a file that is still open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = fmt::format("{}: cannot write the file; check that the folder exists and is writable",
                                temp.string());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        // The message is built before the cleanup, because remove() overwrites ec and the reason
        // for the failed rename would be lost.
        error = fmt::format("{}: cannot replace the file ({})", path.string(), ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace

// Runs in stages: pick the files, parse them all while collecting problems in errors, stop if
// there are any, then render and write one sound at a time. Returns 2 for a missing --out, 1 for
// bad recipes or failed output and 0 on success.
int main(int argc, char** argv) {
    CLI::App app{
        "sfxgen - synthesises Steel Cover's sounds (effects and music loops) from recipes.\n"
        "Each recipe <name>.json in the recipe folder becomes <name>.wav (16-bit PCM) in the output\n"
        "folder. The output is the same, byte for byte, on every run."};
    std::string recipeDir;
    std::string outDir;
    std::vector<std::string> only;
    bool list = false;
    app.add_option("-r,--recipes", recipeDir, "Folder of the sound recipes (*.json)")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("-o,--out", outDir, "Folder the WAV files are written to (created when missing)");
    app.add_option("--only", only, "Make only the named sounds (recipe names without .json)");
    app.add_flag("--list", list, "Check every recipe and list the sounds with their lengths; write nothing");
    CLI11_PARSE(app, argc, argv);
    // The --out option is not marked as required in CLI11, because --list works without it; the
    // rule is checked here instead.
    if (!list && outDir.empty()) {
        std::fprintf(stderr,
                     "sfxgen: give the output folder with --out (or use --list to only check the recipes)\n");
        return 2;
    }

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(recipeDir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // The order of directory_iterator is unspecified, so sorting keeps messages, listing and
    // writes in the same order on every run.
    std::sort(files.begin(), files.end());

    std::vector<std::string> errors;
    std::vector<sfxgen::Recipe> recipes;
    std::set<std::string> found;
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        // Recorded before any filter, so the --only check after the loop sees each recipe file. A
        // file with a bad name then gets the rename message alone, not a "no recipe" one as well.
        found.insert(name);
        // Skipped before it is parsed, so a broken recipe that was not asked for cannot stop an
        // --only run.
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) {
            continue;
        }
        if (!isPlainName(name)) {
            errors.push_back(
                fmt::format("{}: a sound name may hold only letters, digits, '_' and '-'; rename the file",
                            file.string()));
            continue;
        }
        // Binary mode keeps line endings as they are, so the byte position in a JSON error matches
        // the file on disk.
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json root;
        try {
            root = nlohmann::json::parse(text.str());
        } catch (const nlohmann::json::parse_error& e) {
            errors.push_back(
                fmt::format("{}: not valid JSON (byte {}): {}", file.string(), e.byte, e.what()));
            continue;
        }
        // parseRecipe is handed the shared error list, and its result is stored either way. The
        // errors check below must stay ahead of render(), which would otherwise get recipes that
        // had problems.
        sfxgen::Recipe recipe = sfxgen::parseRecipe(name, root, file.string(), errors);
        recipes.push_back(std::move(recipe));
    }
    for (const std::string& name : only) {
        if (!found.contains(name)) {
            errors.push_back(fmt::format("{}: no recipe {}.json in this folder", recipeDir, name));
        }
    }
    // Only when errors is empty too does this mean an empty folder; if each file failed, the
    // messages already collected say why.
    if (recipes.empty() && errors.empty()) {
        errors.push_back(fmt::format("{}: holds no recipes (*.json)", recipeDir));
    }
    if (!errors.empty()) {
        for (const std::string& e : errors) {
            std::fprintf(stderr, "sfxgen: %s\n", e.c_str());
        }
        std::fprintf(stderr, "sfxgen: %zu problem(s); nothing was written. Fix the recipes and run again.\n",
                     errors.size());
        return 1;
    }

    if (!list) {
        std::error_code ec;
        fs::create_directories(outDir, ec);
        if (ec) {
            std::fprintf(stderr, "sfxgen: cannot create the output folder %s (%s)\n", outDir.c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    for (const sfxgen::Recipe& recipe : recipes) {
        const std::vector<int16_t> samples = sfxgen::render(recipe);
        // The samples are mono, so their count over the rate is the length: 22050 samples at 44100
        // Hz give 0.50 s. The cast keeps the fraction.
        const double seconds = static_cast<double>(samples.size()) / recipe.sampleRate;
        // Listing comes after rendering, so the length shown is that of the real samples, with
        // nothing written.
        if (list) {
            std::printf("%-18s %6.2f s  %s\n", recipe.name.c_str(), seconds,
                        recipe.isMusic ? "music loop" : "effect");
            continue;
        }
        std::string error;
        // The 1 is the channel count and must match the mono output of render(). The first failed
        // write ends the run, and sounds written before it stay in place.
        if (!writeFile(fs::path(outDir) / (recipe.name + ".wav"),
                       engine::encodeWav16(samples, recipe.sampleRate, 1), error)) {
            std::fprintf(stderr, "sfxgen: %s\n", error.c_str());
            return 1;
        }
    }
    if (!list) {
        std::printf("sfxgen: wrote %zu sound(s) to %s\n", recipes.size(), outDir.c_str());
    }
    return 0;
}
