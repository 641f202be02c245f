#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

namespace game {

// The records of the five level files, filled from JSON by field name. Positions, rotations and
// scales are lists of decimal numbers written as strings, x first.

struct LevelModel {
    std::vector<std::string> position;
    std::vector<std::string> rotation;
    std::vector<std::string> scale;
    int hp = 0;
    std::string name;
    int id = 0;
    bool move = false;
    int group = 0;
};

struct LevelAllModel {
    std::vector<LevelModel> modelList;
    int robotCount = 0;
    std::vector<std::string> endPosition;
};

struct NavModel {
    std::vector<std::string> position;
    int EnvironmentID = 0;
    bool isRobot = false;
    int group = 0;
    std::string type;
};

struct NavAllModel {
    std::vector<NavModel> modelList;
};

struct GroupModel {
    std::vector<std::string> position;
};
struct GroupAllModel {
    std::vector<GroupModel> modelList;
};

struct AIModel {
    std::vector<std::string> position;
};
struct AIAllModel {
    std::vector<AIModel> modelList;
};

struct CameraModel {
    std::vector<std::string> position;
};
struct CameraAllModel {
    std::vector<CameraModel> modelList;
};

void to_json(nlohmann::json& j, const LevelModel& m);
void from_json(const nlohmann::json& j, LevelModel& m);
void to_json(nlohmann::json& j, const LevelAllModel& m);
void from_json(const nlohmann::json& j, LevelAllModel& m);
void to_json(nlohmann::json& j, const NavModel& m);
void from_json(const nlohmann::json& j, NavModel& m);
void to_json(nlohmann::json& j, const NavAllModel& m);
void from_json(const nlohmann::json& j, NavAllModel& m);
void to_json(nlohmann::json& j, const GroupModel& m);
void from_json(const nlohmann::json& j, GroupModel& m);
void to_json(nlohmann::json& j, const GroupAllModel& m);
void from_json(const nlohmann::json& j, GroupAllModel& m);
void to_json(nlohmann::json& j, const AIModel& m);
void from_json(const nlohmann::json& j, AIModel& m);
void to_json(nlohmann::json& j, const AIAllModel& m);
void from_json(const nlohmann::json& j, AIAllModel& m);
void to_json(nlohmann::json& j, const CameraModel& m);
void from_json(const nlohmann::json& j, CameraModel& m);
void to_json(nlohmann::json& j, const CameraAllModel& m);
void from_json(const nlohmann::json& j, CameraAllModel& m);

// Reads the first three numbers of a position, rotation or scale list. False (and `error` says
// which element) when the list is shorter or an element is not a decimal number.
bool ReadVector3(const std::vector<std::string>& list, engine::Vec3& out, std::string& error);
// The sane ranges of the numbers of a level file. A level is a lane some hundred metres long; a
// number far outside these is a slip of the editor, and would blow up the navigation grid built over
// the props.
inline constexpr float kMaxLevelCoordinate = 1000; // metres from the origin, on every axis
inline constexpr float kMaxLevelRotation = 360;    // degrees either way
inline constexpr float kMinLevelScale = 0.01f;     // on every axis; no prop is mirrored or flattened
inline constexpr float kMaxLevelScale = 100;

enum class LevelVector { Position, Rotation, Scale };

// ReadVector3 and the range of `kind`; `error` names the element and its text and what to write.
bool ReadLevelVector(const std::vector<std::string>& list, LevelVector kind, engine::Vec3& out,
                     std::string& error);

// A vector of a file that ValidateLevelFiles passed (zero should it not read).
engine::Vec3 ValidatedVector3(const std::vector<std::string>& list);

// The list form of a vector, as the level files write it.
std::vector<std::string> WriteVector3(const engine::Vec3& v);

// "level_" + the layout number; empty for a number that cannot name a layout (below 1).
std::string LevelFileName(int levelid);

// The five resource folders of the level files.
inline constexpr std::string_view kEnviromentFolder = "LevelData/Enviroment/";
inline constexpr std::string_view kNavFolder = "LevelData/Nav/";
inline constexpr std::string_view kGroupFolder = "LevelData/Group/";
inline constexpr std::string_view kAIStartFolder = "LevelData/AIStart/";
inline constexpr std::string_view kCameraFolder = "LevelData/Camera/";

// The five files of one layout, read and mapped.
struct LevelFiles {
    std::string name; // "level_" + layout number
    LevelAllModel environment;
    NavAllModel nav;
    GroupAllModel group;
    AIAllModel aiStart;
    CameraAllModel camera;
};

// Reads one level file: the text must be a JSON object with every field of the record. On failure
// returns nothing and `error` names the file, the field and what is wrong.
template <typename T>
std::optional<T> ParseLevelFile(std::string_view text, std::string_view where, std::string& error);

// Checks what every battle relies on in the five files of a layout: a group file of at least two
// entries (one per group and the end), a robot start point and a camera point for every group, and
// every position, rotation and scale a decimal number in its range. On the first fault returns false
// and `error` names the file, the entry and the value.
bool ValidateLevelFiles(const LevelFiles& files, std::string& error);

// Loads the five files of layout `levelid` through the resource loader, validated as above.
std::optional<LevelFiles> LoadLevelFiles(const engine::Resources& resources, int levelid, std::string& error);

} // namespace game
