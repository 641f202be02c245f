// Any text as a sheet of every table, through tablec's compile path: a sheet is either refused with a
// message naming the file, or compiled to a file that dumps to a sheet compiling to the same bytes.
#include "FuzzCheck.h"

#include "game/tables/TableCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::CsvSheet sheet;
    try {
        sheet = game::parseCsv(text, "fuzz.csv");
    } catch (const game::TableSheetError& e) {
        FUZZ_CHECK(std::string_view(e.what()).starts_with("fuzz.csv: "), "an unnamed refusal: {}", e.what());
        return 0;
    }
    for (const game::TableCodec& codec : game::tableCodecs()) {
        game::TableCompileResult first;
        try {
            first = codec.compile(sheet, "fuzz.csv");
        } catch (const game::TableSheetError& e) {
            FUZZ_CHECK(std::string_view(e.what()).starts_with("fuzz.csv: "), "{}: an unnamed refusal: {}",
                       codec.name, e.what());
            continue;
        }
        const game::TableDump dump = codec.dump(first.bytes);
        FUZZ_CHECK(!dump.stop, "{}: a compiled sheet does not read back: {}", codec.name, dump.stop->message);
        FUZZ_CHECK(dump.trailingBytes == 0, "{}: {} bytes after the rows", codec.name, dump.trailingBytes);
        game::TableCompileResult second;
        try {
            second = codec.compile(game::parseCsv(dump.csv, "dump.csv"), "dump.csv");
        } catch (const game::TableSheetError& e) {
            FUZZ_CHECK(false, "{}: the dump of a compiled sheet is refused: {}\n{}", codec.name, e.what(),
                       dump.csv);
        }
        FUZZ_CHECK(second.bytes == first.bytes, "{}: compile -> dump -> compile changed the file\n{}",
                   codec.name, dump.csv);
    }
    return 0;
}
