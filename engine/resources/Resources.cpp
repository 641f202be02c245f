#include "engine/resources/Resources.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/resources/JsonText.h"
#include "engine/resources/Template.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

void Resources::setRoots(std::vector<fs::path> roots) {
    m_roots = std::move(roots);
    clearCache();
}

bool Resources::isSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\' ||
        path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos) {
        return false;
    }
    const fs::path p{std::string(path)};
    for (const auto& part : p) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

std::optional<fs::path> Resources::resolve(std::string_view path,
                                           std::initializer_list<std::string_view> extensions) const {
    if (!isSafePath(path)) {
        logError(
            "Resources: refused path '{}': resource paths are relative to the resource roots and may not "
            "leave them (no leading '/', no '..').",
            path);
        return std::nullopt;
    }
    for (const fs::path& root : m_roots) {
        for (std::string_view ext : extensions) {
            fs::path candidate = root / (std::string(path) + std::string(ext));
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> readFileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool writeFileIfChanged(const fs::path& file, const std::string& text) {
    if (readFileText(file) == text) {
        return true;
    }
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
    }
    const fs::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

std::optional<fs::path> Resources::textFile(std::string_view path) const {
    return resolve(path, {".txt", ".json", ".csv", ""});
}

std::optional<std::string> Resources::loadText(std::string_view path) const {
    auto file = textFile(path);
    return file ? readFileText(*file) : std::nullopt;
}

std::optional<std::vector<uint8_t>> Resources::loadBytes(std::string_view path) const {
    auto file = resolve(path, {".bytes", ".bin", ""});
    if (!file) {
        return std::nullopt;
    }
    auto text = readFileText(*file);
    if (!text) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(text->begin(), text->end());
}

bool Resources::exists(std::string_view path) const {
    return isSafePath(path) &&
           resolve(path, {".json", ".txt", ".bytes", ".png", ".wav", ".csv", ""}).has_value();
}

std::shared_ptr<const Template> Resources::loadTemplate(std::string_view path) {
    if (auto it = m_templates.find(path); it != m_templates.end()) {
        return it->second;
    }
    auto file = resolve(path, {".json"});
    if (!file) {
        return nullptr;
    }
    auto text = readFileText(*file);
    if (!text) {
        logError("Resources: cannot read template file {}.", file->string());
        return nullptr;
    }
    if (auto kept = m_parsed.find(path);
        kept != m_parsed.end() && kept->second.file == *file && kept->second.text == *text) {
        m_templates.emplace(std::string(path), kept->second.parsed);
        return kept->second.parsed;
    }
    nlohmann::json root = parseJsonText(*text);
    if (root.is_discarded() || !root.is_object()) {
        logError("Resources: template {} is not a valid JSON object; fix the file.", file->string());
        return nullptr;
    }
    auto tpl = std::make_shared<const Template>(std::string(path), std::move(root));
    m_templates.emplace(std::string(path), tpl);
    m_parsed.insert_or_assign(std::string(path), ParsedTemplate{*file, std::move(*text), tpl});
    return tpl;
}

std::shared_ptr<const AudioClip> Resources::loadAudioClip(std::string_view path) {
    if (auto it = m_clips.find(path); it != m_clips.end()) {
        return it->second;
    }
    auto file = resolve(path, {".wav"});
    if (!file) {
        return nullptr;
    }
    auto bytes = readFileText(*file);
    if (!bytes) {
        logError("Resources: cannot read sound file {}.", file->string());
        return nullptr;
    }
    // Copied as bytes in one block (an element-by-element copy costs a sound's length in steps).
    const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
    auto clip = AudioClip::fromWav(fs::path(std::string(path)).filename().string(),
                                   std::vector<uint8_t>(data, data + bytes->size()), file->string());
    if (clip) {
        m_clips.emplace(std::string(path), clip);
    }
    return clip;
}

std::vector<fs::path> defaultResourceRoots() {
    std::vector<fs::path> roots;
    if (const char* a = std::getenv("STEELCOVER_ASSETS")) {
        roots.emplace_back(a);
    }
    if (const char* g = std::getenv("STEELCOVER_GENERATED_ASSETS")) {
        roots.emplace_back(g);
    }
    if (!roots.empty()) {
        return roots;
    }
#ifdef SC_DEFAULT_ASSETS
    roots.emplace_back(SC_DEFAULT_ASSETS);
#endif
#ifdef SC_DEFAULT_GENERATED_ASSETS
    roots.emplace_back(SC_DEFAULT_GENERATED_ASSETS);
#endif
    return roots;
}

} // namespace engine
