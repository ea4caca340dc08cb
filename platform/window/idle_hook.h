// The one hook into the message loop's idle point. With no hook installed an
// idle loop waits for input; tests install one to play scripted steps where
// a person would act, and to end loops that nothing will wake.
#pragma once

#include <functional>
#include <string>

namespace win {

// Where a loop became idle: GetMessage, or a modal loop (a dialog, a message
// box, a menu) with the description it was started with.
struct IdlePoint {
    bool modal = false;
    std::string what;        // the modal window, for messages; empty for GetMessage
    bool cancelled = false;  // the hook gave up on this modal loop before and its cancel ran
};

enum class IdleAnswer {
    Again,   // the hook did something: look for messages again
    GiveUp,  // nothing will come: GetMessage returns FALSE as for WM_QUIT; a
             // modal loop runs its cancel, and ends when given up on again
};

using IdleHook = std::function<IdleAnswer(const IdlePoint&)>;

// One hook at a time; an empty one removes it.
void SetIdleHook(IdleHook hook);

}  // namespace win
