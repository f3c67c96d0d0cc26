/*
 * Fills a page with one device's registration data and the state that the device reports on
 * request. SetVehicle copies the registration fields from the fleet model and then calls Refresh,
 * which sends the request and blanks the reported values. RequestCallback only posts the answer to
 * the page's window; OnDevStatus takes it from there, checks it against m_devIdno, has ShowReply
 * write the fields and lists, and gives the message back through releaseMsg. m_devIdno ties the
 * steps together, so it must be set before a request goes out. OnDrag leads a vehicle dropped on
 * the page into the same path.
 */
#include "devtree/info/DlgDevInfo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

#include "controls/CxTextButton.h"
#include "controls/OleDropTargetEx.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "foundation/StringUtil.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/DragPayloads.h"

namespace {

// One set for the whole process, built at its first use with the library's own functions as
// defaults, so the pages work without SetDevInfoCalls ever being called.
DevInfoCalls& InstalledDevInfoCalls() {
    static DevInfoCalls calls;
    return calls;
}

// Longest device IDNO kept in m_devIdno, without the terminator. The comparison in OnDevStatus
// uses one more, so that the terminator takes part in it.
constexpr int kDevIdnoChars = 31;
constexpr int kDevInfoWidth = 660;
constexpr int kDevInfoHeight = 590;
// Distance from one row to the next; the controls are 22 high, which leaves a gap of 4.
constexpr int kRowHeight = 26;
constexpr int kLabelWidth = 104;

// Language texts of the page.
constexpr int kTextDevInfoTitle = LangId(39781);
// Used as a prefix: the text of the result code is appended to it.
constexpr int kTextRequestFailed = LangId(39805);
constexpr int kTextRequestSent = LangId(39803);
constexpr int kTextAnswered = LangId(39804);
constexpr int kTextModulePresent = LangId(39824);
constexpr int kTextModuleAbsent = LangId(39825);
constexpr int kTextChannelOn = LangId(39820);
constexpr int kTextChannelOff = LangId(39821);

}  // namespace

// The pages look the set up at each call, so a change also reaches pages already open, including
// the release of an answer that was requested earlier.
void SetDevInfoCalls(const DevInfoCalls& calls) {
    InstalledDevInfoCalls() = calls;
}

const DevInfoCalls& GetDevInfoCalls() {
    return InstalledDevInfoCalls();
}

CDlgDevInfo::CDlgDevInfo(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEVINFO"));
    resize(kDevInfoWidth, kDevInfoHeight);
    const auto group = [this](int id, const QRect& rect) {
        auto* box = new QGroupBox(this);
        box->setGeometry(rect);
        platform::ui::SetDlgCtrlID(box, id);
        return box;
    };
    // A group's height is its row count times kRowHeight plus 34 for title and margins. Nine rows
    // give 268, so this box ends at 308; on the right, five rows give 164 and end at 204, just
    // above the next box at 210. Adding a field means moving the boxes below by hand.
    m_pVehicleGroup = group(1193, QRect(12, 40, 312, 9 * kRowHeight + 34));
    m_pDeviceGroup = group(1194, QRect(336, 40, 312, 5 * kRowHeight + 34));
    m_pModemGroup = group(1174, QRect(336, 210, 312, 2 * kRowHeight + 34));
    m_pWifiGroup = group(1175, QRect(336, 300, 312, kRowHeight + 34));
    m_pChannelGroup = group(1185, QRect(12, 366, 312, 168));
    m_pDiskGroup = group(1184, QRect(336, 366, 312, 168));

    // Registration fields (labels by the server's version, set at initialisation).
    AddField(kIdName, 1129, 0, m_pVehicleGroup);
    // The order of the AddField calls within a group is the order of its rows from top to bottom.
    AddField(kIdNumber, 1150, LangId(39783), m_pVehicleGroup);
    AddField(kIdSim, 1132, LangId(39785), m_pVehicleGroup);
    AddField(kIdPlateBrand, 1137, LangId(39786), m_pVehicleGroup);
    AddField(kIdPlateType, 1141, LangId(39788), m_pVehicleGroup);
    AddField(kIdCompany, 1143, LangId(39789), m_pVehicleGroup);
    AddField(kIdDriver, 1145, LangId(39790), m_pVehicleGroup);
    AddField(kIdDriverPhone, 1147, LangId(39791), m_pVehicleGroup);
    AddField(kIdNature, 1159, LangId(39792), m_pVehicleGroup);
    AddField(kIdDevType, 1163, LangId(39794), m_pDeviceGroup);
    AddField(kIdFirmware, 1171, LangId(39819), m_pDeviceGroup);
    AddField(kIdChannelCount, 1165, LangId(39795), m_pDeviceGroup);
    AddField(kIdDiskCount, 1172, LangId(39808), m_pDeviceGroup);
    AddField(kIdTransfers, 1183, LangId(39817), m_pDeviceGroup);
    AddField(kIdModemType, 1179, LangId(39811), m_pModemGroup);
    AddField(kIdModemAddress, 1176, LangId(39812), m_pModemGroup);
    AddField(kIdWifiAddress, 1177, LangId(39812), m_pWifiGroup);

    const auto state = [](QGroupBox* box, int id) {
        auto* label = new QLabel(box);
        label->setGeometry(box->width() - 96, 0, 88, 18);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        platform::ui::SetDlgCtrlID(label, id);
        return label;
    };
    m_pModemState = state(m_pModemGroup, kIdModemState);
    m_pWifiState = state(m_pWifiGroup, kIdWifiState);
    // The modules' check boxes stay hidden: the state texts say it.
    m_pModemCheck = new QCheckBox(m_pModemGroup);
    m_pModemCheck->hide();
    platform::ui::SetDlgCtrlID(m_pModemCheck, kIdModemCheck);
    m_pWifiCheck = new QCheckBox(m_pWifiGroup);
    m_pWifiCheck->hide();
    platform::ui::SetDlgCtrlID(m_pWifiCheck, kIdWifiCheck);

    const auto list = [](QGroupBox* box, int id) {
        auto* l = new CXListCtrl(box);
        l->setGeometry(8, 22, box->width() - 16, box->height() - 30);
        l->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        platform::ui::SetDlgCtrlID(l, id);
        return l;
    };
    m_pChannelList = list(m_pChannelGroup, kIdChannelList);
    m_pDiskList = list(m_pDiskGroup, kIdDiskList);

    m_pStatusLine = new QLabel(this);
    m_pStatusLine->setGeometry(12, kDevInfoHeight - 46, kDevInfoWidth - 150, 24);
    platform::ui::SetDlgCtrlID(m_pStatusLine, kIdStatusLine);
    m_pRefresh = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pRefresh, kIdRefresh);
    connect(m_pRefresh, &QAbstractButton::clicked, this, [this] { Refresh(); });

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // The message carries a pointer that must be released exactly once: by OnDevStatus when the
    // message is delivered, or by the discard handler below when it is not.
    target->SetHandler(WM_DEVINFO_STATUS, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnDevStatus(reinterpret_cast<CmdResultMsg*>(wParam));
        return 0;
    });
    // An answer that arrives after the page is gone still goes back to the library.
    target->SetDiscard(WM_DEVINFO_STATUS, [](WPARAM wParam, LPARAM) {
        InstalledDevInfoCalls().releaseMsg(reinterpret_cast<CmdResultMsg*>(wParam));
    });
    // The message number is captured by value, because OnDrag serves all three and answers a drop
    // differently from the other two.
    for (UINT message : {WM_DROPEX_DRAGENTER, WM_DROPEX_DRAGOVER, WM_DROPEX_DROP}) {
        target->SetHandler(message, [this, message](WPARAM wParam, LPARAM) { return OnDrag(message, wParam); });
    }
    m_pDropTarget = std::make_unique<COleDropTargetEx>();
    m_pDropTarget->Register(this);
}

CDlgDevInfo::~CDlgDevInfo() {
    // Done in the destructor's body, while the window and the drop target object both still exist.
    m_pDropTarget->Revoke();
}

// Finds its row by counting the edits already in the group, so no caller passes a position: the
// third field of a group has row 2 and lies at 24 + 2 * 26 = 76. In a box 312 wide the edit starts
// at 118 and is 184 wide. A label text of 0 leaves the label empty for the caller to fill later.
QLineEdit* CDlgDevInfo::AddField(int nId, int nLabelId, int nLabelText, QWidget* parent) {
    const int row = static_cast<int>(parent->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly).size());
    const int y = 24 + row * kRowHeight;
    auto* label = new QLabel(parent);
    label->setGeometry(8, y, kLabelWidth, 22);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (nLabelText != 0) label->setText(CLanguage::Text(nLabelText));
    platform::ui::SetDlgCtrlID(label, nLabelId);
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setGeometry(8 + kLabelWidth + 6, y, parent->width() - kLabelWidth - 24, 22);
    platform::ui::SetDlgCtrlID(edit, nId);
    return edit;
}

bool CDlgDevInfo::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(kTextDevInfoTitle));
    auto* nameLabel = qobject_cast<QLabel*>(platform::ui::GetDlgItem(this, 1129));
    // This label was created without a text because its wording depends on the server's version.
    nameLabel->setText(CLanguage::Text(g_SvrVersion.IsVersion2() ? LangId(1001) : LangId(39782)));
    m_pVehicleGroup->setTitle(CLanguage::Text(39806));
    m_pDeviceGroup->setTitle(CLanguage::Text(39807));
    m_pModemGroup->setTitle(CLanguage::Text(39809));
    m_pWifiGroup->setTitle(CLanguage::Text(39813));
    m_pChannelGroup->setTitle(CLanguage::Text(39816));
    m_pDiskGroup->setTitle(CLanguage::Text(39815));
    m_pModemCheck->setText(CLanguage::Text(39810));
    m_pWifiCheck->setText(CLanguage::Text(39810));
    m_pModemState->setText(CLanguage::Text(kTextModuleAbsent));
    m_pWifiState->setText(CLanguage::Text(kTextModuleAbsent));
    m_pRefresh->SetImages();
    m_pRefresh->SetButtonText(CLanguage::Text(39818));
    // Placed after the images and text are set, since its size enters the position. A button 80 by
    // 20 lands at x 568 and y 546, centred on the status line's height of 24.
    m_pRefresh->move(kDevInfoWidth - 12 - m_pRefresh->width(), kDevInfoHeight - 46 + (24 - m_pRefresh->height()) / 2);

    const int channelWidth = m_pChannelList->viewport()->width();
    m_pChannelList->InsertColumn(0, CLanguage::Text(39797), LVCFMT_LEFT, 90);
    m_pChannelList->InsertColumn(1, CLanguage::Text(39822), LVCFMT_LEFT, 80);
    // The last column takes what the first two (90 + 80) leave, but at least 40: a viewport of 290
    // gives it 120, one of 200 still gives 40.
    m_pChannelList->InsertColumn(2, CLanguage::Text(39823), LVCFMT_LEFT, std::max(40, channelWidth - 170));
    const int diskWidth = m_pDiskList->viewport()->width();
    m_pDiskList->InsertColumn(0, CLanguage::Text(39798), LVCFMT_LEFT, 50);
    m_pDiskList->InsertColumn(1, CLanguage::Text(39799), LVCFMT_LEFT, 88);
    m_pDiskList->InsertColumn(2, CLanguage::Text(39800), LVCFMT_LEFT, 50);
    // Same rule as above; the three columns before it take 50 + 88 + 50 = 188.
    m_pDiskList->InsertColumn(3, CLanguage::Text(39850), LVCFMT_LEFT, std::max(40, diskWidth - 188));
    return true;
}

// The layout is fixed: positions are set in the constructor and in OnInitDialog, so a size change
// moves nothing.
void CDlgDevInfo::OnSizePopup(int, int) {}

// An id that is missing or does not belong to an edit is ignored. The cursor goes to the start so
// that a text longer than the edit shows its beginning, not its end.
void CDlgDevInfo::SetField(int nId, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(platform::ui::GetDlgItem(this, nId))) {
        edit->setText(text);
        edit->setCursorPosition(0);
    }
}

// The const_cast is there for the lookup only; nothing is changed through it. Ids of other
// controls, such as the lists, give an empty string.
QString CDlgDevInfo::ControlText(int nId) const {
    QWidget* item = platform::ui::GetDlgItem(const_cast<CDlgDevInfo*>(this), nId);
    if (auto* edit = qobject_cast<QLineEdit*>(item)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(item)) return label->text();
    return {};
}

void CDlgDevInfo::SetVehicle(const CDevBase& device) {
    Create();
    // Set before Refresh, which sends it, and from here on an answer for the previous device no
    // longer matches. A longer IDNO is cut to its first 31 bytes.
    m_devIdno = QStringToAnsi(device.GetIdnoText()).substr(0, kDevIdnoChars);
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevId(device.GetId())) {
        SetField(kIdName, vehicle->GetDisplayName());
        SetField(kIdNumber, device.GetIdnoText());
        SetField(kIdSim, vehicle->GetSim());
        SetField(kIdPlateBrand, vehicle->GetPlateBrand());
        SetField(kIdPlateType, vehicle->GetPlateType());
        SetField(kIdCompany, vehicle->GetCompany());
        SetField(kIdDriver, vehicle->GetDriverName());
        SetField(kIdDriverPhone, vehicle->GetDriverPhone());
        SetField(kIdNature, vehicle->GetVehicleNature());
    }
    Refresh();
}

// When the vehicle or a suitable device is not found, the page goes on showing what it had.
void CDlgDevInfo::SetVehicleById(int nVehicleId) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId);
    if (!vehicle) return;
    if (const auto device = vehicle->FindDeviceNotOfKind6()) SetVehicle(*device);
}

// The window handle goes along as the user pointer, not the page object, so the callback has no
// page to touch from its thread. Clearing after the request cannot wipe out a quick answer: the
// answer is posted, and the page handles it only once control is back in the event loop. A result
// other than 0 means the request was refused, and its code is shown in the status line.
void CDlgDevInfo::Refresh() {
    const HWND self = platform::ui::HwndOf(this);
    const int result = InstalledDevInfoCalls().readDevStatus(m_devIdno.c_str(), self, &CDlgDevInfo::RequestCallback);
    m_pStatusLine->setText(result != 0 ? CLanguage::Text(kTextRequestFailed) + model::GetResultCodeText(result)
                                       : CLanguage::Text(kTextRequestSent));
    ClearShownStatus();
}

// A successful post hands the message over to the window. When the post fails nobody else will see
// the message, so it is released here.
void CDlgDevInfo::RequestCallback(CmdResultMsg* pMsg, void* pUser) {
    // The library's command thread: only post; the page releases the message.
    if (!PostMessage(static_cast<HWND>(pUser), WM_DEVINFO_STATUS, reinterpret_cast<WPARAM>(pMsg), 0))
        InstalledDevInfoCalls().releaseMsg(pMsg);
}

// Blanks just what the device reports. The registration fields stay, because they come from the
// fleet model and a refresh does not read them again.
void CDlgDevInfo::ClearShownStatus() {
    m_pChannelList->DeleteAllItems();
    m_pDiskList->DeleteAllItems();
    m_pModemCheck->setChecked(false);
    m_pWifiCheck->setChecked(false);
    for (int id : {kIdModemType, kIdModemAddress, kIdWifiAddress, kIdDiskCount, kIdFirmware, kIdTransfers, kIdDevType,
                   kIdChannelCount})
        SetField(id, QString());
}

// nWord[0] points to the answering device's IDNO and nWord[1] to the reply block. The comparison
// runs through the terminator, so "100" does not match an answer from "1001".
void CDlgDevInfo::OnDevStatus(CmdResultMsg* pMsg) {
    if (pMsg == nullptr) return;
    const auto* idno = reinterpret_cast<const char*>(pMsg->nWord[0]);
    const bool ours = idno != nullptr && std::strncmp(idno, m_devIdno.c_str(), kDevIdnoChars + 1) == 0;
    if (ours) {
        const auto* block = reinterpret_cast<const uint8_t*>(pMsg->nWord[1]);
        std::optional<devtree::DevStatusReply> reply;
        // The block carries no length here: with result 0 it must hold at least
        // kDevStatusReplySize bytes.
        if (pMsg->nResult == 0 && block != nullptr)
            reply = devtree::DevStatusReply::Parse(std::span<const uint8_t>(block, devtree::kDevStatusReplySize));
        if (reply) {
            m_status = *reply;
            m_pStatusLine->setText(CLanguage::Text(kTextAnswered));
            ShowReply(m_status);
        } else {
            // Also reached with result 0, when the block is absent or does not parse.
            m_pStatusLine->setText(CLanguage::Text(kTextRequestFailed) + model::GetResultCodeText(pMsg->nResult));
        }
    }
    // Comes last, because idno and block point to data handed over with the message, and runs for
    // foreign answers too.
    InstalledDevInfoCalls().releaseMsg(pMsg);
}

void CDlgDevInfo::ShowReply(const devtree::DevStatusReply& reply) {
    // Two refreshes in a row bring two answers: each replaces the rows of the one before.
    m_pChannelList->DeleteAllItems();
    m_pDiskList->DeleteAllItems();
    SetField(kIdFirmware, AnsiToQString(reply.firmware));
    // A disk count of 0 is shown as blank, whereas the channel count below shows 0 as a number.
    SetField(kIdDiskCount, reply.diskCount != 0 ? QString::number(reply.diskCount) : QString());
    // Stays empty for a device type other than 1 or 2.
    QString type;
    if (reply.devType == 1) {
        // The kind byte of the registry's device; a device that left the registry reads as other kinds.
        const auto device = g_VMgrDevice.FindDeviceByIdno(m_devIdno);
        // A device missing from the registry gets kind 0, which falls through to the last of the
        // three texts.
        const int kind = device ? device->GetKind() : 0;
        type = CLanguage::Text(kind == 2 ? LangId(63028) : kind == 3 ? LangId(63034) : LangId(63033));
    } else if (reply.devType == 2) {
        type = CLanguage::Text(69429);
    }
    SetField(kIdDevType, type);
    SetField(kIdChannelCount, QString::number(reply.channelCount));
    // The hidden check box follows the same flag as the visible state text.
    m_pModemCheck->setChecked(reply.modemPresent != 0);
    if (reply.modemPresent != 0) {
        m_pModemState->setText(CLanguage::Text(kTextModulePresent));
        SetField(kIdModemType, devtree::ModemTypeName(reply.modemType));
        SetField(kIdModemAddress, AnsiToQString(reply.modemAddress));
    } else {
        m_pModemState->setText(CLanguage::Text(kTextModuleAbsent));
    }
    m_pWifiCheck->setChecked(reply.wifiPresent != 0);
    if (reply.wifiPresent != 0) {
        m_pWifiState->setText(CLanguage::Text(kTextModulePresent));
        SetField(kIdWifiAddress, AnsiToQString(reply.wifiAddress));
    } else {
        m_pWifiState->setText(CLanguage::Text(kTextModuleAbsent));
    }
    SetField(kIdTransfers, QString::number(reply.transferCount));
    // Each row is appended at the current end of the list, and the index that InsertItem returns
    // is used for its other cells.
    for (const devtree::DiskRow& row : devtree::DiskRows(reply)) {
        const int n = m_pDiskList->InsertItem(m_pDiskList->GetItemCount(), row.number);
        m_pDiskList->SetItemText(n, 1, row.first);
        m_pDiskList->SetItemText(n, 2, row.second);
        m_pDiskList->SetItemText(n, 3, row.name);
    }
    FillChannelList(reply.channelMaskA, reply.channelMaskB);
}

// The rows come from the vehicle in the fleet model, not from the channel count the device
// reported: a vehicle with 4 channels gets rows 0 to 3 whatever the reply says. Each row tests its
// own index in both masks, maskA for the second column and maskB for the third. Without a vehicle
// the list stays empty.
void CDlgDevInfo::FillChannelList(uint32_t maskA, uint32_t maskB) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(m_devIdno);
    if (!vehicle) return;
    const int count = vehicle->GetChannelCount();
    for (int i = 0; i < count; ++i) {
        const int n = m_pChannelList->InsertItem(i, vehicle->GetChannelName(i));
        m_pChannelList->SetItemText(
            n, 1, CLanguage::Text(devtree::ChannelBitSet(maskA, i) ? kTextChannelOn : kTextChannelOff));
        m_pChannelList->SetItemText(
            n, 2, CLanguage::Text(devtree::ChannelBitSet(maskB, i) ? kTextChannelOn : kTextChannelOff));
    }
}

// For enter and over the result is a drop effect, for a drop it is TRUE or FALSE. DROPEFFECT_NONE
// and FALSE are both 0, so the first return fits all three messages. The payload is read anew for
// each message, and nothing is kept between them.
LRESULT CDlgDevInfo::OnDrag(UINT message, WPARAM wParam) {
    const auto* info = reinterpret_cast<const COleDropInfo*>(wParam);
    if (info == nullptr || info->m_pDataObject == nullptr) return DROPEFFECT_NONE;
    const QByteArray bytes = info->m_pDataObject->GetData(shell::GetDevNodeDragFormat());
    // The span only refers to the bytes, so the array must stay in a named variable while it is
    // parsed.
    const auto node = shell::ParseDevNodeDrag(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
    if (!node || node->nKind != shell::kDragNodeVehicle) return message == WM_DROPEX_DROP ? FALSE : DROPEFFECT_NONE;
    if (message != WM_DROPEX_DROP) return DROPEFFECT_COPY;
    // The drop counts as accepted even when the vehicle turns out to have no device to show.
    SetVehicleById(node->nId);
    return TRUE;
}
