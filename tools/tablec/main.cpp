// tablec: turns the designers' sheets (CSV) into the game's binary table files, and back.
#include "engine/resources/Resources.h"
#include "game/tables/TableCodec.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Picks the codec by the file name without folder or extension, so Robot_role.csv and
// Robot_role.bytes lead to the same table. Returns null after printing the reason, so callers just
// return 1.
const game::TableCodec* codecFor(const fs::path& file) {
    const std::string table = file.stem().string();
    const game::TableCodec* codec = game::findTableCodec(table);
    if (!codec) {
        std::vector<std::string_view> known;
        for (const auto& c : game::tableCodecs()) {
            known.push_back(c.name);
        }
        std::cerr << fmt::format("{}: '{}' is not a table of the game; name the file after its table ({})\n",
                                 file.string(), table, fmt::join(known, ", "));
    }
    return codec;
}

// Writes next to the target and renames, so a failed write never leaves half a table behind.
bool writeAtomically(const fs::path& target, const std::vector<uint8_t>& bytes) {
    // Kept beside the target so that the rename does not cross file systems.
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The flush pushes buffered bytes out before the test, so a full disk shows up here and
        // not unnoticed in the destructor. An earlier failed write also leaves the stream in a
        // failed state and is caught by the same test.
        if (!out.flush()) {
            std::cerr << fmt::format(
                "{}: cannot write the table file; check the folder exists and is writable\n", temp.string());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        // Printed before remove() reuses ec, which would replace the reason for the failed rename.
        std::cerr << fmt::format("{}: cannot replace the table file: {}\n", target.string(), ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// Works in two passes: compile each sheet into memory, then write the results. Returns the exit
// code for main, 0 or 1, with the reason already printed.
int compileSheets(const std::vector<std::string>& sheets, const fs::path& outDir, bool quiet) {
    std::error_code ec;
    // An existing folder is not an error here. A bad output path ends the run before the first
    // sheet is read.
    fs::create_directories(outDir, ec);
    if (ec) {
        std::cerr << fmt::format("{}: cannot create the output folder: {}\n", outDir.string(), ec.message());
        return 1;
    }
    // Every sheet is compiled before any file is written: one broken sheet writes nothing.
    std::vector<std::pair<fs::path, std::vector<uint8_t>>> outputs;
    for (const std::string& sheetName : sheets) {
        const fs::path sheet(sheetName);
        const game::TableCodec* codec = codecFor(sheet);
        if (!codec) {
            return 1;
        }
        const auto text = engine::readFileText(sheet);
        if (!text) {
            std::cerr << fmt::format("{}: cannot read the sheet; check the path\n", sheet.string());
            return 1;
        }
        try {
            const std::string fileName = sheet.filename().string();
            // Parsing and compiling share one try block, so a TableSheetError from either ends the
            // run before the write pass.
            game::TableCompileResult result = codec->compile(game::parseCsv(*text, fileName), fileName);
            // Warnings do not stop the table from being written, and they appear even with
            // --quiet.
            for (const std::string& warning : result.warnings) {
                std::cerr << "warning: " << warning << '\n';
            }
            // The table's name gives the output name, whatever folder the sheet came from:
            // sheets/Robot_role.csv becomes Robot_role.bytes in outDir.
            outputs.emplace_back(outDir / (std::string(codec->name) + ".bytes"), std::move(result.bytes));
        } catch (const game::TableSheetError& e) {
            std::cerr << "error: " << e.what() << "; nothing was written\n";
            return 1;
        }
    }
    // A failure here ends the run at that file; tables already replaced stay replaced, and later
    // ones are not touched.
    for (const auto& [target, bytes] : outputs) {
        if (!writeAtomically(target, bytes)) {
            return 1;
        }
        if (!quiet) {
            std::cout << fmt::format("{} ({} bytes)\n", target.string(), bytes.size());
        }
    }
    return 0;
}

// Sends only the CSV to standard output and each message to standard error, so the output can be
// redirected into a sheet.
int dumpFile(const fs::path& file) {
    const game::TableCodec* codec = codecFor(file);
    if (!codec) {
        return 1;
    }
    const auto text = engine::readFileText(file);
    if (!text) {
        std::cerr << fmt::format("{}: cannot read the table file; check the path\n", file.string());
        return 1;
    }
    // Copies char by char into unsigned bytes; where char is signed, -1 becomes 255, so the bit
    // pattern is kept.
    const std::vector<uint8_t> bytes(text->begin(), text->end());
    const game::TableDump dump = codec->dump(bytes);
    // Printed before the stop check, so the complete rows of a damaged table still come out. The
    // flush puts them ahead of the message below when both go to one terminal.
    std::cout << dump.csv << std::flush;
    if (dump.stop) {
        std::cerr << fmt::format("{}: reading stopped at {}; printed the {} complete rows before it\n",
                                 file.string(), dump.stop->message, dump.stop->rowsRead);
        return 1;
    }
    // Leftover bytes only warn: the rows themselves were read, so the exit code stays 0.
    if (dump.trailingBytes > 0) {
        std::cerr << fmt::format("warning: {}: {} bytes after the last row are not part of any row\n",
                                 file.string(), dump.trailingBytes);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "tablec: compiles the game's table sheets (CSV, header row = column names) into binary table "
        "files, and dumps a table file back as CSV."};
    // Exactly one subcommand must be given, which is why main can treat "not compile" as dump at
    // the end.
    app.require_subcommand(1);

    // The app owns the subcommand, so this pointer holds as long as app lives.
    auto* compile =
        app.add_subcommand("compile", "Compile sheets named <Table>.csv into <out-dir>/<Table>.bytes");
    std::vector<std::string> sheets;
    std::string outDir;
    bool quiet = false;
    compile->add_option("sheets", sheets, "The sheets, each named after its table")->required();
    compile->add_option("-o,--out-dir", outDir, "Folder for the table files")->required();
    compile->add_flag("-q,--quiet", quiet, "Print nothing when all is well");

    auto* dump =
        app.add_subcommand("dump", "Print a table file as CSV; the table is named by the file's name");
    std::string file;
    dump->add_option("file", file, "The table file, e.g. Robot_role.bytes")->required();

    // Fills the variables bound above by reference, and returns from main itself on bad arguments
    // or --help.
    CLI11_PARSE(app, argc, argv);
    // A subcommand converts to true when it was given on the command line; this tests that, not
    // the pointer.
    if (*compile) {
        return compileSheets(sheets, outDir, quiet);
    }
    return dumpFile(file);
}
