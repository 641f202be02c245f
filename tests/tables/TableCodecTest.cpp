/*
 * Checks the conversion between CSV sheets and the game's binary tables, first through the library
 * and then through the tablec program. The library tests compile small sheets in memory, load or
 * dump the bytes, and compare the result with the text they began with; broken sheets are judged
 * by the message of the TableSheetError they raise. The tool tests write sheets into a temporary
 * folder, run the program through the shell, and look at its exit status, its output and the files
 * it leaves.
 */
#include "TableFixture.h"
#include "support/CrossEmulator.h"

#include "game/tables/LocalModelManager.h"
#include "game/tables/TableCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace game;
using tables_test::Bytes;
using tables_test::TableRoot;

namespace {

// Gathers the cells that are hard to carry through CSV: a comma, doubled quotes and a line break
// inside quotes, multi-byte UTF-8, a negative number and fractions. It is written just as the dump
// writes it, quoted only where needed, because the tests compare the whole text.
const std::string kRoleSheet =
    "id,name,mesh,material,bulletid,notes,hp,fangyuli,baojilv,atk,speed,action,gunid,type\n"
    "1,\"Scout, light\",a_01,grey,1,Robot1,120,0,0,5,3.5,1,1,0\n"
    "2,\"The \"\"Boss\"\"\",boss,red,2,robot_16,2400,40,0,20,2.25,2,3,1\n"
    "3,\"two\nlines\",b_02,\xE8\x93\x9D,3,robot_2,-5,0,0,0,0.1,1,1,0\n";

// The name has to be that of a known table, since the result is dereferenced.
const TableCodec& codec(std::string_view table) {
    const TableCodec* c = findTableCodec(table);
    EXPECT_NE(c, nullptr) << table;
    return *c;
}

// The file name goes to both the parser and the compiler, so an error from either step can say
// which sheet it means.
Bytes compileSheet(std::string_view table, const std::string& text) {
    const std::string file = std::string(table) + ".csv";
    return codec(table).compile(parseCsv(text, file), file).bytes;
}

// Parsing and compiling both run inside the try, so errors of either kind are returned. A sheet
// that compiles gives a text that matches none of the expected mentions, and an exception of
// another type escapes and fails the test.
std::string sheetError(std::string_view table, const std::string& text) {
    try {
        compileSheet(table, text);
    } catch (const TableSheetError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(TableCodec, ASheetCompilesToRowsTheGameReadsAndDumpsBackUnchanged) {
    const Bytes bytes = compileSheet("Robot_role", kRoleSheet);
    TableRoot root;
    root.write("Robot_role", bytes);
    LocalModelManager tables(root.resources);
    const auto& roles = tables.GetRobot_roleModelInstance();
    ASSERT_EQ(roles.GetAllElements().size(), 3u);
    const Robot_role* boss = roles.GetElementById(2);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->name, "The \"Boss\"");
    EXPECT_EQ(boss->notes, "robot_16");
    EXPECT_EQ(boss->hp, 2400);
    // 2.25 is exact in binary, so plain equality holds. The 0.1 in row 3 is not, and the dump must
    // still print it as 0.1.
    EXPECT_EQ(boss->speed, 2.25f);
    EXPECT_EQ(boss->type, 1);
    EXPECT_EQ(roles.GetElementById(3)->name, "two\nlines");
    EXPECT_EQ(roles.GetElementById(3)->material, "\xE8\x93\x9D");
    EXPECT_EQ(roles.GetElementById(3)->hp, -5);

    const TableDump dump = codec("Robot_role").dump(bytes);
    EXPECT_FALSE(dump.stop.has_value());
    EXPECT_EQ(dump.trailingBytes, 0u);
    EXPECT_EQ(dump.csv, kRoleSheet);
}

TEST(TableCodec, TheSheetMayOrderColumnsFreelyAndUseCrlf) {
    const Bytes inOrder =
        compileSheet("PlayerGuns_gun_coin", "id,notes,coin,min_level\n1,a,500,0\n2,b,900,5\n");
    // The same two rows with a byte order mark, CRLF endings, a blank line, spaces around 900 and
    // another column order; none of this may reach the bytes.
    const Bytes shuffled = compileSheet(
        "PlayerGuns_gun_coin", "\xEF\xBB\xBFmin_level,coin,id,notes\r\n0,500,1,a\r\n\r\n5, 900 ,2,b\r\n");
    EXPECT_EQ(inOrder, shuffled);
}

TEST(TableCodec, ABadCellNamesFileRowColumnAndValue) {
    struct Case {
        std::string sheet;
        std::vector<std::string> mentions;
    };
    const std::string head = "id,notes,coin,min_level\n";
    const std::vector<Case> cases = {
        {head + "1,a,500,0\n2,b,lots,5\n",
         {"PlayerGuns_gun_coin.csv", "row 2", "line 3", "'coin'", "'lots'"}},
        {head + "1,a,,0\n", {"row 1", "'coin'", "''", "whole number"}},
        {head + "1,a,2.5,0\n", {"'coin'", "'2.5'"}},
        {head + "1,a,99999999999,0\n", {"'coin'", "out of range"}},
        {"id,notes,coin\n1,a,500\n", {"'min_level'", "missing"}},
        {"id,notes,coin,min_level,cost\n1,a,5,0,7\n", {"'cost'", "not a column"}},
        {"id,notes,coin,coin,min_level\n", {"'coin'", "twice"}},
        {head + "1,a,500\n", {"row 1", "3 cells", "4 columns"}},
        {head + "1,\"open,500,0\n", {"line 2", "never closed"}},
        {head + "1,a\"b,500,0\n", {"line 2", "quote"}},
        {head + "1,\xFF,500,0\n", {"'notes'", "UTF-8"}},
        {"", {"empty"}},
    };
    for (const Case& c : cases) {
        const std::string message = sheetError("PlayerGuns_gun_coin", c.sheet);
        for (const std::string& m : c.mentions) {
            EXPECT_NE(message.find(m), std::string::npos) << "'" << m << "' not in: " << message;
        }
    }
    EXPECT_NE(sheetError("Bullet_style", "id,notes,bullet_style,bullet_speed,power,power_enemy,destoryTime\n"
                                         "1,a,1,fast,10,10,2\n")
                  .find("'fast'"),
              std::string::npos);
}

TEST(TableCodec, ATruncatedFileDumpsTheRowsReadAndWhereItStopped) {
    const Bytes bytes =
        compileSheet("PlayerGuns_gun_coin", "id,notes,coin,min_level\n1,a,500,0\n2,b,900,5\n");
    // Losing three bytes cuts into min_level, the last field of row 2. Row 1 is still whole and is
    // dumped; the broken row is left out altogether.
    const Bytes cut(bytes.begin(), bytes.end() - 3);
    const TableDump dump = codec("PlayerGuns_gun_coin").dump(cut);
    EXPECT_EQ(dump.csv, "id,notes,coin,min_level\n1,a,500,0\n");
    ASSERT_TRUE(dump.stop.has_value());
    EXPECT_EQ(dump.stop->rowsRead, 1);
    EXPECT_NE(dump.stop->message.find("row 2 of 2"), std::string::npos) << dump.stop->message;
    EXPECT_NE(dump.stop->message.find("min_level"), std::string::npos) << dump.stop->message;
}

// The tool itself, as the build runs it.
class Tablec : public ::testing::Test {
protected:
    // The program may need several words to start, as under an emulator, so each is quoted by
    // itself; args go in as they are, and callers quote their own paths. The status is what
    // std::system returns, so compare it only with zero. Each run overwrites both output files, so
    // errors() speaks of the latest run.
    int run(const std::string& args, std::string* out = nullptr) {
        const auto outFile = dir.path() / "stdout.txt";
        std::string command;
        for (const std::string& word :
             testing_support::programCommand(std::string(SC_BUILD_DIR) + "/tablec")) {
            command += "\"" + word + "\" ";
        }
        command += args + " >\"" + outFile.string() + "\" 2>\"" + (dir.path() / "stderr.txt").string() + "\"";
        const int status = std::system(command.c_str());
        if (out) {
            *out = read(outFile);
        }
        return status;
    }
    std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string errors() { return read(dir.path() / "stderr.txt"); }
    std::filesystem::path sheet(const std::string& name, const std::string& text) {
        const auto p = dir.path() / name;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the tool starts. A second call with the same name replaces the first sheet.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    testing_support::TempDir dir;
};

TEST_F(Tablec, CompilesAndDumpsBackTheSheet) {
    const auto csv = sheet("Robot_role.csv", kRoleSheet);
    const auto out = dir.path() / "out";
    ASSERT_EQ(run("compile \"" + csv.string() + "\" --out-dir \"" + out.string() + "\" --quiet"), 0)
        << errors();
    std::string dumped;
    ASSERT_EQ(run("dump \"" + (out / "Robot_role.bytes").string() + "\"", &dumped), 0) << errors();
    EXPECT_EQ(dumped, kRoleSheet);
}

TEST_F(Tablec, ABrokenSheetWritesNothingAndKeepsTheOldTable) {
    const auto out = dir.path() / "out";
    const auto good = sheet("PlayerGuns_gun_coin.csv", "id,notes,coin,min_level\n1,a,500,0\n");
    ASSERT_EQ(run("compile \"" + good.string() + "\" -o \"" + out.string() + "\" -q"), 0) << errors();
    const std::string before = read(out / "PlayerGuns_gun_coin.bytes");
    // Overwrites the good sheet under the same name, while the table compiled from it stays in
    // out.
    const auto bad = sheet("PlayerGuns_gun_coin.csv", "id,notes,coin,min_level\n1,a,500,0\n2,b,x9,0\n");
    const auto other = sheet("Product_Prop.csv", "id,note,type,key,default_num\n1,coins,1,coin,0\n");
    // The good sheet is named first, so the tool has to hold its result back until the later one
    // has compiled too.
    EXPECT_NE(run("compile \"" + other.string() + "\" \"" + bad.string() + "\" -o \"" + out.string() + "\""),
              0);
    EXPECT_NE(errors().find("row 2 (line 3), column 'coin': value 'x9'"), std::string::npos) << errors();
    EXPECT_EQ(read(out / "PlayerGuns_gun_coin.bytes"), before);
    EXPECT_FALSE(std::filesystem::exists(out / "Product_Prop.bytes")) << "a good sheet in a broken run waits";
}

TEST_F(Tablec, ADumpOfATruncatedFilePrintsTheRowsAndFails) {
    const auto out = dir.path() / "out";
    const auto good = sheet("PlayerGuns_gun_coin.csv", "id,notes,coin,min_level\n1,a,500,0\n2,b,900,5\n");
    ASSERT_EQ(run("compile \"" + good.string() + "\" -o \"" + out.string() + "\" -q"), 0) << errors();
    // The bytes are copied out first, because opening the file for writing empties it.
    const std::string bytes = read(out / "PlayerGuns_gun_coin.bytes");
    std::ofstream(out / "PlayerGuns_gun_coin.bytes", std::ios::binary) << bytes.substr(0, bytes.size() - 2);
    std::string dumped;
    EXPECT_NE(run("dump \"" + (out / "PlayerGuns_gun_coin.bytes").string() + "\"", &dumped), 0);
    EXPECT_EQ(dumped, "id,notes,coin,min_level\n1,a,500,0\n");
    EXPECT_NE(errors().find("reading stopped at row 2 of 2"), std::string::npos) << errors();
    // This file is not created, so the refusal rests on the name, which matches no table.
    EXPECT_NE(run("dump \"" + (dir.path() / "Nonsense.bytes").string() + "\""), 0);
    EXPECT_NE(errors().find("not a table of the game"), std::string::npos) << errors();
}

} // namespace
