/*
 * Checks what happens to colour markup in log text: a table of inputs is rendered twice, without
 * and with terminal colours, and one logged warning is followed to the capture and to the log
 * file, which receive different forms of it.
 */
#include "support/TempDir.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

namespace {

// The game's texts carry colour markup; a terminal shows it as colours, anywhere else it goes.
TEST(LogMarkup, ColourMarkupBecomesTerminalColoursOrGoes) {
    // Read as hex pairs, #FF6800 gives 255;104;0 in the escape sequence; in the eight-digit form
    // the last pair, FF, leaves no trace there.
    const struct {
        const char* in;
        const char* plain;
        const char* coloured;
    } cases[] = {
        {"<color=#FF6800>TableName====x</color>", "TableName====x",
         "\x1b[38;2;255;104;0mTableName====x\x1b[0m"},
        {"a <color=#30A46CFF>b</color> c", "a b c", "a \x1b[38;2;48;164;108mb\x1b[0m c"},
        {"no markup", "no markup", "no markup"},
        {"<color=#FF68>bad</color>", "<color=#FF68>bad</color>",
         "<color=#FF68>bad</color>"}, // not a colour: kept
        {"<color=#123456>left open", "left open", "\x1b[38;2;18;52;86mleft open\x1b[0m"},
        {"</color> stray", "</color> stray", "</color> stray"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::renderLogMarkup(c.in, false), c.plain) << c.in;
        EXPECT_EQ(engine::renderLogMarkup(c.in, true), c.coloured) << c.in;
    }
}

TEST(LogMarkup, TheLogFileHoldsPlainTextAndCapturesTheLineAsWritten) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "game.log";
    ASSERT_TRUE(engine::Log::setFile(file));
    {
        engine::LogCapture capture;
        engine::logWarning("<color=#FF6800>orange</color> news");
        EXPECT_TRUE(capture.contains("<color=#FF6800>orange</color> news"));
    }
    // An empty path takes the place of game.log before the text is read back and before `dir` goes
    // out of scope.
    engine::Log::setFile({});
    EXPECT_EQ(*engine::readFileText(file), "[warning] orange news\n");
}

} // namespace
