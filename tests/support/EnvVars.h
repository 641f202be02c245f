/*
 * Hides chosen environment variables for the length of a scope.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Unsets environment variables while it lives and puts back what was there.
class UnsetEnv {
public:
    explicit UnsetEnv(std::vector<std::string> names) {
        for (std::string& name : names) {
            const char* v = std::getenv(name.c_str());
            // Copied before the unset; nullopt keeps a missing variable apart from an empty one.
            m_saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
            ::unsetenv(name.c_str());
        }
    }
    ~UnsetEnv() {
        for (const auto& [name, value] : m_saved) {
            // Names that were missing are left alone. A name listed twice is saved as missing the
            // second time, and its first entry still restores it.
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            }
        }
    }
    UnsetEnv(const UnsetEnv&) = delete;
    UnsetEnv& operator=(const UnsetEnv&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace testing_support
