#pragma once

// The device information page (template 208): one device of a vehicle, its registration data from the
// fleet model and, read from the device on request (LINKARA_MCReadDevStatus), its firmware, type, channel
// and disk counts, 3G and Wi-Fi modules, disk sizes and channel states. The main window keeps one and shows
// it for a device (CKestovaDlg::ShowDevInfo); a vehicle dragged from the device tree can be dropped on it.
//
// The request's answer arrives on the command manager's thread and is posted here as WM_DEVINFO_STATUS; an
// answer for another device than the one shown (the operator switched meanwhile) is released unused.

#include <memory>
#include <string>

#include "controls/DlgPopupBase.h"
#include "devtree/DevTreeMessages.h"
#include "devtree/info/DevStatusReply.h"
#include "linkara/linkara.h"

class CCxTextButton;
class CDevBase;
class COleDropTargetEx;
class CXListCtrl;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// What the page asks of the network client library; tests install their own.
struct DevInfoCalls {
    int (*readDevStatus)(const char* pszDevIdno, void* pUser, CmdResultCallback pfnCallback) = &LINKARA_MCReadDevStatus;
    int (*releaseMsg)(CmdResultMsg* pMsg) = &LINKARA_MCReleaseMsg;
};
void SetDevInfoCalls(const DevInfoCalls& calls);
const DevInfoCalls& GetDevInfoCalls();

class CDlgDevInfo : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 208;
    // Registration fields.
    static constexpr int kIdName = 1149;
    static constexpr int kIdNumber = 1134;
    static constexpr int kIdSim = 1136;
    static constexpr int kIdPlateBrand = 1138;
    static constexpr int kIdPlateType = 1142;
    static constexpr int kIdCompany = 1144;
    static constexpr int kIdDriver = 1146;
    static constexpr int kIdDriverPhone = 1148;
    static constexpr int kIdNature = 1160;
    // What the device reports.
    static constexpr int kIdDevType = 1164;
    static constexpr int kIdFirmware = 1169;
    static constexpr int kIdChannelCount = 1166;
    static constexpr int kIdDiskCount = 1173;
    static constexpr int kIdTransfers = 1005;
    static constexpr int kIdModemType = 1001;
    static constexpr int kIdModemAddress = 1000;
    static constexpr int kIdWifiAddress = 1002;
    static constexpr int kIdModemState = 1189;
    static constexpr int kIdWifiState = 1190;
    static constexpr int kIdModemCheck = 1178;
    static constexpr int kIdWifiCheck = 1180;
    static constexpr int kIdChannelList = 1187;
    static constexpr int kIdDiskList = 1186;
    static constexpr int kIdStatusLine = 1170;
    static constexpr int kIdRefresh = 1004;

    explicit CDlgDevInfo(QWidget* parent);
    ~CDlgDevInfo() override;

    // Shows the device and its vehicle, then asks the device for its state.
    void SetVehicle(const CDevBase& device);
    // The vehicle's first device that is not of kind 6, when both exist.
    void SetVehicleById(int nVehicleId);
    // Asks the device for its state again; the shown state is cleared until the answer comes.
    void Refresh();
    // The posted answer (also called by tests): shown when it is for the device shown; released in every case.
    void OnDevStatus(CmdResultMsg* pMsg);

    const std::string& DeviceIdno() const { return m_devIdno; }
    // The text of one of the page's edit or label controls by id (tests, the tour).
    QString ControlText(int nId) const;
    CXListCtrl* ChannelList() const { return m_pChannelList; }
    CXListCtrl* DiskList() const { return m_pDiskList; }

protected:
    bool OnInitDialog() override;
    void OnSizePopup(int width, int height) override;

private:
    QLineEdit* AddField(int nId, int nLabelId, int nLabelText, QWidget* parent);
    void SetField(int nId, const QString& text);
    void ClearShownStatus();
    void ShowReply(const devtree::DevStatusReply& reply);
    void FillChannelList(uint32_t maskA, uint32_t maskB);
    LRESULT OnDrag(UINT message, WPARAM wParam);
    static void RequestCallback(CmdResultMsg* pMsg, void* pUser);

    std::string m_devIdno;  // 8-bit, at most 31 characters
    devtree::DevStatusReply m_status;
    QGroupBox* m_pVehicleGroup = nullptr;
    QGroupBox* m_pDeviceGroup = nullptr;
    QGroupBox* m_pModemGroup = nullptr;
    QGroupBox* m_pWifiGroup = nullptr;
    QGroupBox* m_pChannelGroup = nullptr;
    QGroupBox* m_pDiskGroup = nullptr;
    QCheckBox* m_pModemCheck = nullptr;
    QCheckBox* m_pWifiCheck = nullptr;
    QLabel* m_pModemState = nullptr;
    QLabel* m_pWifiState = nullptr;
    QLabel* m_pStatusLine = nullptr;
    CXListCtrl* m_pChannelList = nullptr;
    CXListCtrl* m_pDiskList = nullptr;
    CCxTextButton* m_pRefresh = nullptr;
    std::unique_ptr<COleDropTargetEx> m_pDropTarget;
};
