// Any bytes as the file of every table: reading keeps the complete rows and stops cleanly at the first
// broken one, and a file read to its end turns into a sheet that compiles to a file reading back as the
// same sheet.
#include "FuzzCheck.h"

#include "game/tables/TableCodec.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    for (const game::TableCodec& codec : game::tableCodecs()) {
        const game::TableDump dump = codec.dump(bytes);
        if (dump.stop) {
            FUZZ_CHECK(dump.stop->rowsRead >= 0 &&
                           (dump.stop->rowsRead < dump.stop->rowsExpected || dump.stop->rowsExpected == 0),
                       "{}: kept {} rows of {}", codec.name, dump.stop->rowsRead, dump.stop->rowsExpected);
            FUZZ_CHECK(!dump.stop->message.empty(), "{}: a stop without a reason", codec.name);
            continue;
        }
        FUZZ_CHECK(dump.trailingBytes <= size, "{}: {} trailing bytes of {}", codec.name, dump.trailingBytes,
                   size);
        game::TableCompileResult again;
        try {
            again = codec.compile(game::parseCsv(dump.csv, "dump.csv"), "dump.csv");
        } catch (const game::TableSheetError& e) {
            // A file may hold what a sheet may not: a float that is not a finite number, or a string
            // whose broken bytes grew past the longest string once replaced by U+FFFD.
            const std::string why = e.what();
            FUZZ_CHECK(why.find("finite decimal number") != std::string::npos ||
                           why.find("a table string holds at most") != std::string::npos,
                       "{}: the dump of a readable file does not compile: {}", codec.name, why);
            continue;
        }
        const game::TableDump redump = codec.dump(again.bytes);
        FUZZ_CHECK(!redump.stop, "{}: a compiled dump does not read back: {}", codec.name,
                   redump.stop->message);
        FUZZ_CHECK(redump.trailingBytes == 0, "{}: a compiled dump has {} trailing bytes", codec.name,
                   redump.trailingBytes);
        FUZZ_CHECK(redump.csv == dump.csv, "{}: dump -> compile -> dump changed the sheet\n{}\n---\n{}",
                   codec.name, dump.csv, redump.csv);
    }
    return 0;
}
