#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;
class Template;

// Loads resources by path without extension ("UI/AlertView", "Base/ExcelData/Robot_role"),
// relative to the resource roots, searched in order (assets/, then the build's generated assets).
// A path that would leave the roots is refused with an error; a missing resource is reported as
// missing (empty result), never a crash.
class Resources {
public:
    Resources() = default;
    explicit Resources(std::vector<std::filesystem::path> roots) : m_roots(std::move(roots)) {}

    void setRoots(std::vector<std::filesystem::path> roots);
    const std::vector<std::filesystem::path>& roots() const { return m_roots; }

    // The file behind a resource path; tries the extensions in order (the exact name first).
    std::optional<std::filesystem::path> resolve(std::string_view path,
                                                 std::initializer_list<std::string_view> extensions) const;
    // The file loadText reads for `path`.
    std::optional<std::filesystem::path> textFile(std::string_view path) const;
    std::optional<std::string> loadText(std::string_view path) const;
    std::optional<std::vector<uint8_t>> loadBytes(std::string_view path) const;
    // A parsed object template ("<path>.json"), cached; null when missing or malformed (logged).
    std::shared_ptr<const Template> loadTemplate(std::string_view path);
    // A sound ("<path>.wav"), decoded once and cached; null when missing or unreadable (unreadable is
    // logged).
    std::shared_ptr<const AudioClip> loadAudioClip(std::string_view path);
    bool exists(std::string_view path) const;
    // Lets go of the cached templates and sounds; a template whose file still reads the same is
    // not parsed again when it is next asked for.
    void clearCache() {
        m_templates.clear();
        m_clips.clear();
    }

    // True when the path stays inside the roots: relative, no "..", no drive or root name.
    static bool isSafePath(std::string_view path);

private:
    std::vector<std::filesystem::path> m_roots;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> m_templates;
    // Every template parsed so far, by its path, with the file and the text it was parsed from.
    struct ParsedTemplate {
        std::filesystem::path file;
        std::string text;
        std::shared_ptr<const Template> parsed;
    };
    std::map<std::string, ParsedTemplate, std::less<>> m_parsed;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> m_clips;
};

// The whole content of a file on disk (designer tools read their sources with it); empty when it
// cannot be read.
std::optional<std::string> readFileText(const std::filesystem::path& file);
// Writes `text` to `file` (creating its folders) unless the file already holds exactly that text, so
// a rebuild leaves unchanged outputs alone; the new text replaces the old in one step. False when
// it cannot be written.
bool writeFileIfChanged(const std::filesystem::path& file, const std::string& text);

// The default roots: assets/ of the source tree and the build's generated assets, found next to
// the running binary or through STEELCOVER_ASSETS / STEELCOVER_GENERATED_ASSETS.
std::vector<std::filesystem::path> defaultResourceRoots();

} // namespace engine
