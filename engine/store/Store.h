#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The device's persistent key-value store: string keys to string values. Every write is durable
// when the call returns (it survives a crash or a power cut right after). Writes that cannot be
// made are reported in the error log and by the return value; what was saved before stays.
class Store {
public:
    virtual ~Store() = default;

    virtual std::optional<std::string> get(std::string_view key) const = 0;
    // False when the value could not be saved (logged); the previous value is then still there.
    virtual bool set(std::string_view key, std::string_view value) = 0;
    // True when the key was there and is gone now.
    virtual bool remove(std::string_view key) = 0;
    virtual bool contains(std::string_view key) const = 0;
    // Every key, in ascending byte order.
    virtual std::vector<std::string> keys() const = 0;
};

} // namespace engine
