/*
 * Backs the framework's basic types with text formatting and loading, rectangle operations, type
 * queries and message-table lookup. Class records and message maps both form chains from derived
 * class to base, held in function-local statics, and a query walks up until it matches or passes
 * the root. A command enters at OnCmdMsg, which starts at the object's own map and runs the first
 * matching row.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/framework/afxstate.h"
#include "platform/resources/resources.h"

// --- Text ----------------------------------------------------------------------

CString AfxFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    CString out;
    if (n > 0) {
        out.resize(static_cast<std::size_t>(n));
        // The length leaves out the terminator: for "abcde" n is 5 and the size passed is 6, the
        // last byte falling on the string's own terminator.
        std::vsnprintf(out.data(), out.size() + 1, format, again);
    }
    va_end(again);
    return out;
}

CString AfxLoadString(UINT nID) { return res::LoadString(nID); }

BOOL AfxLoadString(UINT nID, CString& out) {
    out = res::LoadString(nID);
    return out.empty() ? FALSE : TRUE;
}

// --- CRect -----------------------------------------------------------------------

void CRect::NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

BOOL CRect::IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }

BOOL CRect::UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }

// --- Run-time classes --------------------------------------------------------------

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    // The walk starts at this, so a class counts as derived from itself; records compare by
    // address, which works because each class has a single static one.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == pBaseClass) return TRUE;
    return FALSE;
}

const CRuntimeClass* CObject::GetThisClass() {
    static const CRuntimeClass rc{"CObject", static_cast<int>(sizeof(CObject)), nullptr};
    return &rc;
}

const CRuntimeClass* CObject::GetRuntimeClass() const { return GetThisClass(); }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

// --- Message tables ----------------------------------------------------------------

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT nMessage, UINT nCode,
                                            UINT nID) {
    // Derived tables are searched before their bases, so a derived row hides a base row for the
    // same message.
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
            // Both ends of the identifier range count: a row for 100..105 matches 105 but not 106.
            if (e->nMessage == nMessage && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)
                return e;
        }
    }
    return nullptr;
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
    const AFX_MSGMAP_ENTRY* e =
        AfxFindMessageEntry(GetMessageMap(), WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (!e) return FALSE;
    // The identifier goes in the low word and the code in the high word, so id 5 with code 2 gives
    // 0x00020005.
    AFX_MSG_CALL call{WM_COMMAND, MAKEWPARAM(static_cast<int>(nID), nCode), 0};
    // The handler's result is dropped; TRUE says only that a row was found and run.
    e->pfn(this, call);
    return TRUE;
}
