#include "platform/a11y/accessible.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/a11y/registry.h"
#include "platform/window/observer.h"

namespace a11y {
namespace {

int g_live = 0;

// --- Instances -------------------------------------------------------------------

struct Accessible {
    AtkObject parent;
    HWND hwnd;                        // null once the window is gone (and for the application)
    Kind kind;
    int item;                         // a menu item's index in its menu window, else -1
    guint64 states;                   // bits of AtkStateType last reported
    std::string* name;                // last reported
    std::string* text;                // last reported (labels and edits)
    std::vector<AtkObject*>* items;   // a menu window's item objects
};

struct AccessibleClass {
    AtkObjectClass parent_class;
};

GType BaseType();
GType ActionType();
GType TextType();
GType EditType();
GType WindowType();
GType ApplicationType();

Accessible* Cast(gpointer object) { return reinterpret_cast<Accessible*>(object); }

bool IsItem(const Accessible* a) { return a->item >= 0; }

// --- Reading the window ----------------------------------------------------------

std::vector<win::MenuItemInfo> ItemsOfMenu(HWND menu) { return win::MenuItemsOf(menu); }

bool ItemInfo(const Accessible* a, win::MenuItemInfo* out) {
    const auto items = ItemsOfMenu(a->hwnd);
    if (a->item < 0 || a->item >= static_cast<int>(items.size())) return false;
    *out = items[static_cast<std::size_t>(a->item)];
    return true;
}

std::string CurrentName(const Accessible* a) {
    if (!a->hwnd || !IsWindow(a->hwnd)) return {};
    if (IsItem(a)) {
        win::MenuItemInfo info;
        return ItemInfo(a, &info) ? info.text : std::string();
    }
    return NameOf(a->hwnd);
}

std::string CurrentText(const Accessible* a) {
    return a->hwnd && IsWindow(a->hwnd) && !IsItem(a) ? TextOf(a->hwnd) : std::string();
}

// Gone: and not to be cached by anyone (a bridge may hold on to what it
// meant to cache when the window was still there).
constexpr guint64 kGone = (guint64{1} << ATK_STATE_DEFUNCT) | (guint64{1} << ATK_STATE_TRANSIENT);

void Add(guint64& bits, AtkStateType s) { bits |= guint64{1} << s; }

bool Focusable(Kind kind) {
    return kind == Kind::PushButton || kind == Kind::RadioButton || kind == Kind::CheckBox || kind == Kind::Edit;
}

guint64 ItemStates(const Accessible* a) {
    guint64 bits = 0;
    win::MenuItemInfo info;
    if (!ItemInfo(a, &info)) return kGone;
    Add(bits, ATK_STATE_VISIBLE);
    if (IsWindowVisible(a->hwnd)) Add(bits, ATK_STATE_SHOWING);
    if (info.separator) return bits;
    Add(bits, ATK_STATE_SELECTABLE);
    Add(bits, ATK_STATE_FOCUSABLE);
    if (info.enabled) {
        Add(bits, ATK_STATE_ENABLED);
        Add(bits, ATK_STATE_SENSITIVE);
    }
    if (info.highlighted) {
        Add(bits, ATK_STATE_SELECTED);
        Add(bits, ATK_STATE_FOCUSED);
    }
    return bits;
}

guint64 CurrentStates(const Accessible* a) {
    HWND h = a->hwnd;
    if (!h || !IsWindow(h)) return kGone;
    if (IsItem(a)) return ItemStates(a);
    guint64 bits = 0;
    const auto style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
    if (IsWindowEnabled(h)) {
        Add(bits, ATK_STATE_ENABLED);
        Add(bits, ATK_STATE_SENSITIVE);
    }
    if (style & WS_VISIBLE) Add(bits, ATK_STATE_VISIBLE);
    if (IsWindowVisible(h)) Add(bits, ATK_STATE_SHOWING);
    if (Focusable(a->kind)) Add(bits, ATK_STATE_FOCUSABLE);
    if (GetFocus() == h) Add(bits, ATK_STATE_FOCUSED);
    switch (a->kind) {
        case Kind::Frame: case Kind::Dialog: case Kind::Alert:
            if (GetActiveWindow() == h) Add(bits, ATK_STATE_ACTIVE);
            if (GetWindow(h, GW_OWNER) && a->kind != Kind::Frame) Add(bits, ATK_STATE_MODAL);
            break;
        case Kind::CheckBox: case Kind::RadioButton: {
            Add(bits, ATK_STATE_CHECKABLE);
            const LRESULT check = SendMessage(h, BM_GETCHECK, 0, 0);
            if (check == BST_CHECKED) Add(bits, ATK_STATE_CHECKED);
            if (check == 2) Add(bits, ATK_STATE_INDETERMINATE);
            break;
        }
        case Kind::PushButton:
            if (IsDefaultButton(h)) Add(bits, ATK_STATE_DEFAULT);
            break;
        case Kind::Edit:
            Add(bits, ATK_STATE_SINGLE_LINE);
            Add(bits, ATK_STATE_SELECTABLE_TEXT);
            if (IsEditable(h)) Add(bits, ATK_STATE_EDITABLE);
            else Add(bits, ATK_STATE_READ_ONLY);
            break;
        case Kind::Label: {
            const DWORD type = style & SS_TYPEMASK;
            Add(bits, (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) ? ATK_STATE_SINGLE_LINE : ATK_STATE_MULTI_LINE);
            break;
        }
        default: break;
    }
    return bits;
}

// --- AtkObject -------------------------------------------------------------------

const gchar* GetName(AtkObject* object) {
    Accessible* a = Cast(object);
    *a->name = CurrentName(a);
    return a->name->c_str();
}

const gchar* GetDescription(AtkObject* object) {
    Accessible* a = Cast(object);
    // Kept in the object's own string so the pointer stays valid.
    g_free(object->description);
    object->description = nullptr;
    if (a->hwnd && !IsItem(a) && IsWindow(a->hwnd)) object->description = g_strdup(DescriptionOf(a->hwnd).c_str());
    return object->description;
}

AtkObject* GetParent(AtkObject* object) {
    Accessible* a = Cast(object);
    Registry* r = Registry::Current();
    if (!a->hwnd || !r) return nullptr;
    if (IsItem(a)) return r->Find(a->hwnd);
    if (IsTopLevelKind(a->kind)) return r->Root();
    return r->Find(GetAncestor(a->hwnd, GA_PARENT));
}

std::vector<AtkObject*> ChildObjects(AtkObject* object) {
    std::vector<AtkObject*> r;
    Accessible* a = Cast(object);
    Registry* reg = Registry::Current();
    if (!reg || !a->hwnd || IsItem(a)) return r;
    if (a->kind == Kind::Menu) {
        RefreshMenuItems(object, false);
        return *a->items;
    }
    for (HWND c : reg->ChildrenOf(a->hwnd))
        if (AtkObject* o = reg->Find(c)) r.push_back(o);
    return r;
}

gint GetNChildren(AtkObject* object) { return static_cast<gint>(ChildObjects(object).size()); }

AtkObject* RefChild(AtkObject* object, gint i) {
    const auto children = ChildObjects(object);
    if (i < 0 || i >= static_cast<gint>(children.size())) return nullptr;
    return ATK_OBJECT(g_object_ref(children[static_cast<std::size_t>(i)]));
}

gint GetIndexInParent(AtkObject* object) {
    AtkObject* parent = atk_object_get_parent(object);
    return parent ? IndexOfChild(parent, object) : -1;
}

AtkStateSet* RefStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    const guint64 bits = CurrentStates(Cast(object));
    for (int s = 0; s < 64; ++s)
        if (bits & (guint64{1} << s)) atk_state_set_add_state(set, static_cast<AtkStateType>(s));
    return set;
}

AtkAttributeSet* GetAttributes(AtkObject*) {
    // Lets a screen reader tell our toolkit's objects from others.
    auto* attr = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    attr->name = g_strdup("toolkit");
    attr->value = g_strdup("quorvane");
    return g_slist_append(nullptr, attr);
}

GObjectClass* g_baseParent = nullptr;

void InstanceInit(GTypeInstance* instance, gpointer) {
    Accessible* a = Cast(instance);
    a->item = -1;
    a->name = new std::string;
    a->text = new std::string;
    a->items = new std::vector<AtkObject*>;
    ++g_live;
}

void Finalize(GObject* object) {
    Accessible* a = Cast(object);
    for (AtkObject* item : *a->items) {
        Cast(item)->hwnd = nullptr;
        g_object_unref(item);
    }
    delete a->items;
    delete a->name;
    delete a->text;
    --g_live;
    g_baseParent->finalize(object);
}

void BaseClassInit(gpointer klass, gpointer) {
    g_baseParent = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    AtkObjectClass* k = ATK_OBJECT_CLASS(klass);
    k->get_name = GetName;
    k->get_description = GetDescription;
    k->get_parent = GetParent;
    k->get_n_children = GetNChildren;
    k->ref_child = RefChild;
    k->get_index_in_parent = GetIndexInParent;
    k->ref_state_set = RefStateSet;
    k->get_attributes = GetAttributes;
}

// --- Component -------------------------------------------------------------------

// Screen rectangle in the layer's pixels.
bool ScreenRect(Accessible* a, RECT* out) {
    if (!a->hwnd || !IsWindow(a->hwnd)) return false;
    if (IsItem(a)) {
        win::MenuItemInfo info;
        if (!ItemInfo(a, &info)) return false;
        POINT o{0, 0};
        ClientToScreen(a->hwnd, &o);
        *out = RECT{info.rect.left + o.x, info.rect.top + o.y, info.rect.right + o.x, info.rect.bottom + o.y};
        return true;
    }
    return GetWindowRect(a->hwnd, out) != FALSE;
}

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords) {
    Accessible* a = Cast(component);
    RECT r{};
    *x = *y = *width = *height = -1;
    if (!ScreenRect(a, &r)) return;
    POINT origin{0, 0};
    if (coords == ATK_XY_WINDOW) {
        RECT top{};
        GetWindowRect(GetAncestor(a->hwnd, GA_ROOT), &top);
        origin = POINT{top.left, top.top};
    } else if (coords == ATK_XY_PARENT) {
        RECT parent{};
        if (AtkObject* p = atk_object_get_parent(ATK_OBJECT(component)); p && ScreenRect(Cast(p), &parent))
            origin = POINT{parent.left, parent.top};
    }
    const int k = win::ScreenScale();
    *x = static_cast<gint>((r.left - origin.x) * k);
    *y = static_cast<gint>((r.top - origin.y) * k);
    *width = static_cast<gint>((r.right - r.left) * k);
    *height = static_cast<gint>((r.bottom - r.top) * k);
}

gboolean GrabFocus(AtkComponent* component) {
    Accessible* a = Cast(component);
    if (!a->hwnd || IsItem(a) || !IsWindow(a->hwnd)) return FALSE;
    if (IsTopLevelKind(a->kind)) return SetActiveWindow(a->hwnd) || GetActiveWindow() == a->hwnd;
    if (!Focusable(a->kind) || !IsWindowEnabled(a->hwnd)) return FALSE;
    SetFocus(a->hwnd);
    return GetFocus() == a->hwnd;
}

AtkLayer GetLayer(AtkComponent* component) {
    Accessible* a = Cast(component);
    if (a->kind == Kind::Menu || IsItem(a)) return ATK_LAYER_POPUP;
    return IsTopLevelKind(a->kind) ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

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
    if (i != 0 || !a->hwnd || !IsWindow(a->hwnd)) return FALSE;
    if (IsItem(a)) {
        win::MenuItemInfo info;
        if (!ItemInfo(a, &info) || !info.enabled || info.separator) return FALSE;
        const int x = (info.rect.left + info.rect.right) / 2, y = (info.rect.top + info.rect.bottom) / 2;
        return PostMessage(a->hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    if (!IsWindowEnabled(a->hwnd)) return FALSE;
    return PostMessage(a->hwnd, BM_CLICK, 0, 0);
}

void ActionInit(gpointer iface, gpointer) {
    auto* c = static_cast<AtkActionIface*>(iface);
    c->get_n_actions = GetNActions;
    c->get_name = GetActionName;
    c->get_localized_name = GetActionName;
    c->do_action = DoAction;
}

// --- Text ------------------------------------------------------------------------

gint Count(const std::string& s) { return static_cast<gint>(g_utf8_strlen(s.c_str(), -1)); }

// Characters [start, end) of `s`; end -1 is the end.
std::string Slice(const std::string& s, gint start, gint end) {
    const gint n = Count(s);
    if (end < 0 || end > n) end = n;
    start = std::clamp(start, 0, n);
    if (end <= start) return {};
    const char* b = g_utf8_offset_to_pointer(s.c_str(), start);
    const char* e = g_utf8_offset_to_pointer(s.c_str(), end);
    return std::string(b, e);
}

gchar* GetText(AtkText* text, gint start, gint end) {
    return g_strdup(Slice(CurrentText(Cast(text)), start, end).c_str());
}

gint GetCharacterCount(AtkText* text) { return Count(CurrentText(Cast(text))); }

gunichar GetCharacterAtOffset(AtkText* text, gint offset) {
    const std::string c = Slice(CurrentText(Cast(text)), offset, offset + 1);
    return c.empty() ? 0 : g_utf8_get_char(c.c_str());
}

bool IsEditWindow(const Accessible* a) { return a->kind == Kind::Edit && a->hwnd && IsWindow(a->hwnd); }

std::pair<gint, gint> Selection(const Accessible* a) {
    if (!IsEditWindow(a)) return {0, 0};
    DWORD start = 0, end = 0;
    SendMessage(a->hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<gint>(start), static_cast<gint>(end)};
}

gint GetCaretOffset(AtkText* text) { return Selection(Cast(text)).second; }

gboolean Select(Accessible* a, gint start, gint end) {
    if (!IsEditWindow(a)) return FALSE;
    SendMessage(a->hwnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    return TRUE;
}

gboolean SetCaretOffset(AtkText* text, gint offset) { return Select(Cast(text), offset, offset); }

gint GetNSelections(AtkText* text) {
    const auto [start, end] = Selection(Cast(text));
    return start != end ? 1 : 0;
}

gchar* GetSelection(AtkText* text, gint n, gint* start, gint* end) {
    const auto sel = Selection(Cast(text));
    *start = sel.first;
    *end = sel.second;
    if (n != 0 || sel.first == sel.second) return nullptr;
    return g_strdup(Slice(CurrentText(Cast(text)), sel.first, sel.second).c_str());
}

gboolean SetSelection(AtkText* text, gint n, gint start, gint end) {
    return n == 0 ? Select(Cast(text), start, end) : FALSE;
}
gboolean AddSelection(AtkText* text, gint start, gint end) { return Select(Cast(text), start, end); }
gboolean RemoveSelection(AtkText* text, gint n) {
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
    offset = std::clamp(offset, 0, n);
    gint start = offset, end = offset;
    while (start > 0 && isWord(start - 1)) --start;
    while (end < n && isWord(end)) ++end;
    if (start == end) end = std::min(n, offset + 1);
    return {start, end};
}

gchar* GetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
    const std::string s = CurrentText(Cast(text));
    const gint n = Count(s);
    std::pair<gint, gint> range{0, n};  // lines, sentences, paragraphs: the one line there is
    if (granularity == ATK_TEXT_GRANULARITY_CHAR) range = {std::clamp(offset, 0, n), std::clamp(offset + 1, 0, n)};
    if (granularity == ATK_TEXT_GRANULARITY_WORD) range = WordAround(s, offset);
    *start = range.first;
    *end = range.second;
    return g_strdup(Slice(s, range.first, range.second).c_str());
}

gchar* GetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
    AtkTextGranularity g = ATK_TEXT_GRANULARITY_LINE;
    if (boundary == ATK_TEXT_BOUNDARY_CHAR) g = ATK_TEXT_GRANULARITY_CHAR;
    if (boundary == ATK_TEXT_BOUNDARY_WORD_START || boundary == ATK_TEXT_BOUNDARY_WORD_END)
        g = ATK_TEXT_GRANULARITY_WORD;
    return GetStringAtOffset(text, offset, g, start, end);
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
}

// --- Editable text ---------------------------------------------------------------

bool Editable(Accessible* a) { return IsEditWindow(a) && IsEditable(a->hwnd); }

void SetTextContents(AtkEditableText* text, const gchar* contents) {
    Accessible* a = Cast(text);
    if (Editable(a)) SetWindowText(a->hwnd, contents ? contents : "");
}

void InsertText(AtkEditableText* text, const gchar* string, gint length, gint* position) {
    Accessible* a = Cast(text);
    if (!Editable(a) || !string || !position) return;
    const std::string insert = length < 0 ? std::string(string) : std::string(string, static_cast<std::size_t>(length));
    const gint before = Count(CurrentText(a));
    Select(a, *position, *position);
    SendMessage(a->hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(insert.c_str()));
    *position += Count(CurrentText(a)) - before;
}

void DeleteText(AtkEditableText* text, gint start, gint end) {
    Accessible* a = Cast(text);
    if (!Editable(a)) return;
    Select(a, start, end);
    SendMessage(a->hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
}

void CopyText(AtkEditableText* text, gint start, gint end) {
    Accessible* a = Cast(text);
    if (!IsEditWindow(a)) return;
    Select(a, start, end);
    SendMessage(a->hwnd, WM_COPY, 0, 0);
}

void CutText(AtkEditableText* text, gint start, gint end) {
    Accessible* a = Cast(text);
    if (!Editable(a)) return;
    Select(a, start, end);
    SendMessage(a->hwnd, WM_CUT, 0, 0);
}

void PasteText(AtkEditableText* text, gint position) {
    Accessible* a = Cast(text);
    if (!Editable(a)) return;
    Select(a, position, position);
    SendMessage(a->hwnd, WM_PASTE, 0, 0);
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

void WindowInit(gpointer, gpointer) {}

// --- Types -----------------------------------------------------------------------

GType Register(GType parent, const char* name, GClassInitFunc classInit) {
    return g_type_register_static_simple(parent, g_intern_static_string(name), sizeof(AccessibleClass), classInit,
                                         sizeof(Accessible), parent == ATK_TYPE_OBJECT ? InstanceInit : nullptr,
                                         GTypeFlags(0));
}

void AddInterface(GType type, GType iface, GInterfaceInitFunc init) {
    const GInterfaceInfo info{init, nullptr, nullptr};
    g_type_add_interface_static(type, iface, &info);
}

GType BaseType() {
    static const GType type = [] {
        GType t = Register(ATK_TYPE_OBJECT, "QuorvaneAccessible", BaseClassInit);
        AddInterface(t, ATK_TYPE_COMPONENT, ComponentInit);
        return t;
    }();
    return type;
}

GType ActionType() {
    static const GType type = [] {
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
        GType t = Register(TextType(), "QuorvaneEditAccessible", nullptr);
        AddInterface(t, ATK_TYPE_EDITABLE_TEXT, EditableTextInit);
        return t;
    }();
    return type;
}

GType WindowType() {
    static const GType type = [] {
        GType t = Register(BaseType(), "QuorvaneWindowAccessible", nullptr);
        AddInterface(t, ATK_TYPE_WINDOW, WindowInit);
        return t;
    }();
    return type;
}

// --- The application -------------------------------------------------------------

struct Application {
    AtkObject parent;
    std::string* name;
};

GObjectClass* g_appParent = nullptr;

const gchar* AppName(AtkObject* object) { return reinterpret_cast<Application*>(object)->name->c_str(); }

std::vector<AtkObject*> TopObjects() {
    std::vector<AtkObject*> r;
    if (Registry* reg = Registry::Current())
        for (HWND h : reg->TopLevels())
            if (AtkObject* o = reg->Find(h)) r.push_back(o);
    return r;
}

gint AppNChildren(AtkObject*) { return static_cast<gint>(TopObjects().size()); }

AtkObject* AppRefChild(AtkObject*, gint i) {
    const auto tops = TopObjects();
    if (i < 0 || i >= static_cast<gint>(tops.size())) return nullptr;
    return ATK_OBJECT(g_object_ref(tops[static_cast<std::size_t>(i)]));
}

void AppInit(GTypeInstance* instance, gpointer) {
    reinterpret_cast<Application*>(instance)->name = new std::string;
    ++g_live;
}

void AppFinalize(GObject* object) {
    delete reinterpret_cast<Application*>(object)->name;
    --g_live;
    g_appParent->finalize(object);
}

void AppClassInit(gpointer klass, gpointer) {
    g_appParent = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = AppFinalize;
    AtkObjectClass* k = ATK_OBJECT_CLASS(klass);
    k->get_name = AppName;
    k->get_n_children = AppNChildren;
    k->ref_child = AppRefChild;
    k->get_attributes = GetAttributes;
}

GType ApplicationType() {
    static const GType type = g_type_register_static_simple(
        ATK_TYPE_OBJECT, g_intern_static_string("QuorvaneApplicationAccessible"), sizeof(AtkObjectClass),
        AppClassInit, sizeof(Application), AppInit, GTypeFlags(0));
    return type;
}

AtkRole RoleOf(Kind kind) {
    switch (kind) {
        case Kind::Frame: return ATK_ROLE_FRAME;
        case Kind::Dialog: return ATK_ROLE_DIALOG;
        case Kind::Alert: return ATK_ROLE_ALERT;
        case Kind::Menu: return ATK_ROLE_MENU;
        case Kind::PushButton: return ATK_ROLE_PUSH_BUTTON;
        case Kind::RadioButton: return ATK_ROLE_RADIO_BUTTON;
        case Kind::CheckBox: return ATK_ROLE_CHECK_BOX;
        case Kind::GroupBox: return ATK_ROLE_PANEL;
        case Kind::Edit: return ATK_ROLE_ENTRY;
        case Kind::Label: return ATK_ROLE_LABEL;
        case Kind::Image: return ATK_ROLE_IMAGE;
        default: return ATK_ROLE_UNKNOWN;
    }
}

GType TypeFor(Kind kind) {
    switch (kind) {
        case Kind::Frame: case Kind::Dialog: case Kind::Alert: case Kind::Menu: return WindowType();
        case Kind::PushButton: case Kind::RadioButton: case Kind::CheckBox: return ActionType();
        case Kind::Edit: return EditType();
        case Kind::Label: return TextType();
        default: return BaseType();
    }
}

AtkObject* NewItem(HWND menu, int index, bool separator) {
    auto* object = ATK_OBJECT(g_object_new(separator ? BaseType() : ActionType(), nullptr));
    Accessible* a = Cast(object);
    a->hwnd = menu;
    a->kind = Kind::None;
    a->item = index;
    object->role = separator ? ATK_ROLE_SEPARATOR : ATK_ROLE_MENU_ITEM;
    a->states = CurrentStates(a);
    *a->name = CurrentName(a);
    return object;
}

void ReportStates(AtkObject* object, guint64 before, guint64 after) {
    for (int s = 0; s < 64; ++s) {
        const guint64 bit = guint64{1} << s;
        if ((before ^ after) & bit) atk_object_notify_state_change(object, static_cast<AtkState>(s), (after & bit) != 0);
    }
}

// The removal and the insert that turn `before` into `after`, around their
// common start and end.
void ReportTextChange(AtkObject* object, const std::string& before, const std::string& after) {
    const gint nb = Count(before), na = Count(after);
    gint head = 0;
    while (head < nb && head < na && Slice(before, head, head + 1) == Slice(after, head, head + 1)) ++head;
    gint tail = 0;
    while (tail < nb - head && tail < na - head &&
           Slice(before, nb - tail - 1, nb - tail) == Slice(after, na - tail - 1, na - tail))
        ++tail;
    if (nb - head - tail > 0) {
        const std::string gone = Slice(before, head, nb - tail);
        g_signal_emit_by_name(object, "text-remove", head, nb - head - tail, gone.c_str());
    }
    if (na - head - tail > 0) {
        const std::string added = Slice(after, head, na - tail);
        g_signal_emit_by_name(object, "text-insert", head, na - head - tail, added.c_str());
    }
}

}  // namespace

AtkObject* NewApplicationObject(const std::string& name) {
    auto* object = ATK_OBJECT(g_object_new(ApplicationType(), nullptr));
    *reinterpret_cast<Application*>(object)->name = name;
    object->role = ATK_ROLE_APPLICATION;
    return object;
}

AtkObject* NewWindowObject(HWND hwnd, Kind kind) {
    auto* object = ATK_OBJECT(g_object_new(TypeFor(kind), nullptr));
    Accessible* a = Cast(object);
    a->hwnd = hwnd;
    a->kind = kind;
    object->role = RoleOf(kind);
    object->layer = IsTopLevelKind(kind) ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
    a->states = CurrentStates(a);
    *a->name = CurrentName(a);
    *a->text = CurrentText(a);
    return object;
}

void DetachWindowObject(AtkObject* object) {
    Accessible* a = Cast(object);
    for (AtkObject* item : *a->items) {
        Cast(item)->hwnd = nullptr;
        atk_object_notify_state_change(item, ATK_STATE_DEFUNCT, TRUE);
        g_object_unref(item);
    }
    a->items->clear();
    a->hwnd = nullptr;
    a->states = kGone;
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
}

HWND WindowOf(AtkObject* object) {
    return G_TYPE_CHECK_INSTANCE_TYPE(object, BaseType()) && !IsItem(Cast(object)) ? Cast(object)->hwnd : nullptr;
}

void RefreshStates(AtkObject* object, bool emit, guint64 bits) {
    Accessible* a = Cast(object);
    if (!a->hwnd) return;
    const guint64 before = a->states, after = (CurrentStates(a) & bits) | (before & ~bits);
    a->states = after;
    if (emit && before != after) ReportStates(object, before, after);
}

void RefreshKind(AtkObject* object) {
    Accessible* a = Cast(object);
    if (!a->hwnd || !IsTopLevelKind(a->kind)) return;
    const Kind kind = KindOf(a->hwnd);
    if (kind == a->kind || !IsTopLevelKind(kind)) return;
    a->kind = kind;
    atk_object_set_role(object, RoleOf(kind));
}

void RefreshText(AtkObject* object, bool emit) {
    Accessible* a = Cast(object);
    if (!a->hwnd) return;
    const std::string name = CurrentName(a);
    if (name != *a->name) {
        *a->name = name;
        if (emit) g_object_notify(G_OBJECT(object), "accessible-name");
    }
    if (a->kind == Kind::Alert && emit) g_object_notify(G_OBJECT(object), "accessible-description");
    if (a->kind != Kind::Label && a->kind != Kind::Edit) return;
    const std::string text = CurrentText(a);
    if (text == *a->text) return;
    const std::string before = std::move(*a->text);
    *a->text = text;
    if (emit) ReportTextChange(object, before, text);
}

void RefreshMenuItems(AtkObject* menu, bool emit) {
    Accessible* a = Cast(menu);
    if (a->kind != Kind::Menu || !a->hwnd) return;
    const auto items = ItemsOfMenu(a->hwnd);
    if (a->items->empty()) {
        // Made once the menu window knows its items (after it is created).
        for (std::size_t i = 0; i < items.size(); ++i)
            a->items->push_back(NewItem(a->hwnd, static_cast<int>(i), items[i].separator));
        return;
    }
    // Focus leaves the old highlight before it reaches the new one.
    std::vector<AtkObject*> order(a->items->begin(), a->items->end());
    std::stable_partition(order.begin(), order.end(),
                          [](AtkObject* item) { return (Cast(item)->states & kFocusBits) != 0; });
    for (AtkObject* item : order) RefreshStates(item, emit, ~guint64{0});
}

int IndexOfChild(AtkObject* parent, AtkObject* child) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(parent, ApplicationType())) {
        const auto tops = TopObjects();
        const auto it = std::find(tops.begin(), tops.end(), child);
        return it == tops.end() ? -1 : static_cast<int>(it - tops.begin());
    }
    const auto children = ChildObjects(parent);
    const auto it = std::find(children.begin(), children.end(), child);
    return it == children.end() ? -1 : static_cast<int>(it - children.begin());
}

int LiveObjectCount() { return g_live; }

void EnsureTypes() {
    for (GType t : {ApplicationType(), BaseType(), ActionType(), TextType(), EditType(), WindowType()})
        g_type_class_unref(g_type_class_ref(t));
}

}  // namespace a11y
