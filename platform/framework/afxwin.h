// The dialog framework, all of it: include this one header.
//
// - afxbase.h: CString (std::string), CPoint/CSize/CRect, run-time classes,
//   CObject, CCmdTarget and message tables (DECLARE_MESSAGE_MAP ...).
// - afxgdi.h:  CGdiObject, CBitmap, CBrush, CPen, CFont, CDC, CPaintDC,
//   CClientDC, CWindowDC.
// - afxwnd.h:  CWnd, CMenu, CStatic, CButton, CEdit, CDialog, data exchange.
// - afxmsg.h:  the ON_* table entries.
// - afxapp.h:  CWinApp, the profile store interface, AfxMessageBox, AfxWinMain.
#pragma once

#include "platform/framework/afxbase.h"
#include "platform/framework/afxgdi.h"
#include "platform/framework/afxwnd.h"
#include "platform/framework/afxmsg.h"
#include "platform/framework/afxapp.h"
