/*
 * Finds resource files by relative path under an ordered list of roots and turns them into text,
 * bytes, templates or sounds. The loaders go through resolve, which vets the path and picks the
 * file; readWhole or a sized read then fetches the content. Templates and sounds are kept under
 * the path they were asked for, so a repeated request returns the same shared object without
 * touching the disk. Failed loads are not kept, so the next request tries the disk again.
 */
#include "engine/resources/Resources.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/resources/JsonText.h"
#include "engine/resources/Template.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace engine {

namespace fs = std::filesystem;

void Resources::setRoots(std::vector<fs::path> roots) {
    m_roots = std::move(roots);
    // Cached entries were found under the old roots; the same paths may lead to other files now.
    clearCache();
}

bool Resources::isSafePath(std::string_view path) {
    // A NUL would end the name early in the C file functions, so the file opened would not be the
    // one checked here.
    if (path.empty() || path.front() == '/' || path.front() == '\\' ||
        path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos) {
        return false;
    }
    const fs::path p{std::string(path)};
    // Whole components are compared: "a..b/c" passes, while "a/../b" is refused even though it
    // would stay inside the root.
    for (const auto& part : p) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

// Roots are the outer loop, so an earlier root wins whatever the extension: with {".txt",
// ".json"}, first/a.json beats second/a.txt. Extensions are appended, not swapped, so a path that
// already carries its own matches only through "". A refused path is logged, a file not found is
// not.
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

namespace {

// The whole content of `file` into a string or a byte vector, read straight into it (a stream and a
// string stream cost more to set up and copy through than the read itself).
template <typename Buffer> std::optional<Buffer> readWhole(const fs::path& file) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) {
        return std::nullopt;
    }
    Buffer out;
    std::error_code ec;
    if (const auto size = fs::file_size(file, ec); !ec && size > 0) {
        out.resize(static_cast<size_t>(size));
        // Shrinks to what was really read, in case the file got shorter after its size was taken.
        out.resize(std::fread(out.data(), 1, out.size(), in.get()));
    }
    // The rest, should the file be longer than it said (or have no size, as a pipe).
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0) {
        out.insert(out.end(), chunk, chunk + got);
    }
    // A read error drops the partial content; an empty file still gives an empty buffer, not
    // nullopt.
    if (std::ferror(in.get())) {
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<std::string> readFileText(const fs::path& file) {
    return readWhole<std::string>(file);
}

// True means the file now holds `text`, whether or not it had to be written. A file that cannot be
// read compares unequal and is written.
bool writeFileIfChanged(const fs::path& file, const std::string& text) {
    if (readFileText(file) == text) {
        return true;
    }
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
    }
    // The temporary file sits beside the target, so the rename stays within one directory and
    // readers never meet a half-written target.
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
    return readWhole<std::vector<uint8_t>>(*file);
}

bool Resources::exists(std::string_view path) const {
    // Checked first so that an unsafe path is just false, without the error resolve would log.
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
    // When both file and text match the last parse, the earlier Template is handed out again,
    // sparing the parse and keeping pointers to it equal.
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
    // Replaces any older entry for this path, which emplace would leave in place. `text` is moved
    // from here.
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
    // A sound runs to megabytes: it is read straight into a buffer of its size, not one cleared first.
    std::error_code ec;
    const auto size = static_cast<size_t>(fs::file_size(*file, ec));
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(ec ? nullptr : std::fopen(file->c_str(), "rb"),
                                                             &std::fclose);
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(in ? size : 0);
    // Exactly `size` bytes must be there: a short read or one byte more fails, so no unfilled part
    // of the buffer is passed on.
    if (!in || std::fread(bytes.get(), 1, size, in.get()) != size || std::fgetc(in.get()) != EOF) {
        logError("Resources: cannot read sound file {}.", file->string());
        return nullptr;
    }
    auto clip = AudioClip::fromWav(fs::path(std::string(path)).filename().string(), std::move(bytes), size,
                                   file->string());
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
    // Either variable replaces both built-in roots, not just its own counterpart.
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
