#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// A first-in, first-out queue that keeps its memory: taking from the front only moves a mark, and
// the taken places are reused before the queue grows. Object pools hand out and take back objects
// every frame; a queue that gives chunks back and asks for new ones would touch the heap each time.
template <typename T> class FifoQueue {
public:
    bool empty() const { return m_head == m_items.size(); }
    size_t size() const { return m_items.size() - m_head; }
    T& front() { return m_items[m_head]; }
    void pop_front() {
        m_items[m_head] = T{};
        if (++m_head == m_items.size()) {
            m_items.clear();
            m_head = 0;
        }
    }
    template <typename... Args> T& emplace_back(Args&&... args) {
        if (m_head > 0 && m_items.size() == m_items.capacity()) {
            m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_head));
            m_head = 0;
        }
        return m_items.emplace_back(std::forward<Args>(args)...);
    }
    void push_back(T value) { emplace_back(std::move(value)); }
    void clear() {
        m_items.clear();
        m_head = 0;
    }

    auto begin() { return m_items.begin() + static_cast<std::ptrdiff_t>(m_head); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin() + static_cast<std::ptrdiff_t>(m_head); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
    size_t m_head = 0;
};

} // namespace engine
