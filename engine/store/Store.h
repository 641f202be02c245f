#pragma once

#include <atomic>
#include <cstdint>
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
    // The answer to one read: the value, or none; `failed` when the store could not be read (logged),
    // which is not the same as an absent key - nothing may be written over it on that account.
    struct Lookup {
        std::optional<std::string> value;
        bool failed = false;
    };

    virtual ~Store() = default;

    virtual Lookup lookup(std::string_view key) const = 0;
    // The value, or none when the key is absent or could not be read.
    std::optional<std::string> get(std::string_view key) const { return lookup(key).value; }
    // False when the value could not be saved (logged); the previous value is then still there.
    virtual bool set(std::string_view key, std::string_view value) = 0;
    // True when the key was there and is gone now.
    virtual bool remove(std::string_view key) = 0;
    virtual bool contains(std::string_view key) const = 0;
    // Every key, in ascending byte order.
    virtual std::vector<std::string> keys() const = 0;
    // Why what is written now will not outlast the run (the saved game is read-only, or the store
    // lives in memory only); empty when every successful write is lasting.
    virtual std::string notSaved() const { return {}; }

    // Tells stores apart over the life of the process, even one made where another one was.
    uint64_t serial() const { return m_serial; }

private:
    static uint64_t nextSerial() {
        static std::atomic<uint64_t> last{0};
        return ++last;
    }
    uint64_t m_serial = nextSerial();
};

} // namespace engine
