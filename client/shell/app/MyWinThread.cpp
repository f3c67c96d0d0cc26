/*
 * Brings a cancelled login back to the application object as AfterLogin(0).
 */
#include "app/MyWinThread.h"

#include "app/TarnvikApp.h"
#include "login/DlgLogin.h"

BOOL CMyWinThread::InitInstance(CTarnvikApp& app) {
    CDlgLogin login(&app);
    if (login.DoModal() != IDOK) app.AfterLogin(0);
    return TRUE;
}
