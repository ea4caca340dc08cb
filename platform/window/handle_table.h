// Objects named by generational handles. A handle holds a slot number and
// the slot's generation, which goes up whenever the slot is emptied: a
// handle kept past its object's end finds nothing, even once the slot holds
// another object. `Tag` marks the handles of one table (menus, say) so that
// they never pass for another table's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace win {

template <typename T, std::uintptr_t Tag = 0>
class HandleTable {
public:
    // Takes the object and returns its handle, never zero.
    std::uintptr_t Add(std::unique_ptr<T> object) {
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& s = m_slots[index];
        s.object = std::move(object);
        return Tag | (static_cast<std::uintptr_t>(s.generation) << 32) | (index + 1);
    }

    // Null for zero, stale and foreign handles.
    T* Find(std::uintptr_t handle) const {
        const std::size_t i = IndexOf(handle);
        return i < m_slots.size() ? m_slots[i].object.get() : nullptr;
    }

    // Empties the handle's slot and hands its object back, for the caller to
    // free when nothing uses it any more.
    std::unique_ptr<T> Remove(std::uintptr_t handle) {
        const std::size_t i = IndexOf(handle);
        if (i >= m_slots.size()) return nullptr;
        std::unique_ptr<T> object = std::move(m_slots[i].object);
        ++m_slots[i].generation;
        m_free.push_back(static_cast<std::uint32_t>(i));
        return object;
    }

    // Frees every object; no handle given out so far finds anything again.
    void Clear() {
        for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
            if (!m_slots[i].object) continue;
            m_slots[i].object.reset();
            ++m_slots[i].generation;
            m_free.push_back(i);
        }
    }

private:
    struct Slot {
        std::unique_ptr<T> object;
        std::uint32_t generation = 1;
    };

    // The slot of a live object, else the number of slots.
    std::size_t IndexOf(std::uintptr_t handle) const {
        if ((handle & Tag) != Tag) return m_slots.size();
        handle &= ~Tag;
        const auto number = static_cast<std::uint32_t>(handle & 0xFFFFFFFFu);
        const auto generation = static_cast<std::uint32_t>(handle >> 32);
        if (number == 0 || number > m_slots.size()) return m_slots.size();
        const Slot& s = m_slots[number - 1];
        return s.object && s.generation == generation ? number - 1 : m_slots.size();
    }

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;  // emptied slots, the last emptied reused first
};

}  // namespace win
