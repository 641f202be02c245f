#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One resource the robot catalogue produces: its path under the resource root, without extension,
// and its JSON.
struct GeneratedResource {
    std::string path;
    nlohmann::json json;
};

// The robot catalogue (content/robots/robots.json): the robot templates, one row each, with the
// kind component they carry; the body models built of primitives on a shared skeleton, with their
// animation poses; the robots' materials and target marker; the bullet, muzzle-flash and hit
// templates; the player's gun templates; and the smoke canister.
class RobotContent {
public:
    // Parses and checks the whole catalogue; on the first fault returns nothing and sets `error` to
    // a message naming the entry, the field and what to change. `isKind` answers whether a component
    // type name is a robot kind the game knows (a row naming anything else is refused).
    template <typename IsKind>
    static std::optional<RobotContent> parseText(std::string_view text, std::string& error, IsKind isKind) {
        auto content = parseText(text, error);
        if (content && !content->checkKinds(error, isKind)) {
            return std::nullopt;
        }
        return content;
    }
    static std::optional<RobotContent> parseText(std::string_view text, std::string& error);

    // The component names of the game's robot kinds, the kinds a row may name. Each is a robot
    // component the game registers under that name; the robot tests hold the list to the registry,
    // so the catalogue can be checked without the game's code.
    static const std::vector<std::string_view>& Kinds();
    static bool IsKind(std::string_view kind);

    // Every resource of the catalogue, in a fixed order.
    std::vector<GeneratedResource> build() const;

    struct RobotRow {
        std::string name; // the template name, a robot member of GameObjType
        std::string kind; // the kind component it carries
        float barHeight = 2.3f;
        nlohmann::json children =
            nlohmann::json::array(); // parts of the kind beside the body (a sniper's aiming line)
        nlohmann::json healthBar =
            nlohmann::json::object(); // bar settings over the defaults (a boss's larger bar)
    };
    const std::vector<RobotRow>& robots() const { return m_robots; }

    // The bones every model has, by their names in the standard rig.
    static constexpr const char* kHeadBone = "Head";
    static constexpr const char* kMuzzleBone = "qiangkou";

private:
    template <typename IsKind> bool checkKinds(std::string& error, IsKind isKind) const {
        for (const RobotRow& row : m_robots) {
            if (!isKind(row.kind)) {
                error = "robot \"" + row.name + "\": kind \"" + row.kind +
                        "\" is not a robot component of the game; name a registered kind";
                return false;
            }
        }
        return true;
    }

    nlohmann::json m_root;
    std::vector<RobotRow> m_robots;
};

} // namespace game
