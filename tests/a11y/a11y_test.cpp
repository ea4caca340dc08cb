// What a screen reader sees of the program, read through ATK on the
// in-memory host (no bridge, no bus): the tree, names, roles, states and
// texts, the actions and editable text driving the calculator, the events
// for focus, text, state and children, and objects that go with their windows.
#include <atk/atk.h>

#include <string>
#include <tuple>
#include <vector>

#include "calc/bitrate.h"
#include "platform/a11y/describe.h"
#include "platform/a11y/program_calls.h"
#include "platform/a11y/registry.h"
#include "platform/a11y/utility.h"
#include "platform/a11y/window_access.h"
#include "platform/window/mnemonic.h"
#include "tests/app/app_fixture.h"

namespace app_test {
namespace {

// --- Reading the tree -------------------------------------------------------------

std::string Name(AtkObject* o) {
    // ATK may return null for an object that has no name. That becomes an empty string here, so
    // callers can compare names without a null check.
    const char* n = atk_object_get_name(o);
    return n ? n : "";
}

bool Has(AtkObject* o, AtkStateType s) {
    // The call hands over a new reference to the set, so the answer is copied into r before the
    // reference is given back.
    AtkStateSet* set = atk_object_ref_state_set(o);
    const bool r = atk_state_set_contains_state(set, s);
    g_object_unref(set);
    return r;
}

std::string Text(AtkObject* o) {
    // The marker keeps an object without the text interface apart from one whose text is empty,
    // and a comparison that fails prints it.
    if (!ATK_IS_TEXT(o)) return "<no text>";
    // An end offset of -1 reads to the end of the text. ATK returns a fresh string that the caller
    // has to release with g_free.
    gchar* t = atk_text_get_text(ATK_TEXT(o), 0, -1);
    std::string r = t ? t : "";
    g_free(t);
    return r;
}

// Depth first; the object is not referenced for the caller (the registry
// keeps window objects alive as long as their windows).
AtkObject* FindIn(AtkObject* root, AtkRole role, const std::string& name) {
    const int n = atk_object_get_n_accessible_children(root);
    for (int i = 0; i < n; ++i) {
        AtkObject* c = atk_object_ref_accessible_child(root, i);
        g_object_unref(c);
        // A child is tested before its own subtree and the root is not tested at all, so of two
        // objects with the same role and name the first one in tree order is returned.
        if (atk_object_get_role(c) == role && Name(c) == name) return c;
        if (AtkObject* found = FindIn(c, role, name)) return found;
    }
    return nullptr;
}

int CountTree(AtkObject* root) {
    // The root counts itself, so an object without children gives 1 and a dialog with three plain
    // controls gives 4.
    int count = 1;
    for (int i = 0; i < atk_object_get_n_accessible_children(root); ++i) {
        AtkObject* c = atk_object_ref_accessible_child(root, i);
        count += CountTree(c);
        g_object_unref(c);
    }
    return count;
}

// Every state change and text change any object reports, in order.
struct Event {
    // A state change is stored as the state's name plus "+" or "-", a change of children as the
    // signal's detail, and the other signals under their own full name, so text changes are looked
    // up as "text-insert" and "text-remove".
    std::string what;  // "focused+", "checked-", "insert", "remove", "add", "delete", "activate"...
    std::string name;
    std::string detail;
};

// Listens through GLib emission hooks, which belong to a signal rather than to an object, so
// objects created while the log is alive are heard too. Hooks are added in the constructor and
// removed in the destructor, and a test reads what came in between. Copying is ruled out because
// each hook holds the address of this log.
class EventLog {
public:
    EventLog() {
        Hook(ATK_TYPE_OBJECT, "state-change");
        Hook(ATK_TYPE_OBJECT, "children-changed");
        Hook(ATK_TYPE_TEXT, "text-insert");
        Hook(ATK_TYPE_TEXT, "text-remove");
        Hook(ATK_TYPE_WINDOW, "activate");
        Hook(ATK_TYPE_WINDOW, "deactivate");
    }
    ~EventLog() {
        // Removal needs the signal id as well as the hook id, which is why both are stored. A hook
        // left behind would call Record with the address of a log that is gone.
        for (auto [signal, hook] : m_hooks) g_signal_remove_emission_hook(signal, hook);
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    const std::vector<Event>& Events() const { return m_events; }
    // Gives the names of the reporting objects for one kind of event, in the order they were heard
    // and with repeats kept, so a test can check order and number as well as presence.
    std::vector<std::string> Names(const std::string& what) const {
        std::vector<std::string> r;
        for (const Event& e : m_events)
            if (e.what == what) r.push_back(e.name);
        return r;
    }
    void Clear() { m_events.clear(); }

private:
    void Hook(GType type, const char* signal) {
        const guint id = g_signal_lookup(signal, type);
        // An ASSERT can only stand in a function that returns void, which a constructor is not,
        // hence this helper. A failure returns from the helper alone: that signal stays unhooked
        // and the constructor goes on with the next.
        ASSERT_NE(id, 0u) << signal;
        // The detail 0 makes the hook fire for each detail of the signal, so "state-change" is
        // heard for focused, checked, enabled and the rest through one hook.
        m_hooks.emplace_back(id, g_signal_add_emission_hook(id, 0, Record, this, nullptr));
    }
    static gboolean Record(GSignalInvocationHint* hint, guint n, const GValue* values, gpointer self) {
        auto* log = static_cast<EventLog*>(self);
        // The first value is the object that sent the signal. The signal's own arguments follow
        // from index 1.
        AtkObject* o = ATK_OBJECT(g_value_get_object(&values[0]));
        GSignalQuery q;
        g_signal_query(hint->signal_id, &q);
        const std::string signal = q.signal_name;
        // The name is read during the emission, so the event keeps the name the object had at that
        // moment, even when the object is renamed or its window closes later.
        Event e{signal, Name(o), ""};
        if (signal == "state-change") {
            // The arguments are the state's name and its new value, so "focused" with TRUE is
            // stored as "focused+" and with FALSE as "focused-".
            e.what = std::string(g_value_get_string(&values[1])) + (g_value_get_boolean(&values[2]) ? "+" : "-");
        } else if (signal == "children-changed") {
            // The detail tells "add" from "remove". The arguments are the child's index and then
            // the child, which ATK passes as a plain pointer, so it is not read with
            // g_value_get_object. The event's name is the parent's and its detail is the child's.
            e.what = g_quark_to_string(hint->detail);
            e.detail = Name(ATK_OBJECT(g_value_get_pointer(&values[2])));
        } else if (signal == "text-insert" || signal == "text-remove") {
            // The arguments before this one are the position and the length; the third is the text
            // that came or went.
            e.detail = g_value_get_string(&values[3]);
        }
        log->m_events.push_back(e);
        (void)n;
        // TRUE keeps the hook installed. FALSE would make GLib drop it after the first event.
        return TRUE;
    }

    std::vector<std::pair<guint, gulong>> m_hooks;
    std::vector<Event> m_events;
};

// Puts a registry between the host's windows and ATK for the length of one test. SetUp selects the
// window calls, creates the registry and only then makes it the window observer, so windows opened
// by the test body are reported to a complete registry; TearDown undoes this in reverse. The
// objects the helpers return are borrowed from the registry.
class ScreenReaderTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // As the module is started: the window layer through the program's table.
        a11y::wnd::Use(a11y::ProgramWindowCalls());
        // A static local is initialised once per process, so the utility is installed by the first
        // test that gets here and not again by later ones, although SetUp runs for each test.
        static const bool utility = (a11y::InstallUtility(), true);
        (void)utility;
        m_registry = std::make_unique<a11y::Registry>("Quorvane");
        win::SetWindowObserver(m_registry.get());
    }
    void TearDown() override {
        // The observer is cleared before the registry is destroyed. In the other order, a window
        // event during the teardown would reach a deleted object.
        win::SetWindowObserver(nullptr);
        m_registry.reset();
        AppTest::TearDown();
    }

    AtkObject* Root() const { return m_registry->Root(); }
    AtkObject* Calculator() const { return FindIn(Root(), ATK_ROLE_DIALOG, kCalculatorTitle); }
    AtkObject* Find(AtkRole role, const std::string& name) const { return FindIn(Root(), role, name); }
    // Goes from a control id to its window and from there to the object, without relying on role
    // or name, so tests of names and states can use it.
    AtkObject* Of(HWND dlg, int id) const { return m_registry->Find(Item(dlg, id)); }

    // Runs the action the way a bridge does, then lets the loop take what it posted.
    static void Act(AtkObject* o) {
        // A failed ASSERT leaves only this helper, not the test that called it. Since the action
        // is expected to succeed, a control that should refuse it is tested by calling ATK
        // directly.
        ASSERT_TRUE(ATK_IS_ACTION(o));
        ASSERT_STREQ(atk_action_get_name(ATK_ACTION(o), 0), "click");
        EXPECT_TRUE(atk_action_do_action(ATK_ACTION(o), 0));
        test::PumpUntilIdle();
    }

    std::unique_ptr<a11y::Registry> m_registry;
};

// --- The calculator as read --------------------------------------------------------

TEST_F(ScreenReaderTest, ReadsTheCalculator) {
    RunCalculator([&](HWND dlg) {
        EXPECT_EQ(Name(Root()), "Quorvane");
        EXPECT_EQ(atk_object_get_role(Root()), ATK_ROLE_APPLICATION);
        AtkObject* calc = Calculator();
        ASSERT_NE(calc, nullptr);
        EXPECT_TRUE(Has(calc, ATK_STATE_ACTIVE));
        EXPECT_EQ(atk_object_get_parent(calc), Root());

        // The two lists name only the states that matter for a row. A state in neither list is not
        // checked.
        struct Row {
            AtkRole role;
            const char* name;
            std::vector<AtkStateType> has, hasNot;
        };
        const Row rows[] = {
            {ATK_ROLE_PUSH_BUTTON, "exit", {ATK_STATE_FOCUSED, ATK_STATE_FOCUSABLE}, {ATK_STATE_DEFAULT}},
            {ATK_ROLE_PUSH_BUTTON, "recalc", {ATK_STATE_DEFAULT, ATK_STATE_ENABLED}, {ATK_STATE_FOCUSED}},
            {ATK_ROLE_PUSH_BUTTON, "about", {ATK_STATE_SENSITIVE}, {ATK_STATE_DEFAULT}},
            {ATK_ROLE_RADIO_BUTTON, "80 min", {ATK_STATE_CHECKED, ATK_STATE_CHECKABLE}, {}},
            {ATK_ROLE_RADIO_BUTTON, "other:", {ATK_STATE_CHECKABLE}, {ATK_STATE_CHECKED}},
            {ATK_ROLE_ENTRY, "Movie length is", {ATK_STATE_EDITABLE, ATK_STATE_SINGLE_LINE}, {ATK_STATE_READ_ONLY}},
            {ATK_ROLE_ENTRY, "bytes in ISO-Dir (Menues and such at 2048 bytes/sector)", {ATK_STATE_EDITABLE}, {}},
            {ATK_ROLE_ENTRY, "kbps audio data", {ATK_STATE_EDITABLE}, {}},
            // The "other" minutes field is disabled until "other:" is picked.
            {ATK_ROLE_ENTRY, "other: min", {ATK_STATE_VISIBLE}, {ATK_STATE_EDITABLE, ATK_STATE_ENABLED}},
            {ATK_ROLE_CHECK_BOX, "padding bytes for sequence aligning (approx.)", {ATK_STATE_CHECKED}, {}},
            {ATK_ROLE_CHECK_BOX, "bytes for SVCD scan offsets (approx.)", {ATK_STATE_CHECKED}, {}},
            {ATK_ROLE_LABEL, "2941", {ATK_STATE_SHOWING, ATK_STATE_VISIBLE}, {ATK_STATE_FOCUSABLE}},
            {ATK_ROLE_LABEL, "Bitrate exceeds SVCD standard (max. 2600 kbps)", {ATK_STATE_SHOWING}, {}},
            {ATK_ROLE_LABEL, "Low Bitrate (< 1850 kbps) - consider splitting your file ?", {},
             {ATK_STATE_SHOWING, ATK_STATE_VISIBLE}},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            // The lookup goes by role and name together, so a control with the right name but the
            // wrong role is reported as missing.
            AtkObject* o = FindIn(calc, row.role, row.name);
            ASSERT_NE(o, nullptr);
            for (AtkStateType s : row.has) EXPECT_TRUE(Has(o, s)) << atk_state_type_get_name(s);
            for (AtkStateType s : row.hasNot) EXPECT_FALSE(Has(o, s)) << atk_state_type_get_name(s);
        }
        EXPECT_EQ(Text(Find(ATK_ROLE_ENTRY, "Movie length is")), "35");
        // The figure is found by the very text it shows, because a label's name is its text. The
        // lookup thus depends on the start values giving 2941.
        EXPECT_EQ(Text(Find(ATK_ROLE_LABEL, "2941")), "2941");
        EXPECT_EQ(Text(Find(ATK_ROLE_LABEL, "CD-R Size")), "CD-R Size");
        // Interfaces are checked for absence as well: a button offers no text and a label no
        // action, so a reader is not offered something that does not apply.
        EXPECT_FALSE(ATK_IS_TEXT(Find(ATK_ROLE_PUSH_BUTTON, "exit")));
        EXPECT_FALSE(ATK_IS_ACTION(Find(ATK_ROLE_LABEL, "2941")));

        // Pictures are images without a name; frames and lines are not there.
        int images = 0, children = atk_object_get_n_accessible_children(calc);
        for (int i = 0; i < children; ++i) {
            AtkObject* c = atk_object_ref_accessible_child(calc, i);
            // The comparison adds 1 for an image without a name and 0 otherwise. A picture that
            // had picked up a neighbour's label would lower the count.
            images += atk_object_get_role(c) == ATK_ROLE_IMAGE && Name(c).empty();
            EXPECT_EQ(atk_object_get_index_in_parent(c), i);
            EXPECT_EQ(atk_object_get_parent(c), calc);
            g_object_unref(c);
        }
        EXPECT_EQ(images, 2);
        int windows = 0;
        // This walk includes hidden windows, and so does the tree: the hidden low-bitrate label
        // was found above. The two counts can therefore differ only by the windows left out on
        // purpose.
        for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++windows;
        EXPECT_EQ(children, windows - 5);  // the etched frame and four black lines

        // Extents are the window's screen rectangle.
        RECT r;
        GetWindowRect(Item(dlg, IDC_RECALC), &r);
        gint x, y, w, h;
        atk_component_get_extents(ATK_COMPONENT(Of(dlg, IDC_RECALC)), &x, &y, &w, &h, ATK_XY_SCREEN);
        // ATK gives a position and a size while RECT holds edges, so width and height are worked
        // out as right minus left and bottom minus top.
        EXPECT_EQ((std::vector<long>{x, y, w, h}), (std::vector<long>{r.left, r.top, r.right - r.left, r.bottom - r.top}));
        RECT top;
        GetWindowRect(dlg, &top);
        // Window coordinates count from the outer corner of the dialog, caption and border
        // included, which is why the expected values use GetWindowRect and not the client area.
        atk_component_get_extents(ATK_COMPONENT(Of(dlg, IDC_RECALC)), &x, &y, &w, &h, ATK_XY_WINDOW);
        EXPECT_EQ(x, r.left - top.left);
        EXPECT_EQ(y, r.top - top.top);
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(ScreenReaderTest, NamesOfControls) {
    // A single "&" is dropped, "&&" stands for one real ampersand, and a trailing "&" with nothing
    // after it disappears as well.
    const std::pair<const char*, const char*> mnemonics[] = {
        {"&About Quorvane...", "About Quorvane..."}, {"a&&b", "a&b"}, {"plain", "plain"}, {"end&", "end"}, {"", ""}};
    for (const auto& [in, out] : mnemonics) EXPECT_EQ(win::StripAmpersands(in), out) << in;

    RunCalculator([&](HWND dlg) {
        const std::pair<int, const char*> fields[] = {
            {IDC_MOVIE_LENGTH, "Movie length is"},  // the label before it on its row
            {IDC_ISO_BYTES, "bytes in ISO-Dir (Menues and such at 2048 bytes/sector)"},  // "-" names nothing
            {IDC_AUDIO_KBPS, "kbps audio data"},
            {IDC_OTHER_MINUTES, "other: min"},  // the choice before it on its row, and its unit
            {IDC_SEQALIGN, "padding bytes for sequence aligning (approx.)"},  // past "-" and the figure
            {IDC_SCANOFF, "bytes for SVCD scan offsets (approx.)"},
            {IDC_CD_74, "74 min"},
            {IDC_VIDEO_KBPS, "2941"},
        };
        for (const auto& [id, name] : fields) EXPECT_EQ(Name(Of(dlg, id)), name) << id;
        test::KeyPress(VK_ESCAPE);
    });
}

// --- Driving it --------------------------------------------------------------------

TEST_F(ScreenReaderTest, TypesIntoAFieldAndRecalculatesThroughTheAction) {
    RunCalculator([&](HWND dlg) {
        AtkObject* movie = Of(dlg, IDC_MOVIE_LENGTH);
        AtkObject* video = Of(dlg, IDC_VIDEO_KBPS);
        EventLog log;
        atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(movie), "9");
        // The position goes in and comes back moved past the inserted text. The field holds "9";
        // "05" inserted at 1 makes "905" and moves the position to 3; deleting from 1 up to but
        // not including 2 removes the "0" and leaves "95".
        gint at = 1;
        atk_editable_text_insert_text(ATK_EDITABLE_TEXT(movie), "05", 2, &at);
        EXPECT_EQ(at, 3);
        atk_editable_text_delete_text(ATK_EDITABLE_TEXT(movie), 1, 2);
        EXPECT_EQ(Text(movie), "95");
        EXPECT_EQ(Text(video), "2941");  // nothing recalculated yet

        Act(Of(dlg, IDC_RECALC));
        // These are the dialog's start values with only the movie length changed, from 35 to 95.
        // The expected figure comes from the calculator's own code, so the test checks that the
        // result reaches the reader and not the formula.
        calc::CalculationInput in;
        in.cdMinutes = 80;
        in.isoBytes = 1000000;
        in.movieMinutes = 95;
        in.seqAlign = in.scanOffsets = true;
        in.audioKbps = 192;
        const std::string expected = calc::VideoText(calc::ComputeBitrate(in));
        EXPECT_EQ(Text(video), expected);
        EXPECT_EQ(Name(video), expected);
        // The field's edits and the new figure were heard as text changes.
        std::vector<std::string> inserted;
        for (const Event& e : log.Events())
            if (e.what == "text-insert") inserted.push_back(e.detail);
        ASSERT_FALSE(inserted.empty());
        EXPECT_EQ(inserted.front(), "9");
        EXPECT_NE(std::find(inserted.begin(), inserted.end(), "05"), inserted.end());
        // The event's name was taken during the emission, so this also shows that the label
        // already carried its new name when its text change was reported.
        EXPECT_TRUE(std::any_of(log.Events().begin(), log.Events().end(),
                                [&](const Event& e) { return e.what == "text-insert" && e.name == expected; }));

        // Check boxes and radio buttons click as a click does, with the recalculation.
        log.Clear();
        // The action toggles the box and has the click's side effect too: the byte figure falls to
        // "0" without the recalc button being used.
        Act(Of(dlg, IDC_SEQALIGN));
        EXPECT_FALSE(Checked(dlg, IDC_SEQALIGN));
        EXPECT_EQ(Text(Of(dlg, IDC_SEQALIGN_BYTES)), "0");
        // One click changes three controls: "other:" becomes checked, "80 min" loses its check,
        // and the minutes field becomes enabled and editable. The event checks below expect a
        // report for each of the three.
        Act(Of(dlg, IDC_CD_OTHER));
        EXPECT_TRUE(Has(Of(dlg, IDC_CD_OTHER), ATK_STATE_CHECKED));
        EXPECT_FALSE(Has(Of(dlg, IDC_CD_80), ATK_STATE_CHECKED));
        EXPECT_TRUE(Has(Of(dlg, IDC_OTHER_MINUTES), ATK_STATE_EDITABLE));
        const auto unchecked = log.Names("checked-"), checked = log.Names("checked+");
        EXPECT_NE(std::find(unchecked.begin(), unchecked.end(), "padding bytes for sequence aligning (approx.)"),
                  unchecked.end());
        EXPECT_NE(std::find(unchecked.begin(), unchecked.end(), "80 min"), unchecked.end());
        EXPECT_NE(std::find(checked.begin(), checked.end(), "other:"), checked.end());
        const auto enabled = log.Names("enabled+");
        EXPECT_NE(std::find(enabled.begin(), enabled.end(), "other: min"), enabled.end());

        // A disabled control does nothing; a field that is not editable takes no text.
        EnableWindow(Item(dlg, IDC_RECALC), FALSE);
        // Called directly because Act expects success, whereas a disabled button has to return
        // false.
        EXPECT_FALSE(atk_action_do_action(ATK_ACTION(Of(dlg, IDC_RECALC)), 0));
        EnableWindow(Item(dlg, IDC_OTHER_MINUTES), FALSE);
        const std::string before = Text(Of(dlg, IDC_OTHER_MINUTES));
        // This ATK call returns nothing, so the refusal can only be seen by comparing the text
        // before and after.
        atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(Of(dlg, IDC_OTHER_MINUTES)), "12");
        EXPECT_EQ(Text(Of(dlg, IDC_OTHER_MINUTES)), before);
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(ScreenReaderTest, CaretSelectionAndStringsOfAField) {
    RunCalculator([&](HWND dlg) {
        AtkText* iso = ATK_TEXT(Of(dlg, IDC_ISO_BYTES));
        EXPECT_EQ(atk_text_get_character_count(iso), 7);  // "1000000"
        // The end is exclusive: 2 to 5 in "1000000" covers three characters, "000".
        EXPECT_TRUE(atk_text_set_selection(iso, 0, 2, 5));
        gint s = 0, e = 0;
        gchar* sel = atk_text_get_selection(iso, 0, &s, &e);
        EXPECT_STREQ(sel, "000");
        g_free(sel);
        EXPECT_EQ(atk_text_get_n_selections(iso), 1);
        // Placing the caret drops the selection, so the count goes from 1 back to 0.
        EXPECT_TRUE(atk_text_set_caret_offset(iso, 4));
        EXPECT_EQ(atk_text_get_caret_offset(iso), 4);
        EXPECT_EQ(atk_text_get_n_selections(iso), 0);
        // Offset 6 is the last of the seven characters, so the range returned is 6 to 7, its end
        // equal to the character count.
        gchar* ch = atk_text_get_string_at_offset(iso, 6, ATK_TEXT_GRANULARITY_CHAR, &s, &e);
        EXPECT_STREQ(ch, "0");
        EXPECT_EQ((std::pair{s, e}), (std::pair{6, 7}));
        g_free(ch);
        // One attribute run over the whole text, and each character's place
        // inside the field, left to right (what a reader's review lays out).
        AtkAttributeSet* run = atk_text_get_run_attributes(iso, 3, &s, &e);
        EXPECT_EQ((std::pair{s, e}), (std::pair{0, 7}));
        atk_attribute_set_free(run);
        RECT field;
        GetWindowRect(Item(dlg, IDC_ISO_BYTES), &field);
        gint lastX = -1;
        for (gint i = 0; i < 7; ++i) {
            gint x, y, w, h;
            atk_text_get_character_extents(iso, i, &x, &y, &w, &h, ATK_XY_SCREEN);
            // Each character has to start further right than the one before, so equal positions
            // fail too. Starting from -1 lets the first character sit at 0.
            EXPECT_GT(x, lastX);
            EXPECT_TRUE(x >= field.left && x + w <= field.right && y >= field.top && y + h <= field.bottom) << i;
            EXPECT_GT(w, 0);
            lastX = x;
        }
        AtkText* label = ATK_TEXT(Find(ATK_ROLE_LABEL, "for minimum muxing headers"));
        // Offset 5 is the "i" of "minimum", which spans 4 to 10, so a position inside a word
        // returns the whole word. The line request at the same offset returns the full label,
        // which has a single line.
        gchar* word = atk_text_get_string_at_offset(label, 5, ATK_TEXT_GRANULARITY_WORD, &s, &e);
        EXPECT_STREQ(word, "minimum");
        g_free(word);
        gchar* line = atk_text_get_string_at_offset(label, 5, ATK_TEXT_GRANULARITY_LINE, &s, &e);
        EXPECT_STREQ(line, "for minimum muxing headers");
        g_free(line);
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(ScreenReaderTest, FocusEventsFollowTabInOrder) {
    RunCalculator([&](HWND dlg) {
        EventLog log;
        // Five steps forward and one back make six moves and twelve events. Tab enters the radio
        // group at its checked button, "80 min", and the next Tab leaves the group for "recalc"
        // instead of visiting the other choices.
        for (int i = 0; i < 5; ++i) test::KeyPress(VK_TAB);
        test::KeyPress(VK_TAB, test::kShift);
        // Each control loses the focus before the next one gains it.
        std::vector<std::string> seen;
        for (const Event& e : log.Events())
            if (e.what == "focused+" || e.what == "focused-") seen.push_back(e.what + e.name);
        const std::vector<std::string> expected = {
            "focused-exit",  "focused+80 min",
            "focused-80 min", "focused+recalc",
            "focused-recalc", "focused+bytes in ISO-Dir (Menues and such at 2048 bytes/sector)",
            "focused-bytes in ISO-Dir (Menues and such at 2048 bytes/sector)", "focused+Movie length is",
            "focused-Movie length is", "focused+padding bytes for sequence aligning (approx.)",
            "focused-padding bytes for sequence aligning (approx.)", "focused+Movie length is",
        };
        EXPECT_EQ(seen, expected);
        EXPECT_TRUE(Has(Of(dlg, IDC_MOVIE_LENGTH), ATK_STATE_FOCUSED));
        EXPECT_FALSE(Has(Of(dlg, IDOK), ATK_STATE_FOCUSED));
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(ScreenReaderTest, KeysReachKeyListenersFirstAndAKeptKeyStopsThere) {
    RunCalculator([&](HWND dlg) {
        struct Heard {
            std::vector<std::pair<int, guint>> keys;  // type, keysym
            guint keep = 0;
        } heard;
        // The lambda captures nothing, as a C callback requires, and gets its state through the
        // data pointer. That pointer is the address of a local, so the listener has to be removed
        // before this body ends.
        const guint id = atk_add_key_event_listener(
            [](AtkKeyEventStruct* e, gpointer data) -> gint {
                auto* h = static_cast<Heard*>(data);
                h->keys.emplace_back(e->type, e->keyval);
                // A nonzero result keeps the key from the program. With keep at 0 none of the keys
                // used here match, so they are heard and passed on.
                return e->keyval == h->keep;
            },
            &heard);
        ASSERT_NE(id, 0u);
        const int press = ATK_KEY_EVENT_PRESS, release = ATK_KEY_EVENT_RELEASE;
        constexpr guint kTab = 0xff09;  // XK_Tab

        test::KeyPress(VK_TAB);
        // One key press is heard twice, as press and release, and carries the X keysym rather than
        // the virtual key code.
        EXPECT_EQ(heard.keys, (std::vector<std::pair<int, guint>>{{press, kTab}, {release, kTab}}));
        EXPECT_TRUE(Has(Of(dlg, IDC_CD_80), ATK_STATE_FOCUSED));

        // Kept by the listener: the focus stays where it was.
        heard.keep = kTab;
        test::KeyPress(VK_TAB);
        EXPECT_TRUE(Has(Of(dlg, IDC_CD_80), ATK_STATE_FOCUSED));

        // A kept key types nothing; one let through does.
        SetFocus(Item(dlg, IDC_MOVIE_LENGTH));
        SetText(dlg, IDC_MOVIE_LENGTH, "");
        // The first round keeps "q" and the second lets "7" through. The field was emptied before,
        // so a final text of "7" proves both: a leaked "q" would give "q7".
        for (const auto& [vk, text, keep] : {std::tuple{'Q', "q", guint{'q'}}, std::tuple{'7', "7", guint{0}}}) {
            heard.keep = keep;
            test::KeyDown(vk);
            test::TypeText(text);
            test::KeyUp(vk);
        }
        EXPECT_EQ(Text(Of(dlg, IDC_MOVIE_LENGTH)), "7");

        atk_remove_key_event_listener(id);
        // Cleared after the removal, so a key recorded from here on could only come from a
        // listener that was still installed.
        heard.keys.clear();
        test::KeyPress(VK_TAB);
        EXPECT_TRUE(heard.keys.empty());
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(ScreenReaderTest, RelationsTieLabelsToTheirControlsAndRadioButtonsToTheirGroup) {
    // Returns the names of a relation's targets in their order. An object without the relation
    // gives an empty list, which is how the checks for "none" work. The relation and its targets
    // belong to the set, so the names are copied before the set is released.
    auto targets = [](AtkObject* o, AtkRelationType type) {
        std::vector<std::string> names;
        AtkRelationSet* set = atk_object_ref_relation_set(o);
        if (AtkRelation* r = atk_relation_set_get_relation_by_type(set, type)) {
            GPtrArray* t = atk_relation_get_target(r);
            for (guint i = 0; i < t->len; ++i) names.push_back(Name(ATK_OBJECT(g_ptr_array_index(t, i))));
        }
        g_object_unref(set);
        return names;
    };
    using Names = std::vector<std::string>;
    RunCalculator([&](HWND dlg) {
        AtkObject* movieLabel = Find(ATK_ROLE_LABEL, "Movie length is");
        ASSERT_NE(movieLabel, nullptr);
        EXPECT_EQ(targets(Of(dlg, IDC_MOVIE_LENGTH), ATK_RELATION_LABELLED_BY), Names{"Movie length is"});
        // The same pair read from the other end. Both checks expect the same words because the
        // field takes its name from this label.
        EXPECT_EQ(targets(movieLabel, ATK_RELATION_LABEL_FOR), Names{"Movie length is"});
        EXPECT_EQ(targets(Of(dlg, IDC_SEQALIGN), ATK_RELATION_LABELLED_BY),
                  Names{"padding bytes for sequence aligning (approx.)"});
        // The minutes of "other:" are labelled by their unit; the choice names them too.
        EXPECT_EQ(targets(Of(dlg, IDC_OTHER_MINUTES), ATK_RELATION_LABELLED_BY), Names{"min"});

        const Names group{"74 min", "80 min", "90 min", "other:"};
        // The group includes the button that was asked, and the lists are compared in order, so a
        // missing, extra or moved choice fails.
        EXPECT_EQ(targets(Of(dlg, IDC_CD_80), ATK_RELATION_MEMBER_OF), group);
        EXPECT_EQ(targets(Of(dlg, IDC_CD_OTHER), ATK_RELATION_LABELLED_BY), Names{"CD-R Size"});
        EXPECT_EQ(targets(Find(ATK_ROLE_LABEL, "CD-R Size"), ATK_RELATION_LABEL_FOR), group);
        // Figures and buttons have none.
        EXPECT_TRUE(targets(Of(dlg, IDC_VIDEO_KBPS), ATK_RELATION_LABELLED_BY).empty());
        EXPECT_TRUE(targets(Of(dlg, IDC_RECALC), ATK_RELATION_MEMBER_OF).empty());
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(ScreenReaderTest, RecalculationReportsOnlyWhatChangedOnScreen) {
    RunCalculator([&](HWND dlg) {
        EventLog log;
        // Nothing was edited, so the same figures and warnings come out again. A warning that is
        // hidden and shown again during the recalculation must not be heard as a change.
        Act(Of(dlg, IDC_RECALC));
        m_registry->WaitForInput(-1, 0);  // as the loop does before it waits
        EXPECT_TRUE(log.Names("showing-").empty());
        EXPECT_TRUE(log.Names("visible+").empty());

        // A longer movie: the high-rate warning goes, the low-rate one comes.
        SetText(dlg, IDC_MOVIE_LENGTH, "95");
        log.Clear();
        Act(Of(dlg, IDC_RECALC));
        m_registry->WaitForInput(-1, 0);
        // The full lists are compared, so each warning has to be reported once and no other
        // control may report that it came or went.
        EXPECT_EQ(log.Names("showing-"), (std::vector<std::string>{"Bitrate exceeds SVCD standard (max. 2600 kbps)"}));
        EXPECT_EQ(log.Names("showing+"),
                  (std::vector<std::string>{"Low Bitrate (< 1850 kbps) - consider splitting your file ?"}));
        test::KeyPress(VK_ESCAPE);
    });
}

// --- Windows that come and go ----------------------------------------------------

TEST_F(ScreenReaderTest, AboutDialogAndMessageBoxesAreReadAndGoWithTheirWindows) {
    RunCalculator([&](HWND dlg) {
        AtkObject* calc = Calculator();
        // Taken before another window opens. The end of the test returns to these two numbers to
        // show that windows opened in between left no objects behind.
        const int live = a11y::LiveObjects(), tree = CountTree(Root());
        EventLog log;

        // The About dialog: opened by the action, read, closed by its button.
        AtkObject* kept = nullptr;
        int aboutObjects = 0;
        // Queued before the action that opens the dialog, because that action does not come back
        // until the dialog has closed. The callback runs while the dialog is up and has to close
        // it itself.
        test::WhenIdle([&] {
            AtkObject* about = Find(ATK_ROLE_DIALOG, kAboutTitle);
            ASSERT_NE(about, nullptr);
            EXPECT_TRUE(Has(about, ATK_STATE_ACTIVE));
            EXPECT_TRUE(Has(about, ATK_STATE_MODAL));
            // While the modal dialog is open, the calculator is neither active nor open to input,
            // and a reader has to be told both.
            EXPECT_FALSE(Has(calc, ATK_STATE_ACTIVE));
            EXPECT_FALSE(Has(calc, ATK_STATE_SENSITIVE));
            EXPECT_NE(FindIn(about, ATK_ROLE_LABEL, "Quorvane Version 1.0.1"), nullptr);
            AtkObject* fine = FindIn(about, ATK_ROLE_PUSH_BUTTON, "fine.");
            ASSERT_NE(fine, nullptr);
            EXPECT_TRUE(Has(fine, ATK_STATE_FOCUSED));
            EXPECT_TRUE(Has(fine, ATK_STATE_DEFAULT));
            // The extra reference keeps the object alive past its window, so its state can be
            // examined afterwards. The size of its tree is counted now, since it will have no
            // children then.
            kept = ATK_OBJECT(g_object_ref(about));
            aboutObjects = CountTree(about);
            Act(fine);
        });
        Act(Of(dlg, IDC_ABOUT));
        ASSERT_NE(kept, nullptr);
        // An object that outlives its window stays valid to call but reports itself defunct and
        // empty.
        EXPECT_TRUE(Has(kept, ATK_STATE_DEFUNCT));
        EXPECT_EQ(atk_object_get_n_accessible_children(kept), 0);
        // Given back here, or this object would still be counted when the live objects are
        // compared below.
        g_object_unref(kept);
        // Each of its objects reported gone once.
        EXPECT_EQ(static_cast<int>(log.Names("defunct+").size()), aboutObjects);
        // Opening activates the About dialog and closing activates the calculator again. The
        // deactivations come in the opposite order, the calculator first.
        EXPECT_EQ(log.Names("activate"), (std::vector<std::string>{kAboutTitle, kCalculatorTitle}));
        EXPECT_EQ(log.Names("deactivate"), (std::vector<std::string>{kCalculatorTitle, kAboutTitle}));
        const auto added = log.Names("add"), removed = log.Names("remove");
        // An "add" event carries the name of the parent, so counting "Quorvane" counts windows
        // added to the application and not controls added to a dialog.
        EXPECT_EQ(std::count(added.begin(), added.end(), "Quorvane"), 1);    // the dialog, to the application
        EXPECT_EQ(std::count(removed.begin(), removed.end(), "Quorvane"), 1);
        EXPECT_EQ(std::count(added.begin(), added.end(), kAboutTitle), std::count(removed.begin(), removed.end(), kAboutTitle));

        // A bad entry: the box is an alert named by its caption, described by its text.
        SetText(dlg, IDC_MOVIE_LENGTH, "abc");
        std::string alertName, alertText, boxLabel;
        test::WhenIdle([&] {
            AtkObject* alert = nullptr;
            for (int i = 0; i < atk_object_get_n_accessible_children(Root()); ++i) {
                AtkObject* c = atk_object_ref_accessible_child(Root(), i);
                g_object_unref(c);
                // Looked up by role alone, because the caption is one of the things being tested
                // and is compared later with the box the host recorded.
                if (atk_object_get_role(c) == ATK_ROLE_ALERT) alert = c;
            }
            ASSERT_NE(alert, nullptr);
            // Copied into strings outside the callback, as the alert goes away with the click on
            // OK and the comparison follows after that.
            alertName = Name(alert);
            alertText = atk_object_get_description(alert);
            AtkObject* ok = FindIn(alert, ATK_ROLE_PUSH_BUTTON, "OK");
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(Has(ok, ATK_STATE_FOCUSED));
            Act(ok);
        });
        Act(Of(dlg, IDC_RECALC));
        ASSERT_FALSE(test::MessageBoxes().empty());
        EXPECT_EQ(alertName, test::MessageBoxes().back().caption);
        EXPECT_EQ(alertText, test::MessageBoxes().back().text);
        EXPECT_FALSE(alertText.empty());

        // Many times over: no object outlives its window.
        for (int i = 0; i < 100; ++i) {
            // The button is looked up inside the callback, because it exists only once the new
            // dialog is open.
            test::WhenIdle([&] { Act(Find(ATK_ROLE_PUSH_BUTTON, "fine.")); });
            Act(Of(dlg, IDC_ABOUT));
            SetText(dlg, IDC_MOVIE_LENGTH, "x");
            test::WhenIdle([] { EXPECT_TRUE(test::ClickMessageBoxButton("OK")); });
            Act(Of(dlg, IDC_RECALC));
        }
        EXPECT_EQ(a11y::LiveObjects(), live);
        EXPECT_EQ(CountTree(Root()), tree);
        EXPECT_EQ(atk_object_get_n_accessible_children(Root()), 1);
        test::KeyPress(VK_ESCAPE);
    });
    // The calculator is gone: only the application object is left.
    EXPECT_EQ(atk_object_get_n_accessible_children(Root()), 0);
    // The remaining object is the root, which the registry holds until TearDown.
    EXPECT_EQ(a11y::LiveObjects(), 1);
}

TEST_F(ScreenReaderTest, SystemMenuIsAMenuOfItemsThatClick) {
    RunCalculator([&](HWND dlg) {
        std::vector<std::string> items;
        std::vector<std::string> focused;
        bool aboutOpened = false;
        // Queued before Alt+Space for the same reason as with a dialog: the menu has to be read
        // while it is open. The results are kept outside the callback and checked once the menu is
        // gone.
        test::WhenIdle([&] {
            AtkObject* menu = nullptr;
            for (int i = 0; i < atk_object_get_n_accessible_children(Root()); ++i) {
                AtkObject* c = atk_object_ref_accessible_child(Root(), i);
                g_object_unref(c);
                if (atk_object_get_role(c) == ATK_ROLE_MENU) menu = c;
            }
            ASSERT_NE(menu, nullptr);
            AtkObject* aboutItem = nullptr;
            for (int i = 0; i < atk_object_get_n_accessible_children(menu); ++i) {
                AtkObject* c = atk_object_ref_accessible_child(menu, i);
                g_object_unref(c);
                EXPECT_EQ(atk_object_get_parent(c), menu);
                EXPECT_EQ(atk_object_get_index_in_parent(c), i);
                // A separator has its parent and index checked like the other children but adds no
                // name, so the list of items is shorter than the number of children.
                if (atk_object_get_role(c) == ATK_ROLE_SEPARATOR) continue;
                EXPECT_EQ(atk_object_get_role(c), ATK_ROLE_MENU_ITEM);
                items.push_back(Name(c));
                if (Name(c) == "About Quorvane...") aboutItem = c;
            }
            // Created just before the two arrow keys, so the list of focus events holds only what
            // they cause: "Move" for the first and "Close" for the second.
            EventLog log;
            test::KeyPress(VK_DOWN);
            test::KeyPress(VK_DOWN);
            focused = log.Names("focused+");
            ASSERT_NE(aboutItem, nullptr);
            // A second callback is queued from within the first, since the item's action opens the
            // About dialog. It notes that the dialog is there and closes it with Escape.
            test::WhenIdle([&] {
                aboutOpened = Find(ATK_ROLE_DIALOG, kAboutTitle) != nullptr;
                test::KeyPress(VK_ESCAPE);
            });
            Act(aboutItem);
        });
        test::KeyPress(VK_SPACE, test::kAlt);
        EXPECT_EQ(items, (std::vector<std::string>{"Move", "Close", "About Quorvane..."}));
        EXPECT_EQ(focused, (std::vector<std::string>{"Move", "Close"}));
        EXPECT_TRUE(aboutOpened);
        test::KeyPress(VK_ESCAPE);
    });
}

}  // namespace
}  // namespace app_test
