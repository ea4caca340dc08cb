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
    SelectScope(HDC hdc, HGDIOBJ obj) : hdc_(hdc) { Select(obj); }
    ~SelectScope() {
        if (old_) SelectObject(hdc_, old_);
    }
    SelectScope(const SelectScope&) = delete;
    SelectScope& operator=(const SelectScope&) = delete;

    // Selects another object of the same kind; the destructor still puts
    // back the one that was there before the first selection.
    void Select(HGDIOBJ obj) {
        if (!hdc_ || !obj) return;
        HGDIOBJ replaced = SelectObject(hdc_, obj);
        if (!old_) old_ = replaced;
    }

private:
    HDC hdc_;
    HGDIOBJ old_ = nullptr;
};

// Saves the whole state of `hdc` (origins, clip, objects, colours, modes)
// and restores it on destruction.
class SavedDCState {
public:
    explicit SavedDCState(HDC hdc) : hdc_(hdc), saved_(SaveDC(hdc)) {}
    ~SavedDCState() {
        if (saved_) RestoreDC(hdc_, saved_);
    }
    SavedDCState(const SavedDCState&) = delete;
    SavedDCState& operator=(const SavedDCState&) = delete;

private:
    HDC hdc_;
    int saved_;
};

}  // namespace draw
