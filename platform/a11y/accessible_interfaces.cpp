// The GObject side of the accessible objects: the ATK interfaces a window's
// object implements (object, component, action, text, editable text, window)
// and the types that combine them.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/a11y/accessible_object.h"
#include "platform/a11y/registry.h"

namespace a11y::objects {

// The one source for child count, child lookup and index, so the three agree. The pointers are
// borrowed: a caller that hands one out adds its own reference. A detached object and a menu item
// have no children.
std::vector<AtkObject*> ChildObjects(AtkObject* object) {
    std::vector<AtkObject*> r;
    Accessible* a = Cast(object);
    Registry* reg = Registry::Current();
    if (!reg || !a->hwnd || IsItem(a)) return r;
    if (a->kind == Kind::Menu) {
        // Makes the items if the menu has none yet, without signals, since this only answers a
        // question.
        RefreshMenuItems(object, false);
        return *a->items;
    }
    for (HWND c : reg->ChildrenOf(a->hwnd))
        if (AtkObject* o = reg->Find(c)) r.push_back(o);
    return r;
}

// The caller frees the whole set, names and values included, so each part is allocated with GLib
// and no literal is put in directly.
AtkAttributeSet* GetAttributes(AtkObject*) {
    // Lets a screen reader tell our toolkit's objects from others.
    auto* attr = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    attr->name = g_strdup("toolkit");
    attr->value = g_strdup("quorvane");
    return g_slist_append(nullptr, attr);
}

// Counts UTF-8 characters, the unit of ATK offsets, not bytes: "añb" is 3 although it takes 4
// bytes.
gint Count(const std::string& s) { return static_cast<gint>(g_utf8_strlen(s.c_str(), -1)); }

// Characters [start, end) of `s`; end -1 is the end.
std::string Slice(const std::string& s, gint start, gint end) {
    // Out-of-range arguments are narrowed, not refused. From "añb", 1 to 2 gives the two bytes of
    // "ñ", 2 to 9 gives "b", and 3 to 2 gives an empty string.
    const gint n = Count(s);
    if (end < 0 || end > n) end = n;
    start = std::clamp(start, 0, n);
    if (end <= start) return {};
    const char* b = g_utf8_offset_to_pointer(s.c_str(), start);
    const char* e = g_utf8_offset_to_pointer(s.c_str(), end);
    return std::string(b, e);
}

namespace {

// --- AtkObject -------------------------------------------------------------------

const gchar* GetName(AtkObject* object) {
    // The name is read from the window anew and kept in the object, because ATK expects a pointer
    // the caller does not free. It holds until the name is next replaced.
    Accessible* a = Cast(object);
    *a->name = CurrentName(a);
    return a->name->c_str();
}

const gchar* GetDescription(AtkObject* object) {
    Accessible* a = Cast(object);
    // Kept in the object's own string so the pointer stays valid.
    g_free(object->description);
    object->description = nullptr;
    // Menu items and detached objects have no description and answer null.
    if (a->hwnd && !IsItem(a) && wnd::IsWindow(a->hwnd)) object->description = g_strdup(DescriptionOf(a->hwnd).c_str());
    return object->description;
}

// An item's parent is the object of the menu window it lies in, a top level's is the application,
// and another window's is the object of its parent window. The pointer is borrowed, and null once
// the window is detached.
AtkObject* GetParent(AtkObject* object) {
    Accessible* a = Cast(object);
    Registry* r = Registry::Current();
    if (!a->hwnd || !r) return nullptr;
    if (IsItem(a)) return r->Find(a->hwnd);
    if (IsTopLevelKind(a->kind)) return r->Root();
    return r->Find(wnd::GetAncestor(a->hwnd, GA_PARENT));
}

gint GetNChildren(AtkObject* object) { return static_cast<gint>(ChildObjects(object).size()); }

AtkObject* RefChild(AtkObject* object, gint i) {
    const auto children = ChildObjects(object);
    // The index may come from an earlier count, and children may have gone since, so it is checked
    // against the present list.
    if (i < 0 || i >= static_cast<gint>(children.size())) return nullptr;
    return ATK_OBJECT(g_object_ref(children[static_cast<std::size_t>(i)]));
}

gint GetIndexInParent(AtkObject* object) {
    // Asks through ATK instead of calling GetParent, so a parent set on the object by other means
    // is honoured as well.
    AtkObject* parent = atk_object_get_parent(object);
    return parent ? IndexOfChild(parent, object) : -1;
}

AtkStateSet* RefStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    // Computed from the window now, not taken from the recorded states: those serve only to find
    // what changed since the last refresh.
    const guint64 bits = CurrentStates(Cast(object));
    for (int s = 0; s < 64; ++s)
        if (bits & (guint64{1} << s)) atk_state_set_add_state(set, static_cast<AtkStateType>(s));
    return set;
}

void AddRelation(AtkRelationSet* set, AtkRelationType type, const std::vector<HWND>& targets) {
    Registry* reg = Registry::Current();
    std::vector<AtkObject*> objects;
    // Targets without an object are skipped, and a relation left with no target is not added at
    // all.
    for (HWND t : targets)
        if (AtkObject* o = reg ? reg->Find(t) : nullptr) objects.push_back(o);
    if (objects.empty()) return;
    AtkRelation* relation = atk_relation_new(objects.data(), static_cast<gint>(objects.size()), type);
    atk_relation_set_add(set, relation);
    // The set took its own reference when the relation was added, so the one from atk_relation_new
    // is dropped here.
    g_object_unref(relation);
}

AtkRelationSet* RefRelationSet(AtkObject* object) {
    AtkRelationSet* set = atk_relation_set_new();
    Accessible* a = Cast(object);
    // The caller always gets a set it owns; for an item or a window that has gone it is simply
    // empty.
    if (!a->hwnd || IsItem(a) || !wnd::IsWindow(a->hwnd)) return set;
    AddRelation(set, ATK_RELATION_LABELLED_BY, LabelsOf(a->hwnd));
    AddRelation(set, ATK_RELATION_LABEL_FOR, LabelledBy(a->hwnd));
    AddRelation(set, ATK_RELATION_MEMBER_OF, RadioGroupOf(a->hwnd));
    return set;
}

GObjectClass* g_baseParent = nullptr;

// Runs once for each object, whatever its type, since only the base type is registered with it.
// GObject has zeroed the memory, so hwnd is null until the maker sets it.
void InstanceInit(GTypeInstance* instance, gpointer) {
    Accessible* a = Cast(instance);
    // Stands for "not an item"; NewItem overwrites it with a position from 0 up.
    a->item = -1;
    a->name = new std::string;
    a->text = new std::string;
    a->items = new std::vector<AtkObject*>;
    ++LiveObjects();
}

void Finalize(GObject* object) {
    Accessible* a = Cast(object);
    for (AtkObject* item : *a->items) {
        // Items may be referenced from outside and live on, so they are cut off from the menu
        // window before the menu's own reference is dropped.
        Cast(item)->hwnd = nullptr;
        g_object_unref(item);
    }
    delete a->items;
    delete a->name;
    delete a->text;
    --LiveObjects();
    g_baseParent->finalize(object);
}

void BaseClassInit(gpointer klass, gpointer) {
    // Kept so Finalize can chain up; without that call the parent class would never release its
    // own fields.
    g_baseParent = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
    // The derived types pass no class initialiser of their own: GObject copies the parent's class,
    // so they inherit these entries.
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    AtkObjectClass* k = ATK_OBJECT_CLASS(klass);
    k->get_name = GetName;
    k->get_description = GetDescription;
    k->get_parent = GetParent;
    k->get_n_children = GetNChildren;
    k->ref_child = RefChild;
    k->get_index_in_parent = GetIndexInParent;
    k->ref_state_set = RefStateSet;
    k->ref_relation_set = RefRelationSet;
    k->get_attributes = GetAttributes;
}

// --- Component -------------------------------------------------------------------

// Screen rectangle in the layer's pixels.
bool ScreenRect(Accessible* a, RECT* out) {
    if (!a->hwnd || !wnd::IsWindow(a->hwnd)) return false;
    if (IsItem(a)) {
        win::MenuItemInfo info;
        if (!ItemInfo(a, &info)) return false;
        // An item's rectangle is relative to the menu's client area. With the client origin at
        // 100, a left edge of 4 becomes 104 on the screen.
        POINT o{0, 0};
        wnd::ClientToScreen(a->hwnd, &o);
        *out = RECT{info.rect.left + o.x, info.rect.top + o.y, info.rect.right + o.x, info.rect.bottom + o.y};
        return true;
    }
    return wnd::GetWindowRect(a->hwnd, out) != FALSE;
}

// A point in the layer's screen pixels to the coordinates ATK asked for.
void Convert(Accessible* a, AtkCoordType coords, gint* x, gint* y) {
    // Stays at zero for screen coordinates, so those are only scaled.
    POINT origin{0, 0};
    if (coords == ATK_XY_WINDOW) {
        RECT top{};
        wnd::GetWindowRect(wnd::GetAncestor(a->hwnd, GA_ROOT), &top);
        origin = POINT{top.left, top.top};
    } else if (coords == ATK_XY_PARENT) {
        RECT parent{};
        if (AtkObject* p = atk_object_get_parent(ATK_OBJECT(a)); p && ScreenRect(Cast(p), &parent))
            origin = POINT{parent.left, parent.top};
    }
    // The origin is in layer pixels too, so it is subtracted before scaling. With the window's
    // left edge at 100 and a scale of 2, x 130 becomes (130 - 100) * 2 = 60.
    const int k = wnd::ScreenScale();
    *x = static_cast<gint>((*x - origin.x) * k);
    *y = static_cast<gint>((*y - origin.y) * k);
}

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords) {
    Accessible* a = Cast(component);
    RECT r{};
    *x = *y = *width = *height = -1;
    // The -1 values written above are the answer when there is no rectangle.
    if (!ScreenRect(a, &r)) return;
    *x = static_cast<gint>(r.left);
    *y = static_cast<gint>(r.top);
    Convert(a, coords, x, y);
    // Width and height do not depend on an origin, so they are scaled here and not passed to
    // Convert.
    const int k = wnd::ScreenScale();
    *width = static_cast<gint>((r.right - r.left) * k);
    *height = static_cast<gint>((r.bottom - r.top) * k);
}

// Success is judged by asking afterwards who has the activation or the focus, since a window may
// pass it on while handling the change.
gboolean GrabFocus(AtkComponent* component) {
    Accessible* a = Cast(component);
    if (!a->hwnd || IsItem(a) || !wnd::IsWindow(a->hwnd)) return FALSE;
    // A null result from SetActiveWindow is not yet a failure: the window still counts as
    // activated if it is the active one now.
    if (IsTopLevelKind(a->kind)) return wnd::SetActiveWindow(a->hwnd) || wnd::GetActiveWindow() == a->hwnd;
    if (!Focusable(a->kind) || !wnd::IsWindowEnabled(a->hwnd)) return FALSE;
    wnd::SetFocus(a->hwnd);
    return wnd::GetFocus() == a->hwnd;
}

AtkLayer GetLayer(AtkComponent* component) {
    Accessible* a = Cast(component);
    // Tested before the top-level kinds, so a menu is a popup whatever that test says of it.
    if (a->kind == Kind::Menu || IsItem(a)) return ATK_LAYER_POPUP;
    return IsTopLevelKind(a->kind) ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

// Position, size and hit tests are left to ATK's own code, which works from the extents.
void ComponentInit(gpointer iface, gpointer) {
    auto* c = static_cast<AtkComponentIface*>(iface);
    c->get_extents = GetExtents;
    c->grab_focus = GrabFocus;
    c->get_layer = GetLayer;
}

// --- Action ----------------------------------------------------------------------

gint GetNActions(AtkAction*) { return 1; }
const gchar* GetActionName(AtkAction*, gint i) { return i == 0 ? "click" : nullptr; }

// Posted, as a click would be: the action may open a modal window, and the
// caller must have its answer before that window's loop runs.
gboolean DoAction(AtkAction* action, gint i) {
    Accessible* a = Cast(action);
    // Action 0 is the only one. A TRUE answer further down means the message was queued, not that
    // the click has been handled.
    if (i != 0 || !a->hwnd || !wnd::IsWindow(a->hwnd)) return FALSE;
    if (IsItem(a)) {
        win::MenuItemInfo info;
        if (!ItemInfo(a, &info) || !info.enabled || info.separator) return FALSE;
        // The middle of the item in client coordinates, which is what a mouse message carries:
        // edges at 10 and 30 give 20. The menu gets the release of the button there, as if the
        // user had clicked.
        const int x = (info.rect.left + info.rect.right) / 2, y = (info.rect.top + info.rect.bottom) / 2;
        return wnd::PostMessage(a->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // Checked when asked; a button disabled after this point still has the message in its queue.
    if (!wnd::IsWindowEnabled(a->hwnd)) return FALSE;
    return wnd::PostMessage(a->hwnd, BM_CLICK, 0, 0);
}

void ActionInit(gpointer iface, gpointer) {
    auto* c = static_cast<AtkActionIface*>(iface);
    c->get_n_actions = GetNActions;
    c->get_name = GetActionName;
    // The same function serves both names, so the localized name is "click" too.
    c->get_localized_name = GetActionName;
    c->do_action = DoAction;
}

// --- Text ------------------------------------------------------------------------

gchar* GetText(AtkText* text, gint start, gint end) {
    // The copy belongs to the caller, who frees it with g_free.
    return g_strdup(Slice(CurrentText(Cast(text)), start, end).c_str());
}

gint GetCharacterCount(AtkText* text) { return Count(CurrentText(Cast(text))); }

gunichar GetCharacterAtOffset(AtkText* text, gint offset) {
    // An offset at or past the end gives an empty slice and so 0. A negative one must not reach
    // here: -1 would ask for the range -1 to 0, which is empty as well.
    const std::string c = Slice(CurrentText(Cast(text)), offset, offset + 1);
    return c.empty() ? 0 : g_utf8_get_char(c.c_str());
}

bool IsEditWindow(const Accessible* a) { return a->kind == Kind::Edit && a->hwnd && wnd::IsWindow(a->hwnd); }

std::pair<gint, gint> Selection(const Accessible* a) {
    // Labels share the text interface but have no selection, so they answer with an empty one at
    // 0.
    if (!IsEditWindow(a)) return {0, 0};
    DWORD start = 0, end = 0;
    wnd::SendMessage(a->hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<gint>(start), static_cast<gint>(end)};
}

// The end of the selection is taken as the caret, also when the user selected backwards.
gint GetCaretOffset(AtkText* text) { return Selection(Cast(text)).second; }

gboolean Select(Accessible* a, gint start, gint end) {
    if (!IsEditWindow(a)) return FALSE;
    // Sent, not posted, so the new selection is in place when the editing functions send their
    // next message. TRUE does not tell whether the control narrowed the range.
    wnd::SendMessage(a->hwnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    return TRUE;
}

gboolean SetCaretOffset(AtkText* text, gint offset) { return Select(Cast(text), offset, offset); }

// An edit has at most one selection; a bare caret, where start equals end, counts as none.
gint GetNSelections(AtkText* text) {
    const auto [start, end] = Selection(Cast(text));
    return start != end ? 1 : 0;
}

gchar* GetSelection(AtkText* text, gint n, gint* start, gint* end) {
    const auto sel = Selection(Cast(text));
    *start = sel.first;
    *end = sel.second;
    // The bounds are already written by now, so a caller that gets null still learns where the
    // caret is.
    if (n != 0 || sel.first == sel.second) return nullptr;
    return g_strdup(Slice(CurrentText(Cast(text)), sel.first, sel.second).c_str());
}

gboolean SetSelection(AtkText* text, gint n, gint start, gint end) {
    return n == 0 ? Select(Cast(text), start, end) : FALSE;
}
// There is only one selection to hold, so adding a range replaces the present one.
gboolean AddSelection(AtkText* text, gint start, gint end) { return Select(Cast(text), start, end); }
gboolean RemoveSelection(AtkText* text, gint n) {
    // Removing collapses the selection to its end and leaves the text alone.
    const gint caret = Selection(Cast(text)).second;
    return n == 0 ? Select(Cast(text), caret, caret) : FALSE;
}

// The word (a run of letters and digits) around `offset`, or the character there.
std::pair<gint, gint> WordAround(const std::string& s, gint offset) {
    const gint n = Count(s);
    auto isWord = [&](gint i) {
        const std::string c = Slice(s, i, i + 1);
        return !c.empty() && g_unichar_isalnum(g_utf8_get_char(c.c_str()));
    };
    // In "ab cd" offset 1 gives 0 to 2. Offset 2, the blank right after "ab", also gives 0 to 2,
    // because the search looks back from it; offset 3 gives 3 to 5.
    offset = std::clamp(offset, 0, n);
    gint start = offset, end = offset;
    while (start > 0 && isWord(start - 1)) --start;
    while (end < n && isWord(end)) ++end;
    // No word on either side: the single character at the offset is taken, or an empty range at
    // the end of the text.
    if (start == end) end = std::min(n, offset + 1);
    return {start, end};
}

gchar* GetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
    const std::string s = CurrentText(Cast(text));
    const gint n = Count(s);
    std::pair<gint, gint> range{0, n};  // lines, sentences, paragraphs: the one line there is
    // Both ends are clamped, so an offset at the end gives an empty range instead of reaching past
    // it.
    if (granularity == ATK_TEXT_GRANULARITY_CHAR) range = {std::clamp(offset, 0, n), std::clamp(offset + 1, 0, n)};
    if (granularity == ATK_TEXT_GRANULARITY_WORD) range = WordAround(s, offset);
    *start = range.first;
    *end = range.second;
    return g_strdup(Slice(s, range.first, range.second).c_str());
}

gchar* GetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
    // Maps the older boundary types to granularities. Word start and word end give the same range,
    // without the blanks between words, and the types not named here give the whole line.
    AtkTextGranularity g = ATK_TEXT_GRANULARITY_LINE;
    if (boundary == ATK_TEXT_BOUNDARY_CHAR) g = ATK_TEXT_GRANULARITY_CHAR;
    if (boundary == ATK_TEXT_BOUNDARY_WORD_START || boundary == ATK_TEXT_BOUNDARY_WORD_END)
        g = ATK_TEXT_GRANULARITY_WORD;
    return GetStringAtOffset(text, offset, g, start, end);
}

// One run over the whole text: the control draws it in one font and colour.
// (An empty run would leave a screen reader with no text at all.)
AtkAttributeSet* GetRunAttributes(AtkText* text, gint offset, gint* start, gint* end) {
    const gint n = Count(CurrentText(Cast(text)));
    *start = 0;
    *end = n;
    (void)offset;
    // A null set means no attributes; the answer lies in the bounds.
    return nullptr;
}

AtkAttributeSet* GetDefaultAttributes(AtkText*) { return nullptr; }

// Where the text lies: the control's rectangle (inside an edit's border),
// shared evenly among its characters. The controls' fonts are the window
// layer's business; what a reader needs is each character's place in the
// line and on the screen, in order.
bool TextBox(Accessible* a, RECT* box, gint* count) {
    *count = Count(CurrentText(a));
    // The count is already set at this point, even if there is no rectangle.
    if (!ScreenRect(a, box)) return false;
    // A box of 4 pixels or less would vanish or turn inside out, so it keeps its size; one 5 wide
    // shrinks to 1.
    if (a->kind == Kind::Edit && box->right - box->left > 4 && box->bottom - box->top > 4) {
        box->left += 2;
        box->top += 2;
        box->right -= 2;
        box->bottom -= 2;
    }
    return true;
}

void CharRange(const RECT& box, gint count, gint first, gint last, AtkTextRectangle* out) {
    const long width = box.right - box.left;
    // Multiplying before dividing spreads the remainder. A width of 100 over 3 characters gives
    // edges at 0, 33, 66 and 100, so neighbours meet without gaps. With no characters each edge is
    // the left one.
    const auto at = [&](gint i) { return static_cast<gint>(box.left + (count > 0 ? width * i / count : 0)); };
    out->x = at(first);
    out->y = static_cast<gint>(box.top);
    out->width = at(last) - at(first);
    out->height = static_cast<gint>(box.bottom - box.top);
}

void GetCharacterExtents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height,
                         AtkCoordType coords) {
    Accessible* a = Cast(text);
    RECT box{};
    gint count = 0;
    *x = *y = *width = *height = -1;
    // The offset must name a character: the caret place after the last one has no extents and
    // leaves the -1 values.
    if (!TextBox(a, &box, &count) || offset < 0 || offset >= count) return;
    AtkTextRectangle r{};
    CharRange(box, count, offset, offset + 1, &r);
    Convert(a, coords, &r.x, &r.y);
    const int k = wnd::ScreenScale();
    *x = r.x;
    *y = r.y;
    *width = r.width * k;
    *height = r.height * k;
}

void GetRangeExtents(AtkText* text, gint start, gint end, AtkCoordType coords, AtkTextRectangle* rect) {
    Accessible* a = Cast(text);
    RECT box{};
    gint count = 0;
    *rect = AtkTextRectangle{-1, -1, -1, -1};
    if (!TextBox(a, &box, &count)) return;
    start = std::clamp(start, 0, count);
    // A negative end means the end of the text, and an end before start becomes start. With 5
    // characters, 3 to 1 gives a rectangle of width 0 at character 3.
    end = end < 0 ? count : std::clamp(end, start, count);
    CharRange(box, count, start, end, rect);
    Convert(a, coords, &rect->x, &rect->y);
    const int k = wnd::ScreenScale();
    rect->width *= k;
    rect->height *= k;
}

gint GetOffsetAtPoint(AtkText* text, gint x, gint y, AtkCoordType coords) {
    Accessible* a = Cast(text);
    RECT box{};
    gint count = 0;
    // With no characters there is no offset to name, even if the point lies inside the control.
    if (!TextBox(a, &box, &count) || count == 0) return -1;
    gint left = static_cast<gint>(box.left), top = static_cast<gint>(box.top);
    Convert(a, coords, &left, &top);
    const int k = wnd::ScreenScale();
    // The point arrives in scaled pixels, so the box is scaled before comparing.
    const long width = (box.right - box.left) * k, height = (box.bottom - box.top) * k;
    if (x < left || y < top || x >= left + width || y >= top + height || width <= 0) return -1;
    // The inverse of CharRange: 45 pixels into a width of 100 with 5 characters is 45 * 5 / 100 =
    // 2. The test above keeps x inside the width, so the result stays below count.
    return static_cast<gint>((x - left) * count / width);
}

void TextInit(gpointer iface, gpointer) {
    auto* t = static_cast<AtkTextIface*>(iface);
    t->get_text = GetText;
    t->get_character_count = GetCharacterCount;
    t->get_character_at_offset = GetCharacterAtOffset;
    t->get_caret_offset = GetCaretOffset;
    t->set_caret_offset = SetCaretOffset;
    t->get_n_selections = GetNSelections;
    t->get_selection = GetSelection;
    t->set_selection = SetSelection;
    t->add_selection = AddSelection;
    t->remove_selection = RemoveSelection;
    t->get_string_at_offset = GetStringAtOffset;
    t->get_text_at_offset = GetTextAtOffset;
    t->get_run_attributes = GetRunAttributes;
    t->get_default_attributes = GetDefaultAttributes;
    t->get_character_extents = GetCharacterExtents;
    t->get_range_extents = GetRangeExtents;
    t->get_offset_at_point = GetOffsetAtPoint;
}

// --- Editable text ---------------------------------------------------------------

bool Editable(Accessible* a) { return IsEditWindow(a) && IsEditable(a->hwnd); }

void SetTextContents(AtkEditableText* text, const gchar* contents) {
    Accessible* a = Cast(text);
    // Null clears the text. Read-only edits are left alone, as in the other functions that change
    // text.
    if (Editable(a)) wnd::SetWindowText(a->hwnd, contents ? contents : "");
}

void InsertText(AtkEditableText* text, const gchar* string, gint length, gint* position) {
    Accessible* a = Cast(text);
    if (!Editable(a) || !string || !position) return;
    // The length is in bytes, unlike the position, which is in characters; a negative length means
    // up to the terminating zero.
    const std::string insert = length < 0 ? std::string(string) : std::string(string, static_cast<std::size_t>(length));
    // The position moves by what the text really grew. If 5 characters are passed and the control
    // accepts 3, it advances by 3.
    const gint before = Count(CurrentText(a));
    // An empty selection, so the replacement below inserts and overwrites nothing.
    Select(a, *position, *position);
    wnd::SendMessage(a->hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(insert.c_str()));
    *position += Count(CurrentText(a)) - before;
}

void DeleteText(AtkEditableText* text, gint start, gint end) {
    Accessible* a = Cast(text);
    if (!Editable(a)) return;
    // Replacing the selected range with an empty string is what deletes it; TRUE lets the user
    // undo that.
    Select(a, start, end);
    wnd::SendMessage(a->hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
}

void CopyText(AtkEditableText* text, gint start, gint end) {
    Accessible* a = Cast(text);
    // Copying changes no text, so a read-only edit is accepted here. The selection does move to
    // the copied range and stays there.
    if (!IsEditWindow(a)) return;
    Select(a, start, end);
    wnd::SendMessage(a->hwnd, WM_COPY, 0, 0);
}

void CutText(AtkEditableText* text, gint start, gint end) {
    Accessible* a = Cast(text);
    if (!Editable(a)) return;
    // The edit cuts whatever is selected, so the range has to be selected first.
    Select(a, start, end);
    wnd::SendMessage(a->hwnd, WM_CUT, 0, 0);
}

void PasteText(AtkEditableText* text, gint position) {
    Accessible* a = Cast(text);
    if (!Editable(a)) return;
    // Collapsing the selection first keeps the paste from replacing text the user had selected.
    Select(a, position, position);
    wnd::SendMessage(a->hwnd, WM_PASTE, 0, 0);
}

void EditableTextInit(gpointer iface, gpointer) {
    auto* t = static_cast<AtkEditableTextIface*>(iface);
    t->set_text_contents = SetTextContents;
    t->insert_text = InsertText;
    t->delete_text = DeleteText;
    t->copy_text = CopyText;
    t->cut_text = CutText;
    t->paste_text = PasteText;
}

// AtkWindow consists of signals only, so there are no methods to fill in.
void WindowInit(gpointer, gpointer) {}

// --- Types -----------------------------------------------------------------------

GType Register(GType parent, const char* name, GClassInitFunc classInit) {
    // The derived types add no fields, so one pair of sizes serves all. The instance initialiser
    // goes to the base type alone: GObject runs a parent's initialiser for derived objects too,
    // and a second run would leak the strings and the list.
    return g_type_register_static_simple(parent, g_intern_static_string(name), sizeof(AccessibleClass), classInit,
                                         sizeof(Accessible), parent == ATK_TYPE_OBJECT ? InstanceInit : nullptr,
                                         GTypeFlags(0));
}

void AddInterface(GType type, GType iface, GInterfaceInitFunc init) {
    const GInterfaceInfo info{init, nullptr, nullptr};
    g_type_add_interface_static(type, iface, &info);
}

}  // namespace

GType BaseType() {
    // A type name may be registered only once per process; the static makes later calls return the
    // first result.
    static const GType type = [] {
        GType t = Register(ATK_TYPE_OBJECT, "QuorvaneAccessible", BaseClassInit);
        AddInterface(t, ATK_TYPE_COMPONENT, ComponentInit);
        return t;
    }();
    return type;
}

GType ActionType() {
    static const GType type = [] {
        // Calling BaseType here registers the parent first, whichever type is asked for first.
        GType t = Register(BaseType(), "QuorvaneActionAccessible", nullptr);
        AddInterface(t, ATK_TYPE_ACTION, ActionInit);
        return t;
    }();
    return type;
}

GType TextType() {
    static const GType type = [] {
        GType t = Register(BaseType(), "QuorvaneTextAccessible", nullptr);
        AddInterface(t, ATK_TYPE_TEXT, TextInit);
        return t;
    }();
    return type;
}

GType EditType() {
    static const GType type = [] {
        // Derived from the text type, so an edit has the reading functions as well and adds only
        // the changing ones.
        GType t = Register(TextType(), "QuorvaneEditAccessible", nullptr);
        AddInterface(t, ATK_TYPE_EDITABLE_TEXT, EditableTextInit);
        return t;
    }();
    return type;
}

GType WindowType() {
    static const GType type = [] {
        GType t = Register(BaseType(), "QuorvaneWindowAccessible", nullptr);
        // Implementing the interface is what lets the window signals be emitted on these objects.
        AddInterface(t, ATK_TYPE_WINDOW, WindowInit);
        return t;
    }();
    return type;
}

}  // namespace a11y::objects
