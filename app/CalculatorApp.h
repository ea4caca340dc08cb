// The application object: runs the calculator dialog modally, then ends.
#pragma once

#include "platform/framework/afxwin.h"

class CCalculatorApp : public CWinApp {
public:
    CCalculatorApp() = default;  // named after the program file

    BOOL InitInstance() override;

protected:
    DECLARE_MESSAGE_MAP()
};

extern CCalculatorApp theApp;
