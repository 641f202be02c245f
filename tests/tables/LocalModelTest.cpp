/*
 * Checks how whole table files become lookups by id and lists in file order. Each test writes a
 * Bullet_effect file into a root of its own, requests the table through a LocalModelManager and
 * looks at the rows, and in some cases at the log. A file that breaks off or holds a bad length is
 * not an outright failure: the rows before the bad spot stay usable.
 */
#include "TableFixture.h"

#include "game/frame/Singleton.h"
#include "game/tables/LocalModelManager.h"
#include "game/tables/TableCodec.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace game;
using tables_test::Bytes;
using tables_test::TableRoot;

namespace {

struct EffectRow {
    int id;
    std::string name;
};

// A Bullet_effect file announcing `count` rows and holding `rows`.
Bytes effectTable(int count, const std::vector<EffectRow>& rows) {
    // The count is written as given and not taken from `rows`, so a test can announce more rows
    // than the file holds.
    Bytes out;
    TableWriter w(out);
    w.writeInt(count);
    for (const auto& r : rows) {
        w.writeShort(0);
        w.writeInt(r.id);
        w.writeString("note");
        w.writeString(r.name);
        w.writeString("Fire");
        w.writeString("Hit");
    }
    return out;
}

TEST(LocalModel, ReadsRowsInFileOrderAndFindsThemById) {
    TableRoot root;
    // The second name is a single character of three UTF-8 bytes, which must come back unchanged.
    root.write("Bullet_effect", effectTable(2, {{4, "BulletA"}, {9, "\xE6\x9C\xBA"}}));
    LocalModelManager tables(root.resources);
    Bullet_effectModel& model = tables.GetBullet_effectModelInstance();
    EXPECT_EQ(&model, &tables.GetBullet_effectModelInstance()) << "one table object for every request";
    ASSERT_EQ(model.GetAllElements().size(), 2u);
    const Bullet_effect* row = model.GetElementById(9);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->bulletName, "\xE6\x9C\xBA");
    EXPECT_EQ(row->bulletFire, "Fire");
    EXPECT_EQ(row->bulletEffect, "Hit");
    EXPECT_EQ(row->GetFilename(), "Bullet_effect");
    EXPECT_EQ(model.GetAllElements()[0].id, 4);
    // An unknown id gives null, not an empty row, so callers have to check.
    EXPECT_EQ(model.GetElementById(5), nullptr);
}

TEST(LocalModel, EmptyAndMissingFilesGiveEmptyTablesQuietly) {
    TableRoot root;
    root.write("Bullet_effect", effectTable(0, {}));
    // The capture starts before the tables are requested, so that anything logged while loading is
    // seen.
    engine::LogCapture log;
    LocalModelManager tables(root.resources);
    EXPECT_TRUE(tables.GetBullet_effectModelInstance().GetAllElements().empty());
    EXPECT_TRUE(tables.GetRobot_roleModelInstance().GetAllElements().empty()) << "no Robot_role file";
    EXPECT_EQ(tables.GetRobot_roleModelInstance().GetElementById(1), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST(LocalModel, ATruncatedFileKeepsTheCompleteRowsAndLogsOnce) {
    // The count says 3; the file holds 2 complete rows, then a few bytes of a third.
    Bytes bytes = effectTable(3, {{1, "A"}, {2, "B"}, {3, "C"}});
    // This also announces 3 rows, so its bytes equal the start of the full file and its size is
    // where the third row begins. With 4 bytes of count and 26 per row that is 56. The first cut
    // falls exactly between rows; the second, at 61, leaves the prefix and three of the four id
    // bytes.
    const Bytes two = effectTable(3, {{1, "A"}, {2, "B"}});
    for (size_t cut : {two.size(), two.size() + 5}) {
        TableRoot root;
        root.write("Bullet_effect", Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        engine::LogCapture log;
        LocalModelManager tables(root.resources);
        const auto& rows = tables.GetBullet_effectModelInstance().GetAllElements();
        ASSERT_EQ(rows.size(), 2u) << cut;
        EXPECT_EQ(rows[1].bulletName, "B");
        EXPECT_EQ(tables.GetBullet_effectModelInstance().GetElementById(3), nullptr);
        // The table has been requested twice by now, yet the cut is logged a single time.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Debug);
        EXPECT_NE(log.lines()[0].text.find("Bullet_effect"), std::string::npos);
        // Rows are counted from 1 in the message, and the total is the announced count, not the
        // number read.
        EXPECT_NE(log.lines()[0].text.find("row 3 of 3"), std::string::npos) << log.lines()[0].text;
    }
}

TEST(LocalModel, AStringLengthBelowTwoEndsTheTable) {
    Bytes bytes = effectTable(2, {{1, "A"}});
    // The writer appends to the bytes already there, so this begins the second announced row right
    // after the complete one.
    TableWriter w(bytes);
    w.writeShort(0);
    w.writeInt(2);
    w.writeShort(1); // a length that does not even count itself
    TableRoot root;
    root.write("Bullet_effect", bytes);
    engine::LogCapture log;
    LocalModelManager tables(root.resources);
    EXPECT_EQ(tables.GetBullet_effectModelInstance().GetAllElements().size(), 1u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "below 2"));
}

TEST(LocalModel, OfTwoRowsWithOneIdTheLaterIsFoundAndBothAreListed) {
    TableRoot root;
    root.write("Bullet_effect", effectTable(3, {{7, "first"}, {8, "other"}, {7, "second"}}));
    LocalModelManager tables(root.resources);
    const auto& model = tables.GetBullet_effectModelInstance();
    // The lookup holds one row per id while the list keeps every row, so here three rows are
    // listed under two ids.
    EXPECT_EQ(model.GetElementById(7)->bulletName, "second");
    ASSERT_EQ(model.GetAllElements().size(), 3u);
    EXPECT_EQ(model.GetAllElements()[0].bulletName, "first");
    EXPECT_EQ(model.GetAllElements()[2].bulletName, "second");
}

TEST(LocalModel, TheSingletonLoadsFromTheCurrentRuntimesResources) {
    TableRoot root;
    root.write("Bullet_effect", effectTable(1, {{3, "FromRuntime"}}));
    engine::RuntimeOptions options;
    options.roots = {root.dir.path()};
    engine::Runtime rt(options);
    // Drops any instance an earlier test in this process may have left, which would still hold
    // tables from other resources. The next request then builds a new one while `rt` is the
    // current runtime.
    Singleton<LocalModelManager>::Release();
    const Bullet_effect* row =
        Singleton<LocalModelManager>::GetSingleton().GetBullet_effectModelInstance().GetElementById(3);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->bulletName, "FromRuntime");
    // Released while `rt` still stands, so the singleton neither outlives the runtime it loaded
    // from nor carries this table into the next test.
    Singleton<LocalModelManager>::Release();
}

} // namespace
