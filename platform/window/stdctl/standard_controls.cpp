/*
 * Registers the STATIC, BUTTON and EDIT window classes, each with its own window procedure, by
 * refilling one WNDCLASS.
 */
#include "platform/window/stdctl/standard_controls.h"

#include "platform/window/stdctl/control_procs.h"
#include "platform/window/user.h"

void RegisterStandardControls() {
    WNDCLASS wc;
    wc.lpfnWndProc = stdctl::StaticWndProc;
    wc.lpszClassName = "STATIC";
    RegisterClass(&wc);

    // Without CS_DBLCLKS, windows of a class get no double-click messages.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = stdctl::ButtonWndProc;
    wc.lpszClassName = "BUTTON";
    RegisterClass(&wc);

    // CS_PARENTDC: a subclass may draw over the edit's border with GetDC.
    wc.style = CS_PARENTDC | CS_DBLCLKS;
    wc.lpfnWndProc = stdctl::EditWndProc;
    wc.lpszClassName = "EDIT";
    RegisterClass(&wc);
}
