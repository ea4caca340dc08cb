// The built-in control classes STATIC, BUTTON and EDIT. The windowing
// service calls RegisterStandardControls() once at start-up (and again after
// its class table is reset); the controls use nothing but user.h, gdi.h and the
// slot each window keeps for a control's state (control_data.h).
//
// Agreements with the windowing service:
// - STATIC answers WM_NCHITTEST with -1 (HTTRANSPARENT) unless it has
//   SS_NOTIFY, and so does a group box (BUTTON with BS_GROUPBOX): the
//   pointer goes to whatever lies beneath.
// - A picture static (SS_BITMAP, SS_ICON) takes its image by STM_SETIMAGE /
//   STM_SETICON and sizes itself to it; such an image stays the caller's.
//   Created with the window text "#<number>" it loads that resource itself
//   and releases it when destroyed.
// - Buttons handle Space themselves (press on WM_KEYDOWN, click on WM_KEYUP);
//   Return belongs to the dialog manager (WM_GETDLGCODE tells it which
//   button is a default or plain push button).
// - The edit control keeps its own text and answers WM_GETTEXT and
//   WM_GETTEXTLENGTH (bytes); it also keeps DefWindowProc's copy in step.
//   EM_SETSEL/EM_GETSEL/EM_REPLACESEL positions are characters (code points).
//   WM_CHAR carries one code point; Backspace arrives as WM_CHAR 8 and
//   Ctrl+A/C/V/X as WM_CHAR 1/3/22/24, as the message loop translates them.
#pragma once

void RegisterStandardControls();
