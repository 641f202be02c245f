/*
 * Splits the text of a robot designer row into groups and ids, and computes a gun's attack. Both
 * robot functions rest on forEachPart(), one building lists of ids and the other only counting.
 * Nothing is kept between calls.
 */
#include "game/tables/TableRules.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <charconv>

namespace game {

namespace {

// Calls f once more than there are separators, so "1|" gives "1" and "", and empty text gives one
// empty part.
template <typename F> void forEachPart(std::string_view text, char sep, F&& f) {
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(sep, start);
        f(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return;
        }
        start = end + 1;
    }
}

} // namespace

std::vector<std::vector<int>> parseRobotGroups(const Level_RobotDesigner& row, std::string* fault) {
    std::vector<std::vector<int>> groups;
    forEachPart(row.index, '|', [&](std::string_view group) {
        // The new group is already in the list, so groups.size() is its number counted from 1 in
        // the message below.
        auto& ids = groups.emplace_back();
        if (group.empty()) {
            return; // a group without robots: its users decide what that means
        }
        forEachPart(group, ',', [&](std::string_view token) {
            int id = 0;
            const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), id);
            // from_chars stops at the first character that does not fit: "3x" yields 3 but leaves
            // `end` at the x, so it is rejected.
            if (token.empty() || ec != std::errc{} || end != token.data() + token.size()) {
                const std::string why = fmt::format(
                    "Level_RobotDesigner row {}: group {} names robot '{}', which is not a role id; "
                    "that robot is left out. Fix the row's index in Level_RobotDesigner.csv.",
                    row.id, groups.size(), token);
                if (!fault) {
                    engine::logError("{}", why);
                } else if (fault->empty()) {
                    *fault = why;
                }
                return;
            }
            ids.push_back(id);
        });
    });
    return groups;
}

int groupRobotCount(const Level_RobotDesigner& row, int group) {
    int index = 1;
    int count = 0;
    forEachPart(row.index, '|', [&](std::string_view part) {
        // The empty test matters because forEachPart() would count an empty part as one robot.
        if (index++ == group && !part.empty()) {
            forEachPart(part, ',', [&](std::string_view) { ++count; });
        }
    });
    return count;
}

int gunAttack(const PlayerGuns_SkillPoint& gun, const Bullet_style& bullet, int level) {
    return bullet.power + gun.add_power * (level - 1);
}

} // namespace game
