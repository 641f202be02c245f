#include "engine/resources/JsonText.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace engine {

using nlohmann::json;

namespace {

// Nesting deeper than this is left to the library, which keeps its own stack.
constexpr int kMaxDepth = 256;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// One pass over the text. Every read either stands for exactly what the library makes of the same
// characters or gives up (false), and then the library reads the text from its start.
class PlainReader {
public:
    explicit PlainReader(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    bool document(json& out) {
        skipSpace();
        if (!value(out, 0)) {
            return false;
        }
        skipSpace();
        return m_p == m_end;
    }

private:
    void skipSpace() {
        constexpr uint64_t kEightSpaces = 0x2020202020202020ull;
        for (;;) {
            // Indentation comes in long runs of spaces: eight at a time.
            uint64_t word = 0;
            while (m_end - m_p >= 8 && (std::memcpy(&word, m_p, 8), word == kEightSpaces)) {
                m_p += 8;
            }
            if (m_p == m_end || (*m_p != ' ' && *m_p != '\n' && *m_p != '\r' && *m_p != '\t')) {
                return;
            }
            ++m_p;
        }
    }

    bool literal(std::string_view word) {
        if (static_cast<size_t>(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word) {
            return false;
        }
        m_p += word.size();
        return true;
    }

    bool value(json& out, int depth) {
        if (m_p == m_end) {
            return false;
        }
        switch (*m_p) {
        case '{':
            return object(out, depth + 1);
        case '[':
            return array(out, depth + 1);
        case '"': {
            std::string s;
            if (!string(s)) {
                return false;
            }
            out = std::move(s);
            return true;
        }
        case 't':
            out = true;
            return literal("true");
        case 'f':
            out = false;
            return literal("false");
        case 'n':
            out = nullptr;
            return literal("null");
        default:
            return number(out);
        }
    }

    // The members of an object or the items of a list, each read by `item`, between commas up to `close`.
    template <typename Item> bool sequence(char close, Item&& item) {
        skipSpace();
        if (m_p != m_end && *m_p == close) {
            ++m_p;
            return true;
        }
        for (;;) {
            if (!item()) {
                return false;
            }
            skipSpace();
            if (m_p == m_end) {
                return false;
            }
            if (*m_p == close) {
                ++m_p;
                return true;
            }
            if (*m_p != ',') {
                return false;
            }
            ++m_p;
            skipSpace();
        }
    }

    bool object(json& out, int depth) {
        if (depth > kMaxDepth) {
            return false;
        }
        ++m_p; // '{'
        out = json::object();
        auto& members = out.get_ref<json::object_t&>();
        std::string key;
        return sequence('}', [&] {
            if (m_p == m_end || *m_p != '"' || !string(key)) {
                return false;
            }
            skipSpace();
            if (m_p == m_end || *m_p != ':') {
                return false;
            }
            ++m_p;
            skipSpace();
            // A key given twice keeps its first place and its last value, as in the library.
            return value(members[std::move(key)], depth);
        });
    }

    bool array(json& out, int depth) {
        if (depth > kMaxDepth) {
            return false;
        }
        ++m_p; // '['
        out = json::array();
        auto& items = out.get_ref<json::array_t&>();
        return sequence(']', [&] {
            items.emplace_back();
            return value(items.back(), depth);
        });
    }

    // The bytes after a lead byte of a UTF-8 sequence, checked as strictly as the library checks them.
    bool utf8Tail(unsigned char lead) {
        auto in = [&](size_t at, unsigned char lo, unsigned char hi) {
            if (m_end - m_p <= static_cast<std::ptrdiff_t>(at)) {
                return false;
            }
            const auto c = static_cast<unsigned char>(m_p[at]);
            return c >= lo && c <= hi;
        };
        int length = 0;
        bool ok = false;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            ok = in(1, 0x80, 0xBF);
        } else if (lead == 0xE0) {
            length = 3;
            ok = in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF);
        } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
            length = 3;
            ok = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF);
        } else if (lead == 0xED) {
            length = 3;
            ok = in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF);
        } else if (lead == 0xF0) {
            length = 4;
            ok = in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF);
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            length = 4;
            ok = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF);
        } else if (lead == 0xF4) {
            length = 4;
            ok = in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF);
        }
        if (ok) {
            m_p += length;
        }
        return ok;
    }

    // A string from its opening quote; \u escapes are left to the library.
    bool string(std::string& out) {
        ++m_p; // '"'
        out.clear();
        const char* run = m_p;
        while (m_p != m_end) {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                out.append(run, m_p);
                ++m_p;
                return true;
            }
            if (c < 0x20) {
                return false;
            }
            if (c < 0x80 && c != '\\') {
                ++m_p;
                continue;
            }
            if (c >= 0x80) {
                if (!utf8Tail(c)) {
                    return false;
                }
                continue;
            }
            out.append(run, m_p);
            if (m_end - m_p < 2) {
                return false;
            }
            switch (m_p[1]) {
            case '"':
            case '\\':
            case '/':
                out += m_p[1];
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            default:
                return false;
            }
            m_p += 2;
            run = m_p;
        }
        return false;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?: a whole number without fraction or exponent (signed
    // when negative, unsigned otherwise), a fraction otherwise; what does not fit is left to the library.
    bool number(json& out) {
        const char* start = m_p;
        const bool negative = *m_p == '-';
        if (negative) {
            ++m_p;
        }
        if (m_p == m_end || !isDigit(*m_p)) {
            return false;
        }
        if (*m_p == '0') {
            ++m_p;
        } else {
            digits();
        }
        bool whole = true;
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (!digits()) {
                return false;
            }
            whole = false;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-')) {
                ++m_p;
            }
            if (!digits()) {
                return false;
            }
            whole = false;
        }
        if (whole) {
            return negative ? convert<json::number_integer_t>(start, out)
                            : convert<json::number_unsigned_t>(start, out);
        }
        // Both this and the library's strtod give the nearest double to the decimal text.
        return convert<json::number_float_t>(start, out) && std::isfinite(out.get<json::number_float_t>());
    }

    // Steps over a run of digits; false when there is none.
    bool digits() {
        const char* from = m_p;
        while (m_p != m_end && isDigit(*m_p)) {
            ++m_p;
        }
        return m_p != from;
    }

    // The number from `start` to here as a T; false when it does not fit one.
    template <typename T> bool convert(const char* start, json& out) {
        T v = 0;
        const auto r = std::from_chars(start, m_p, v);
        out = v;
        return r.ec == std::errc{} && r.ptr == m_p;
    }

    const char* m_p;
    const char* m_end;
};

} // namespace

json parseJsonText(std::string_view text) {
    json out;
    if (PlainReader(text).document(out)) {
        return out;
    }
    return json::parse(text, nullptr, false);
}

} // namespace engine
