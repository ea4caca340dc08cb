// Scopes that change a device context for as long as they live: a drawing
// object selected into it, or its whole state saved. Code that changes a DC
// for a few calls uses these rather than restoring by hand, so that every
// early return puts the DC back as it was.
#pragma once

#include "platform/draw/gdi.h"

namespace draw {

// Selects `obj` into `hdc` and, on destruction, selects back the object it
// replaced. A null object selects nothing (so a font that may be absent
// needs no test of its own); a selection the DC refuses restores nothing.
class SelectScope {
public:
    SelectScope(HDC hdc, HGDIOBJ obj) : m_hdc(hdc) { Select(obj); }
    ~SelectScope() {
        if (m_old) SelectObject(m_hdc, m_old);
    }
    SelectScope(const SelectScope&) = delete;
    SelectScope& operator=(const SelectScope&) = delete;

    // Selects another object of the same kind; the destructor still puts
    // back the one that was there before the first selection.
    void Select(HGDIOBJ obj) {
        if (!m_hdc || !obj) return;
        HGDIOBJ replaced = SelectObject(m_hdc, obj);
        if (!m_old) m_old = replaced;
    }

private:
    HDC m_hdc;
    HGDIOBJ m_old = nullptr;
};

// Saves the whole state of `hdc` (origins, clip, objects, colours, modes)
// and restores it on destruction.
class SavedDCState {
public:
    explicit SavedDCState(HDC hdc) : m_hdc(hdc), m_saved(SaveDC(hdc)) {}
    ~SavedDCState() {
        if (m_saved) RestoreDC(m_hdc, m_saved);
    }
    SavedDCState(const SavedDCState&) = delete;
    SavedDCState& operator=(const SavedDCState&) = delete;

private:
    HDC m_hdc;
    int m_saved;
};

}  // namespace draw
