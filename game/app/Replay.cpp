/*
 * Turns a recorded run into text and back, and carries the saved game it started from along with
 * it. When recording, TakeStore reads the store files into the struct and Save writes what ToText
 * produces; when playing back, Load passes the file's text to Parse, and PutStore lays the store
 * files out again. ToText and Parse are two halves of one format: a word, an order or a count
 * changed in one must change in the other. Failures come back as an empty result or false, with
 * the reason in `error`.
 */
#include "game/app/Replay.h"

#include "engine/crypto/Base64.h"
#include "engine/store/SqliteStore.h"
#include "game/app/BuildVersion.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

namespace game {

namespace {

// A name's position is its number: ToText indexes with the cast event kind and Parse casts the
// found index back. The order must therefore follow engine::InputEvent::Kind.
constexpr std::array<const char*, 5> kKindNames = {"down", "up", "move", "keydown", "keyup"};
// Position matters here too, following engine::Key. Too many names fail to compile, but a missing
// one leaves a null pointer at the end, so a new key needs its name added here.
constexpr std::array<const char*, static_cast<size_t>(engine::Key::Count)> kKeyNames = {
    "escape", "space", "enter", "o", "r", "p", "left", "right", "up", "down"};
constexpr size_t kBase64Line = 76;

// Floats are written shortest-exact, so that reading gives back the very same bits.
std::string number(float v) {
    // 32 characters are ample for the shortest form of a float, exponent included.
    std::array<char, 32> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return ec == std::errc() ? std::string(buf.data(), end) : "0";
}

template <class T> bool parseNumber(const std::string& text, T& out) {
    // The whole word must be the number: "12x" is refused because reading stops at the x, and so
    // are an empty word, a leading plus and a value too large for T. After such a partial match
    // `out` may already be changed.
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

void writeBlock(std::ostringstream& out, const std::string& name, const std::vector<uint8_t>& bytes) {
    // The length in the heading counts Base64 characters without the line breaks. 100 bytes become
    // 136 characters: the heading says 136, and lines of 76 and 60 follow.
    const std::string text = engine::base64Encode(std::span<const uint8_t>(bytes));
    out << name << " base64 " << text.size() << '\n';
    for (size_t i = 0; i < text.size(); i += kBase64Line) {
        out << text.substr(i, kBase64Line) << '\n';
    }
}

std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // An empty file gives an empty vector, which callers can tell apart from the nullopt of an
    // unreadable one.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only at that point still shows in the
    // stream state returned below.
    out.close();
    return static_cast<bool>(out);
}

} // namespace

std::string ReplayFile::ToText() const {
    std::ostringstream out;
    out << kMagic << '\n';
    out << "version " << version << '\n';
    out << "seed " << seed << '\n';
    out << "clock " << clockUtcSeconds << ' ' << clockOffsetSeconds << '\n';
    // A chapter above 0 wins; `level` is written only without one.
    if (chapter > 0) {
        out << "battle chapter " << chapter << '\n';
    } else {
        out << "battle level " << level << '\n';
    }
    out << "frames " << frames << '\n';
    out << "ads " << ads << '\n';
    out << "debug-keys " << (debugKeys ? 1 : 0) << '\n';
    out << "watch-adverts " << (watchAdverts ? 1 : 0) << '\n';
    if (!store) {
        out << "store fresh\n";
    } else {
        writeBlock(out, "store", *store);
        // The log is written only beside a store. An empty one is left out, and Parse then keeps
        // its default, an empty vector.
        if (!storeLog.empty()) {
            writeBlock(out, "store-log", storeLog);
        }
    }
    out << "input " << events.size() << '\n';
    for (const engine::InputEvent& e : events) {
        out << e.frame << ' ' << kKindNames[static_cast<size_t>(e.kind)];
        // Key events take three words, pointer events four; Parse checks for exactly these counts.
        if (e.kind == engine::InputEvent::Kind::KeyDown || e.kind == engine::InputEvent::Kind::KeyUp) {
            out << ' ' << kKeyNames[static_cast<size_t>(e.key)];
        } else {
            out << ' ' << number(e.position.x) << ' ' << number(e.position.y);
        }
        out << '\n';
    }
    out << "end " << endFrame << '\n';
    return out.str();
}

std::optional<ReplayFile> ReplayFile::Parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Counts the attempt even when the text has run out, so an error about missing lines names the
    // line after the last one.
    auto next = [&]() -> bool {
        ++lineNo;
        return static_cast<bool>(std::getline(in, line));
    };
    auto bad = [&](const std::string& what) -> std::optional<ReplayFile> {
        error = fmt::format("line {}: {}", lineNo, what);
        return std::nullopt;
    };
    auto words = [&] {
        std::istringstream s(line);
        std::vector<std::string> w;
        for (std::string word; s >> word;) {
            w.push_back(word);
        }
        return w;
    };
    if (!next() || line != kMagic) {
        return bad(std::string("not a Steel Cover replay (the first line must be \"") + kMagic + "\")");
    }
    ReplayFile r;
    // A block of Base64 lines of the stated length.
    auto block = [&](size_t length, std::vector<uint8_t>& into) -> bool {
        std::string text64;
        // Stops as soon as the stated length is reached, so the next item's line stays unread; a
        // length of 0 takes no line. Lines that overshoot the length fail the comparison below.
        while (text64.size() < length && next()) {
            text64 += line;
        }
        std::string why;
        auto bytes = engine::base64Decode(text64, &why);
        if (text64.size() != length || !bytes) {
            error = fmt::format("line {}: the saved game's Base64 block is cut short or damaged{}", lineNo,
                                why.empty() ? "" : " (" + why + ")");
            return false;
        }
        into = std::move(*bytes);
        return true;
    };
    bool sawBattle = false;
    while (next()) {
        const std::vector<std::string> w = words();
        // Blank lines and # lines are skipped only between items. Inside a Base64 block or the
        // event list each line counts as data.
        if (w.empty() || w[0].front() == '#') {
            continue;
        }
        // The conditions below also do the reading: parseNumber stores the value, which is why
        // some branches are empty. A known word with a malformed value matches no branch and ends
        // as "unexpected".
        const std::string& key = w[0];
        if (key == "version" && w.size() == 2) {
            r.version = w[1];
        } else if (key == "seed" && w.size() == 2 && parseNumber(w[1], r.seed)) {
        } else if (key == "clock" && w.size() == 3 && parseNumber(w[1], r.clockUtcSeconds) &&
                   parseNumber(w[2], r.clockOffsetSeconds)) {
        } else if (key == "battle" && w.size() == 3 && (w[1] == "chapter" || w[1] == "level")) {
            int n = 0;
            if (!parseNumber(w[2], n) || n < 1) {
                return bad("the battle's number must be a whole number from 1");
            }
            (w[1] == "chapter" ? r.chapter : r.level) = n;
            sawBattle = true;
        } else if (key == "frames" && w.size() == 2 && parseNumber(w[1], r.frames) && r.frames >= 0) {
        } else if (key == "ads" && w.size() == 2 && (w[1] == "simulated" || w[1] == "none")) {
            r.ads = w[1];
        } else if ((key == "debug-keys" || key == "watch-adverts") && w.size() == 2 &&
                   (w[1] == "0" || w[1] == "1")) {
            (key == "debug-keys" ? r.debugKeys : r.watchAdverts) = w[1] == "1";
        } else if (key == "store" && w.size() == 2 && w[1] == "fresh") {
            r.store.reset();
        } else if ((key == "store" || key == "store-log") && w.size() == 3 && w[1] == "base64") {
            size_t length = 0;
            if (!parseNumber(w[2], length)) {
                return bad("the Base64 block's length must be a whole number");
            }
            std::vector<uint8_t> bytes;
            // `block` has already filled in `error`, so `bad` must not overwrite it.
            if (!block(length, bytes)) {
                return std::nullopt;
            }
            if (key == "store") {
                r.store = std::move(bytes);
            } else {
                r.storeLog = std::move(bytes);
            }
        } else if (key == "input" && w.size() == 2) {
            size_t count = 0;
            if (!parseNumber(w[1], count)) {
                return bad("\"input\" takes the number of events");
            }
            for (size_t i = 0; i < count; ++i) {
                if (!next()) {
                    return bad(fmt::format("the input ends after {} of its {} events", i, count));
                }
                const std::vector<std::string> e = words();
                engine::InputEvent event;
                size_t kind = 0;
                // A line of fewer than two words runs the search to its end without touching e[1],
                // and is refused below like an unknown kind.
                while (kind < kKindNames.size() && (e.size() < 2 || e[1] != kKindNames[kind])) {
                    ++kind;
                }
                if (e.size() < 3 || !parseNumber(e[0], event.frame) || kind == kKindNames.size()) {
                    return bad("an event is \"FRAME down|up|move X Y\" or \"FRAME keydown|keyup KEY\"");
                }
                event.kind = static_cast<engine::InputEvent::Kind>(kind);
                // Equal frames are allowed, since one frame can take in several events: 5, 5, 7
                // passes and 5, 4 is refused.
                if (!r.events.empty() && event.frame < r.events.back().frame) {
                    return bad("the events must be in frame order");
                }
                if (event.kind == engine::InputEvent::Kind::KeyDown ||
                    event.kind == engine::InputEvent::Kind::KeyUp) {
                    size_t k = 0;
                    // e[2] exists here, because lines of fewer than three words were refused
                    // above.
                    while (k < kKeyNames.size() && e[2] != kKeyNames[k]) {
                        ++k;
                    }
                    if (e.size() != 3 || k == kKeyNames.size()) {
                        return bad("unknown key \"" + e[2] + "\"");
                    }
                    event.key = static_cast<engine::Key>(k);
                } else if (e.size() != 4 || !parseNumber(e[2], event.position.x) ||
                           !parseNumber(e[3], event.position.y)) {
                    return bad("a pointer event takes the position in window pixels: X Y");
                }
                r.events.push_back(event);
            }
        } else if (key == "end" && w.size() == 2 && parseNumber(w[1], r.endFrame)) {
            // Only the version and the battle are required; other items left out keep the struct's
            // defaults. Parsing returns at this line, so text after it is not read.
            if (r.version.empty() || !sawBattle) {
                return bad("the replay names no version or no battle");
            }
            return r;
        } else {
            return bad("unexpected \"" + line + "\"");
        }
    }
    return bad("the replay is cut short: its last line must be \"end FRAMES\"");
}

std::optional<ReplayFile> ReplayFile::Load(const std::filesystem::path& path, std::string& error) {
    const auto bytes = readFile(path);
    if (!bytes) {
        error = "cannot read the replay " + path.string() + "; check the file's name";
        return std::nullopt;
    }
    std::string why;
    // Parse's reason, with its line number, goes into a separate string so that the path can be
    // put in front of it.
    auto r = Parse(std::string(bytes->begin(), bytes->end()), why);
    if (!r) {
        error = "the replay " + path.string() + " cannot be played: " + why;
    }
    return r;
}

bool ReplayFile::Save(const std::filesystem::path& path, std::string& error) const {
    const std::string text = ToText();
    if (!writeFile(path, std::vector<uint8_t>(text.begin(), text.end()))) {
        error =
            "cannot write the replay to " + path.string() + "; check that its folder exists and is writable";
        return false;
    }
    return true;
}

bool ReplayFile::TakeStore(const std::filesystem::path& dataDir, std::string& error) {
    const std::filesystem::path file = dataDir / engine::SqliteStore::kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // Clearing `store` is enough for a fresh player: ToText and PutStore look at `storeLog`
        // only when there is a store.
        store.reset();
        return true;
    }
    store = readFile(file);
    if (!store) {
        error = "cannot read the saved game " + file.string() + " to record it";
        return false;
    }
    // SQLite can hold committed changes in the write-ahead log that are not yet in the main file,
    // so the store alone could miss the latest progress. A log that is not there becomes an empty
    // one.
    storeLog = readFile(file.string() + "-wal").value_or(std::vector<uint8_t>{});
    return true;
}

bool ReplayFile::PutStore(const std::filesystem::path& dataDir, std::string& error) const {
    if (!store) {
        return true;
    }
    const std::filesystem::path file = dataDir / engine::SqliteStore::kFileName;
    // An empty log writes no file, so the folder must not hold an old "-wal" file, which SQLite
    // would pair with the new store.
    if (!writeFile(file, *store) || (!storeLog.empty() && !writeFile(file.string() + "-wal", storeLog))) {
        error = "cannot write the replay's saved game into " + dataDir.string();
        return false;
    }
    return true;
}

std::string ReplayVersionMismatch(const ReplayFile& replay) {
    // The texts must match exactly; no build counts as compatible with another.
    if (replay.version == BuildVersion()) {
        return {};
    }
    return fmt::format(
        "this replay was recorded by build {} and this is build {}; a replay is played only by the "
        "build that recorded it (record the run again with this build)",
        replay.version, BuildVersion());
}

} // namespace game
