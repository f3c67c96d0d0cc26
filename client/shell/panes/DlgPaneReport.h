#pragma once

// A report page (page 7, one per plug-in of plugin.ini), made on demand: it loads the page's plug-in of the
// VP_ interface (the web-browser plug-in), gives it its language folder and the platform's report address
// with the login session, opens the plug-in's window over the pane and hands it the fleet's vehicles: the
// vehicles there are when the page opens, their records taken a slice of the event loop at a time and handed over
// in one list when all are in. Two private messages let a plug-in feed records back into the client. UI thread
// only.

#include <cstdint>
#include <memory>
#include <vector>

#include "common/ShellPane.h"
#include "devtree/VehicleWalk.h"
#include "platform/WinTypes.h"
#include "vessa/vessa_browser.h"

class CPluginReportEntity;
class QLabel;

// What the pane asks the network client library (tests put their own behind it).
struct ReportPaneServices {
    int (*getSession)(char* session, int size) = nullptr;
    int (*getDirSvr)(char* addr, int addrSize, unsigned short* port, char* session, int sessionSize) = nullptr;
};
void SetReportPaneServices(ReportPaneServices services);

class CDlgPaneReport : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 352;
    static constexpr int kIdPlaceholder = 1456;
    // wParam 1: lParam is the address of a 1196-byte record to add or replace; else lParam is the id to remove.
    static constexpr UINT WM_REPORT_RECORD = WM_USER + 0x101;
    // wParam the task id, lParam the task state (-1: refresh only, -2: event line only).
    static constexpr UINT WM_REPORT_TASK = WM_USER + 0x102;
    // VP_MSG codes.
    static constexpr int kMsgMapConfig = 0x1000001;
    static constexpr int kMsgAlarm = 0x2000001;
    static constexpr int kMsgLineStore = 0x3000001;
    static constexpr int kMsgRecordStore = 0x3000002;
    static constexpr int kMsgDevices = 0x3000004;
    static constexpr int kMsgTaskStore = 0x3000005;
    static constexpr int kMsgPrivileges = 0x3000006;
    static constexpr int kMsgLineService = 0x3000007;

    explicit CDlgPaneReport(QWidget* parent);
    ~CDlgPaneReport() override;

    // Loads the plug-in of that file (beside the program), opens its page over the pane and sends it the
    // device list. Called once, right after the pane is made.
    void ShowPage(const QString& fileName);
    QString PageFile() const { return m_fileName; }
    // An alarm record for the plug-in (VP_MSG 0x2000001 with its sub-type); nothing without a plug-in.
    void SendPluginMsg(void* record, int subType);

    CPluginReportEntity* Plugin() const { return m_pPlugin.get(); }
    VP_HANDLE Handle() const { return m_hPlugin; }
    // The address given to the plug-in (empty before a load got that far).
    QString PageUrl() const { return m_url; }

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool LoadPlugin(const QString& fileName);
    void FitPlugin();
    void SendDevList();
    LRESULT OnReportRecord(WPARAM wParam, LPARAM lParam);
    LRESULT OnReportTask(WPARAM wParam, LPARAM lParam);
    void RefreshDevices(bool bRebuildAll);

    QLabel* m_pPlaceholder = nullptr;
    std::unique_ptr<CPluginReportEntity> m_pPlugin;
    VP_HANDLE m_hPlugin = nullptr;
    QString m_fileName;
    QString m_url;
    CVehicleWalk m_devListWalk;
    std::vector<uint8_t> m_devList;  // the records taken so far
};
