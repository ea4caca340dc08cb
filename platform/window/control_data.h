// The slot on each window where a standard control's class keeps the
// state of that one control. It is freed with the window, whoever's
// procedure handled the window last.
#pragma once

#include <memory>

#include "platform/window/user.h"

namespace win {

class ControlData {
public:
    // `kind` tells one class's state from another's (any address unique to the class).
    explicit ControlData(const void* kind) : m_kind(kind) {}
    virtual ~ControlData() = default;
    const void* Kind() const { return m_kind; }

private:
    const void* m_kind;
};

// Null when the window is gone or holds nothing.
ControlData* GetControlData(HWND hwnd);
// Replaces what the window holds (null empties the slot) and returns what it
// holds now; null, with `data` freed, when the window is gone.
ControlData* SetControlData(HWND hwnd, std::unique_ptr<ControlData> data);

}  // namespace win
