// The program's entry: its resources first, then the framework's start-up,
// which runs the application object. x86-64 arithmetic is always in double
// precision, so the calculation's one floating-point step needs no set-up.
#include "platform/framework/afxwin.h"
#include "res/program_resources.h"
#ifdef QUORVANE_A11Y
#include "platform/a11y/loader.h"
#endif

int main(int argc, char** argv) {
    RegisterProgramResources();
#ifdef QUORVANE_A11Y
    a11y::EnableAssistiveTechnologies("Quorvane");
#endif
    return AfxWinMain(argc, argv);
}
