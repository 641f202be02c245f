/*
 * Turns the JSON text of a layout's five files into plain records and refuses a layout whose
 * numbers or list lengths do not fit together. LoadLevelFiles drives it: each file is loaded as
 * text and parsed by ParseLevelFile through the from_json overloads, and ValidateLevelFiles then
 * compares the five with one another. Shape faults travel as FieldError exceptions inside the
 * parser and leave it as an error string, while the later number checks return false and fill that
 * string directly. Vectors stay lists of texts in the records, so a caller converts them with
 * ValidatedVector3 after validation.
 */
#include "game/level/LevelModels.h"

#include "engine/resources/JsonText.h"
#include "engine/resources/Resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace game {

using nlohmann::json;

namespace {

// A fault in a level file, with the place inside the file it was found.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The returned reference points into j, so j must outlive it. A field holding null counts as
// present here and is refused by the type check of the calling read.
const json& member(const json& j, const char* key) {
    // Tested first so that a list or a bare number in place of a record is reported as such, not
    // as a record lacking its first field.
    if (!j.is_object()) {
        throw FieldError("is not a JSON object");
    }
    auto it = j.find(key);
    if (it == j.end()) {
        throw FieldError(fmt::format("has no field \"{}\"", key));
    }
    return *it;
}

// A number with a fraction part, even 1.0, is refused because the JSON library stores it as
// floating point.
void read(const json& j, const char* key, int& out) {
    const json& v = member(j, key);
    // The range is tested on the 64-bit value because get<int> would narrow silently: 3000000000
    // is refused here instead of turning into a negative int.
    if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX) {
        throw FieldError(fmt::format("field \"{}\" must be a whole number (32-bit)", key));
    }
    out = v.get<int>();
}

void read(const json& j, const char* key, bool& out) {
    const json& v = member(j, key);
    if (!v.is_boolean()) {
        throw FieldError(fmt::format("field \"{}\" must be true or false", key));
    }
    out = v.get<bool>();
}

void read(const json& j, const char* key, std::string& out) {
    const json& v = member(j, key);
    if (!v.is_string()) {
        throw FieldError(fmt::format("field \"{}\" must be a text", key));
    }
    out = v.get<std::string>();
}

// Checks just that the elements are texts; whether they hold numbers, and how many there are, is
// settled later by ReadVector3. An unquoted 1.5 is therefore refused here, while the text "abc"
// passes.
void read(const json& j, const char* key, std::vector<std::string>& out) {
    const json& v = member(j, key);
    if (!v.is_array()) {
        throw FieldError(fmt::format("field \"{}\" must be a list of numbers written as texts", key));
    }
    out.clear();
    for (const json& e : v) {
        if (!e.is_string()) {
            throw FieldError(
                fmt::format("field \"{}\" must be a list of numbers written as texts, such as [\"1.5\", "
                            "\"0\", \"-2\"]",
                            key));
        }
        out.push_back(e.get<std::string>());
    }
}

// Converts the elements through the from_json overload of T. A failure part way leaves out partly
// filled, which does no harm because ParseLevelFile drops the whole record when an exception
// passes.
template <typename T> void readList(const json& j, std::vector<T>& out) {
    const json& v = member(j, "modelList");
    if (!v.is_array()) {
        throw FieldError("field \"modelList\" must be a list");
    }
    out.clear();
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        try {
            out.push_back(v[i].get<T>());
        } catch (const FieldError& e) {
            // Puts the place in front of the inner message, counting from 1: a bad hp in the
            // second element becomes "modelList entry 2 field "hp" must be a whole number
            // (32-bit)".
            throw FieldError(fmt::format("modelList entry {} {}", i + 1, e.what()));
        }
    }
}

// Shared by the record types whose single field is a position; the key must stay the same as the
// one in readPosition, or written files would no longer load.
template <typename T> void writePosition(json& j, const T& m) {
    j = json{{"position", m.position}};
}
template <typename T> void readPosition(const json& j, T& m) {
    read(j, "position", m.position);
}

} // namespace

// The keys here must match those in from_json below, since reading treats a missing key as an
// error and does not fall back to the default of the field.
void to_json(json& j, const LevelModel& m) {
    j = json{{"position", m.position}, {"rotation", m.rotation},
             {"scale", m.scale},       {"hp", m.hp},
             {"name", m.name},         {"id", m.id},
             {"move", m.move},         {"group", m.group}};
}
void from_json(const json& j, LevelModel& m) {
    read(j, "position", m.position);
    read(j, "rotation", m.rotation);
    read(j, "scale", m.scale);
    read(j, "hp", m.hp);
    read(j, "name", m.name);
    read(j, "id", m.id);
    read(j, "move", m.move);
    read(j, "group", m.group);
}
void to_json(json& j, const LevelAllModel& m) {
    j = json{{"modelList", m.modelList}, {"robotCount", m.robotCount}, {"endPosition", m.endPosition}};
}
// Fields are read in this order and the first fault ends the reading, so a broken prop is reported
// before a missing robotCount.
void from_json(const json& j, LevelAllModel& m) {
    readList(j, m.modelList);
    read(j, "robotCount", m.robotCount);
    read(j, "endPosition", m.endPosition);
}

void to_json(json& j, const NavModel& m) {
    j = json{{"position", m.position},
             {"EnvironmentID", m.EnvironmentID},
             {"isRobot", m.isRobot},
             {"group", m.group},
             {"type", m.type}};
}
void from_json(const json& j, NavModel& m) {
    read(j, "position", m.position);
    read(j, "EnvironmentID", m.EnvironmentID);
    read(j, "isRobot", m.isRobot);
    read(j, "group", m.group);
    read(j, "type", m.type);
}
void to_json(json& j, const NavAllModel& m) {
    j = json{{"modelList", m.modelList}};
}
void from_json(const json& j, NavAllModel& m) {
    readList(j, m.modelList);
}

void to_json(json& j, const GroupModel& m) {
    writePosition(j, m);
}
void from_json(const json& j, GroupModel& m) {
    readPosition(j, m);
}
void to_json(json& j, const GroupAllModel& m) {
    j = json{{"modelList", m.modelList}};
}
void from_json(const json& j, GroupAllModel& m) {
    readList(j, m.modelList);
}
void to_json(json& j, const AIModel& m) {
    writePosition(j, m);
}
void from_json(const json& j, AIModel& m) {
    readPosition(j, m);
}
void to_json(json& j, const AIAllModel& m) {
    j = json{{"modelList", m.modelList}};
}
void from_json(const json& j, AIAllModel& m) {
    readList(j, m.modelList);
}
void to_json(json& j, const CameraModel& m) {
    writePosition(j, m);
}
void from_json(const json& j, CameraModel& m) {
    readPosition(j, m);
}
void to_json(json& j, const CameraAllModel& m) {
    j = json{{"modelList", m.modelList}};
}
void from_json(const json& j, CameraAllModel& m) {
    readList(j, m.modelList);
}

// On failure the elements before the bad one have already been written to out, so a caller must
// not use out after a false. Elements past the third are ignored.
bool ReadVector3(const std::vector<std::string>& list, engine::Vec3& out, std::string& error) {
    if (list.size() < 3) {
        error = fmt::format("has {} numbers where x, y and z are needed", list.size());
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const std::string& s = list[static_cast<size_t>(i)];
        float v = 0;
        const char* begin = s.data();
        const char* end = s.data() + s.size();
        // from_chars does not accept a leading plus sign, so it is stepped over: "+1.5" reads as
        // 1.5.
        if (begin != end && *begin == '+') {
            ++begin;
        }
        auto [ptr, ec] = std::from_chars(begin, end, v);
        // The whole text has to be used up, so "1.5m" fails with ptr short of end, and " 2" fails
        // because from_chars skips no spaces. The isfinite test is needed because from_chars
        // accepts "inf" and "nan".
        if (ec != std::errc() || ptr != end || begin == end || !std::isfinite(v)) {
            error = fmt::format("element {} \"{}\" is not a decimal number", i + 1, s);
            return false;
        }
        out[i] = v;
    }
    return true;
}

bool ReadLevelVector(const std::vector<std::string>& list, LevelVector kind, engine::Vec3& out,
                     std::string& error) {
    if (!ReadVector3(list, out, error)) {
        // Appended to the reason from ReadVector3, so the message says both what is wrong and what
        // to write.
        error += "; write three decimal numbers as texts, x first";
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const float v = out[i];
        const char* range = nullptr;
        // Limits are inclusive: a coordinate of 1000 or -1000 passes and 1000.5 does not. Scale
        // has a lower bound above zero, so 0 and negative scales are refused too.
        if (kind == LevelVector::Position && std::fabs(v) > kMaxLevelCoordinate) {
            range = "a coordinate from -1000 to 1000 (metres)";
        } else if (kind == LevelVector::Rotation && std::fabs(v) > kMaxLevelRotation) {
            range = "an angle from -360 to 360 (degrees)";
        } else if (kind == LevelVector::Scale && !(v >= kMinLevelScale && v <= kMaxLevelScale)) {
            range = "a scale from 0.01 to 100";
        }
        if (range) {
            error = fmt::format("element {} \"{}\" is out of range; write {}", i + 1,
                                list[static_cast<size_t>(i)], range);
            return false;
        }
    }
    return true;
}

// Reads into a local first, so a list whose third element is bad gives a full zero vector and not
// a mix of its good x and y with a zero.
engine::Vec3 ValidatedVector3(const std::vector<std::string>& list) {
    engine::Vec3 v(0);
    std::string unused;
    if (!ReadVector3(list, v, unused)) {
        return engine::Vec3(0);
    }
    return v;
}

// Rounding is done in double so that the shortest text comes out: 2.346 becomes 234.6, then 235,
// then "2.35". A tiny negative such as -0.004 rounds to -0, which the comparison with 0 catches.
std::vector<std::string> WriteVector3(const engine::Vec3& v) {
    std::vector<std::string> out;
    for (int i = 0; i < 3; ++i) {
        // Two decimals are finer than any placement needs; -0 is written as 0.
        const double r = std::round(static_cast<double>(v[i]) * 100.0) / 100.0;
        out.push_back(fmt::format("{}", r == 0 ? 0.0 : r));
    }
    return out;
}

std::string LevelFileName(int levelid) {
    return levelid >= 1 ? "level_" + std::to_string(levelid) : std::string();
}

// Text that does not parse gives a discarded value here and not an exception, hence the separate
// test. Errors begin with where, which loadOne sets to the resource path. On success error is left
// as it was.
template <typename T>
std::optional<T> ParseLevelFile(std::string_view text, std::string_view where, std::string& error) {
    json root = engine::parseJsonText(text);
    if (root.is_discarded()) {
        error = fmt::format("{} is not valid JSON; check its brackets, commas and quotes", where);
        return std::nullopt;
    }
    try {
        return root.get<T>();
    } catch (const FieldError& e) {
        // FieldError carries the faults found by the read functions; the second handler takes
        // those the JSON library itself throws, so neither kind escapes to the caller.
        error = fmt::format("{}: {}", where, e.what());
    } catch (const json::exception& e) {
        error = fmt::format("{}: {}", where, e.what());
    }
    return std::nullopt;
}

// The template body lives in this source file, so other files can link only against the record
// types instantiated here. A new kind of level file needs its own line.
template std::optional<LevelAllModel> ParseLevelFile<LevelAllModel>(std::string_view, std::string_view,
                                                                    std::string&);
template std::optional<NavAllModel> ParseLevelFile<NavAllModel>(std::string_view, std::string_view,
                                                                std::string&);
template std::optional<GroupAllModel> ParseLevelFile<GroupAllModel>(std::string_view, std::string_view,
                                                                    std::string&);
template std::optional<AIAllModel> ParseLevelFile<AIAllModel>(std::string_view, std::string_view,
                                                              std::string&);
template std::optional<CameraAllModel> ParseLevelFile<CameraAllModel>(std::string_view, std::string_view,
                                                                      std::string&);

namespace {

// Tests a vector and throws the converted value away. The message joins file, item and reason, as
// in: LevelData/Camera/level_4: entry 3 position element 2 "abc" is not a decimal number, followed
// by the advice on what to write.
bool checkVector(const std::string& file, const std::string& what, const std::vector<std::string>& list,
                 LevelVector kind, std::string& error) {
    engine::Vec3 v;
    std::string why;
    if (!ReadLevelVector(list, kind, v, why)) {
        error = fmt::format("{}: {} {}", file, what, why);
        return false;
    }
    return true;
}

template <typename T>
bool checkPositions(const std::string& file, const std::vector<T>& list, std::string& error) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (!checkVector(file, fmt::format("entry {} position", i + 1), list[i].position,
                         LevelVector::Position, error)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ValidateLevelFiles(const LevelFiles& f, std::string& error) {
    auto file = [&](std::string_view folder) { return fmt::format("{}{}", folder, f.name); };
    const size_t entries = f.group.modelList.size();
    // Has to come before the subtraction below, because entries is unsigned and 0 - 1 would wrap
    // to a huge group count.
    if (entries < 2) {
        error = fmt::format("{}: lists {} positions; a level needs one per group and one more for the end",
                            file(kGroupFolder), entries);
        return false;
    }
    // The last entry is the level's end and no group: four entries mean three groups, which need
    // at least three robot start points and three camera points. Surplus points are allowed,
    // though their positions are still checked at the end.
    const size_t groups = entries - 1;
    if (f.aiStart.modelList.size() < groups) {
        error = fmt::format("{}: lists {} robot start points for {} groups; add one per group",
                            file(kAIStartFolder), f.aiStart.modelList.size(), groups);
        return false;
    }
    if (f.camera.modelList.size() < groups) {
        error = fmt::format("{}: lists {} camera points for {} groups; add one per group",
                            file(kCameraFolder), f.camera.modelList.size(), groups);
        return false;
    }
    const std::string env = file(kEnviromentFolder);
    if (!checkVector(env, "endPosition", f.environment.endPosition, LevelVector::Position, error)) {
        return false;
    }
    for (size_t i = 0; i < f.environment.modelList.size(); ++i) {
        const LevelModel& m = f.environment.modelList[i];
        // Gives both the place in the list, counted from 1, and the id, since several props may
        // share an id.
        const std::string prop = fmt::format("prop {} (id {})", i + 1, m.id);
        if (!checkVector(env, prop + " position", m.position, LevelVector::Position, error) ||
            !checkVector(env, prop + " rotation", m.rotation, LevelVector::Rotation, error) ||
            !checkVector(env, prop + " scale", m.scale, LevelVector::Scale, error)) {
            return false;
        }
    }
    const std::string nav = file(kNavFolder);
    for (size_t i = 0; i < f.nav.modelList.size(); ++i) {
        if (!checkVector(nav, fmt::format("point {} position", i + 1), f.nav.modelList[i].position,
                         LevelVector::Position, error)) {
            return false;
        }
    }
    // The && chain stops at the first failing file, so error keeps the message of that fault.
    return checkPositions(file(kGroupFolder), f.group.modelList, error) &&
           checkPositions(file(kAIStartFolder), f.aiStart.modelList, error) &&
           checkPositions(file(kCameraFolder), f.camera.modelList, error);
}

namespace {

// out is assigned only after a successful parse, so a missing or broken file leaves it untouched.
// The same path serves for loading and as the prefix of error messages.
template <typename T>
bool loadOne(const engine::Resources& resources, std::string_view folder, const std::string& name, T& out,
             std::string& error) {
    const std::string path = std::string(folder) + name;
    auto text = resources.loadText(path);
    if (!text) {
        error = fmt::format(
            "the level file {} is missing; every layout needs its five files under LevelData/", path);
        return false;
    }
    auto parsed = ParseLevelFile<T>(*text, path, error);
    if (!parsed) {
        return false;
    }
    out = std::move(*parsed);
    return true;
}

} // namespace

std::optional<LevelFiles> LoadLevelFiles(const engine::Resources& resources, int levelid,
                                         std::string& error) {
    LevelFiles files;
    files.name = LevelFileName(levelid);
    if (files.name.empty()) {
        error = fmt::format("layout number {} names no level files; layouts are numbered from 1", levelid);
        return std::nullopt;
    }
    // The || chain stops at the first failure, which keeps its message in error. Validation must
    // stay last, as it compares list lengths across all five records and uses files.name in its
    // messages.
    if (!loadOne(resources, kEnviromentFolder, files.name, files.environment, error) ||
        !loadOne(resources, kNavFolder, files.name, files.nav, error) ||
        !loadOne(resources, kGroupFolder, files.name, files.group, error) ||
        !loadOne(resources, kAIStartFolder, files.name, files.aiStart, error) ||
        !loadOne(resources, kCameraFolder, files.name, files.camera, error) ||
        !ValidateLevelFiles(files, error)) {
        return std::nullopt;
    }
    return files;
}

} // namespace game
