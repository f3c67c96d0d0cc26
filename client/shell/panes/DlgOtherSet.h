#pragma once

// The "other" settings pane (template 282): large picture buttons in three groups (alarm, system, web) that
// open the alarm linkage and alarm shield settings, the popup settings dialog, the local-record manager, the
// platform's web client and the device-fence window. A popup-looking pane inside the main window, centred on
// it; the top bar shows it. Several handlers are also the top bar's handlers of the same commands. UI thread.

#include <QString>

#include "controls/DlgPopupBase.h"

class CCxButton;
class QLabel;

// What the pane reads outside the shell; tests install their own. Default: the network client library's
// session.
struct OtherSetServices {
    int (*getSession)(char* pszSession, int nSize) = nullptr;
};
void SetOtherSetServices(OtherSetServices services);

class CDlgOtherSet : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 282;
    static constexpr int kIdAlarmSetup = 1004;
    static constexpr int kIdAlarmShield = 1007;
    static constexpr int kIdSystem = 1347;
    static constexpr int kIdRecords = 1005;
    static constexpr int kIdWebClient = 1009;
    static constexpr int kIdFence = 1008;
    static constexpr int kIdAlarmGroup = 1370;
    static constexpr int kIdSystemGroup = 1371;
    static constexpr int kIdWebGroup = 1372;
    // Privileges of the first four buttons, in the order of their ids above.
    static constexpr int kPrivilegeAlarmSetup = 661;
    static constexpr int kPrivilegeAlarmShield = 662;
    static constexpr int kPrivilegeSystem = 663;
    static constexpr int kPrivilegeRecords = 664;

    explicit CDlgOtherSet(QWidget* parent);
    ~CDlgOtherSet() override;

    // After login: disables the buttons of the privileges the user lacks; with client bit 11 hides the web
    // group and the record button and, for account kind 1, shows the fence button.
    void ApplyPrivileges();

    CCxButton* Button(int id) const;

    // The commands, shared with the top bar.
    static void OpenAlarmSetup();
    static void OpenAlarmShield();
    static void OpenSystemSettings();
    // The outside recording manager's window, owned by the main window.
    static void ManageRecords(QWidget* mainWindow);
    // The platform's web client with the session in the default browser; the session goes only into an
    // http/https address with a valid host, and never into the log. The address opened, empty when none.
    static QString OpenWebClient();
    void OpenFenceWindow();

    // The web client's address without the session: the platform's web address and the page of the server
    // version.
    static QString WebClientPage(const QString& webUrl, bool version2);

protected:
    bool OnInitDialog() override;
    void OnSizePopup(int width, int height) override;
    void OnCancel() override { hide(); }

private:
    void OnCommand(int id);
    void FitCaptions();

    QLabel* m_groups[3] = {};
};
