/*
 * Turns the text of the group sheet into a map from layout number to groups. ParseGroupPlan walks
 * the text line by line, splits a line into four cells, checks the header once, then turns the
 * cells of later lines into numbers and appends them to their layout. The first fault ends the
 * parse with a message in error, so a caller gets the full plan or nothing.
 */
#include "game/level/GroupPlan.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

namespace game {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    // The back also drops a carriage return, so sheets with Windows line ends parse the same.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace

std::optional<GroupPlan> ParseGroupPlan(std::string_view text, std::string& error) {
    static constexpr std::array<std::string_view, 4> kColumns{"layout", "group", "robots", "shields"};
    GroupPlan plan;
    int lineNo = 0;
    bool header = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // The last line may lack a newline; text then becomes empty and the loop ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank lines count too, so the number in a message matches the sheet.
        ++lineNo;
        if (line.empty()) {
            continue;
        }
        std::array<std::string_view, 4> cells;
        size_t count = 0;
        while (true) {
            const size_t comma = line.find(',');
            // Cells past the fourth are counted but not stored, so the message gives the real
            // number: 1,2,3,0,5 reports 5 cells.
            if (count < cells.size()) {
                cells[count] = trim(line.substr(0, comma));
            }
            ++count;
            if (comma == std::string_view::npos) {
                break;
            }
            line.remove_prefix(comma + 1);
        }
        if (count != cells.size()) {
            error =
                fmt::format("line {}: {} cells where the four columns layout,group,robots,shields are needed",
                            lineNo, count);
            return std::nullopt;
        }
        if (header) {
            header = false;
            if (cells != kColumns) {
                error = fmt::format("line {}: the header must read layout,group,robots,shields", lineNo);
                return std::nullopt;
            }
            continue;
        }
        std::array<int, 4> v{};
        for (size_t i = 0; i < cells.size(); ++i) {
            auto [ptr, ec] = std::from_chars(cells[i].data(), cells[i].data() + cells[i].size(), v[i]);
            // from_chars stops at the first character it cannot use, so the end is compared too:
            // 12x reads as 12 but leaves the x and is refused, as is a number too big for int.
            if (ec != std::errc() || ptr != cells[i].data() + cells[i].size() || cells[i].empty()) {
                error = fmt::format("line {}, column {}: \"{}\" is not a whole number", lineNo, kColumns[i],
                                    cells[i]);
                return std::nullopt;
            }
        }
        const auto [layout, group, robots, shields] = v;
        if (layout < 1) {
            error =
                fmt::format("line {}, column layout: layouts are numbered from 1, not {}", lineNo, layout);
            return std::nullopt;
        }
        // A new layout starts as an empty list, so its first group must be 1. With two groups
        // stored only 3 is accepted, which refuses gaps and repeats; lines of different layouts
        // may be mixed.
        auto& groups = plan[layout];
        if (group != static_cast<int>(groups.size()) + 1) {
            error = fmt::format("line {}, column group: layout {} lists group {} where group {} comes next",
                                lineNo, layout, group, groups.size() + 1);
            return std::nullopt;
        }
        if (robots < 1 || shields < 0 || shields > robots) {
            error =
                fmt::format("line {}: a group needs 1 or more robots and from 0 to that many shield bearers "
                            "(robots {}, shields {})",
                            lineNo, robots, shields);
            return std::nullopt;
        }
        groups.push_back({robots, shields});
    }
    // Still set when the text held nothing but blank lines. A header without groups passes and
    // gives an empty plan.
    if (header) {
        error =
            "the group plan is empty; it needs the header layout,group,robots,shields and one line per group";
        return std::nullopt;
    }
    return plan;
}

} // namespace game
