/*
 * Shows one vehicle's fuel calibration table, edits it and writes the collected records back in
 * one request. Downloaded records travel from the request thread through m_pending and a posted
 * message into m_book, and ShowCalibration fills the table and the two edits from there. Edits
 * live only in m_table and the list until SaveCurrent stores them in m_book, and OnOK sends the
 * whole book. m_table and the list hold the same points at the same indexes, so both must change
 * together. The buttons are off until a known vehicle is shown, and again while a write is
 * running.
 */
#include "command/statistics/DlgOilResistance.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <span>

#include "command/statistics/DlgAddResistance.h"
#include "command/statistics/OilCalibMessages.h"
#include "common/ShellHelpers.h"
#include "controls/CommCtrl.h"
#include "controls/CxTextButton.h"
#include "controls/NumEdit.h"
#include "controls/XListCtrl.h"
#include "devtree/pickers/DlgDevList.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "linkara/linkara.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kButtonGap = 5;
constexpr int kBottomMargin = 12;
// The strip under the table holds two edit rows, the status line and the buttons. The status line
// ends 58 above the bottom edge and the buttons end 12 above it, so a button up to 46 high stays
// clear of it.
constexpr int kTableInset = 150;
constexpr int kMinColumnWidth = 180;
constexpr int kScrollBarRoom = 24;

// When this is true the page leaves its host open after Cancel and after a finished write.
bool SkinVariant() {
    return g_VersionsMgr.IsClientBit18() != 0;
}

// Cancelling gives an empty list, just as accepting with nothing checked would.
std::vector<int> PickVehiclesInTree(QWidget* parent) {
    CDlgDevList picker(parent);
    picker.m_nCheckMode = 1;
    picker.m_nShowChannels = 0;
    if (picker.DoModal() != IDOK) return {};
    return picker.m_checkedVehicles;
}

}  // namespace

CDlgOilResistance::CDlgOilResistance() : CSetupDevicePage(kDialogId, "IDD_DLG_OIL_RESISTANCE") {
    m_pList = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pList, kIdTable);
    auto makeEdit = [this](int id) {
        auto* edit = new CNumEdit(this);
        platform::ui::SetDlgCtrlID(edit, id);
        return edit;
    };
    m_pTime = makeEdit(kIdTime);
    m_pChange = makeEdit(kIdChange);
    // The order here fixes the indexes in m_labels: OnInitDialog pairs them with its captions and
    // Relayout places them by index.
    for (int id : {1256, 1472, 1469, 1471}) {
        auto* label = new QLabel(this);
        platform::ui::SetDlgCtrlID(label, id);
        m_labels.push_back(label);
    }
    m_pStatus = new QLabel(this);
    platform::ui::SetDlgCtrlID(m_pStatus, kIdStatus);
    // Same order as buttonTexts in OnInitDialog, which assigns the captions by index.
    const std::pair<int, std::function<void()>> buttons[] = {{kIdAdd, [this] { OnAdd(); }},
                                                             {kIdDelete, [this] { OnDelete(); }},
                                                             {kIdCopy, [this] { OnCopy(); }},
                                                             {IDOK, [this] { OnOK(); }},
                                                             {IDCANCEL, [this] { OnCancel(); }}};
    for (const auto& [id, action] : buttons) {
        auto* button = new CCxTextButton(this);
        platform::ui::SetDlgCtrlID(button, id);
        connect(button, &QAbstractButton::clicked, this, action);
        m_buttons.push_back(button);
    }
    // Default picker, replaceable through SetVehiclePicker, so OnCopy doesn't depend on the modal
    // dialog.
    m_pickVehicles = [this] { return PickVehiclesInTree(this); };

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    m_hWnd = target->Hwnd();
    // The message carries no record, it only says that m_pending has something. One call may take
    // several records, and the messages posted for the others then find the queue empty.
    target->SetHandler(WM_OILCAL_QUERY_DATA, [this](WPARAM, LPARAM) -> LRESULT {
        TakeDownloaded();
        return 0;
    });
    // Failure and end also empty the queue first, so the records that did arrive are in the book
    // when the status text changes.
    target->SetHandler(WM_OILCAL_QUERY_FAILED, [this](WPARAM, LPARAM) -> LRESULT {
        TakeDownloaded();
        m_pStatus->setText(CLanguage::Text(60002));
        return 0;
    });
    target->SetHandler(WM_OILCAL_QUERY_DONE, [this](WPARAM, LPARAM) -> LRESULT {
        TakeDownloaded();
        m_pStatus->setText(CLanguage::Text(60003));
        return 0;
    });
    target->SetHandler(WM_OILCAL_SET_RESULT, [this](WPARAM kind, LPARAM) -> LRESULT {
        OnWriteResult(static_cast<int>(kind));
        return 0;
    });
}

// Both requests were given this object as their user pointer, so their handles are given up while
// the members the callbacks use still exist.
CDlgOilResistance::~CDlgOilResistance() {
    CloseQuery();
    ReleaseWrite();
}

void CDlgOilResistance::OnInitDialog() {
    const int captions[] = {27090, 27091, 27092, 39664};
    for (size_t i = 0; i < m_labels.size(); ++i) m_labels[i]->setText(CLanguage::Text(captions[i]));
    const int buttonTexts[] = {10034, 10036, 30023, 30022, 10003};
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        CCxTextButton* button = m_buttons[i];
        button->SetImages();
        const QString text = CLanguage::Text(buttonTexts[i]);
        button->SetButtonText(text);
        // Longer translations widen the button rather than clip the caption.
        button->resize(std::max(button->width(), button->fontMetrics().horizontalAdvance(text) + 16), button->height());
    }
    m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_pList->EnableSort(FALSE);
    m_pList->InsertColumn(0, CLanguage::Text(27087), LVCFMT_CENTER, kMinColumnWidth);
    m_pList->InsertColumn(1, CLanguage::Text(27088), LVCFMT_CENTER, kMinColumnWidth);
    Relayout();
    StartQuery();
    // Stays off until ShowVehicle finds a vehicle, as there is no table to edit or save before
    // that.
    EnableButtons(false);
}

// ---- download

void CDlgOilResistance::StartQuery() {
    ++m_nQueries;
    m_pStatus->setText(CLanguage::Text(39803));
    CloseQuery();
    LINKARA_USROpenDevOliResistance(&m_hQuery);
    if (m_hQuery == nullptr) return;
    // The callback is set before the start, so that the first record already has somewhere to go.
    LINKARA_USRSetDevOliResistanceCB(m_hQuery, this, &CDlgOilResistance::OnQueryData);
    LINKARA_USRStartDevOliResistance(m_hQuery);
}

// Runs on a request thread, so it parses into a record of its own and leaves the book to the UI
// thread. For kind 1 the library's buffer must hold at least OilCalibRecord::kBytes bytes; a
// record that does not parse is dropped without a message.
void CDlgOilResistance::OnQueryData(int kind, const void* record, void* user) {
    auto* self = static_cast<CDlgOilResistance*>(user);
    const HWND hwnd = self->m_hWnd;
    if (kind == 1) {
        if (record == nullptr) return;
        auto parsed = OilCalibRecord::Parse(
            std::span<const uint8_t>(static_cast<const uint8_t*>(record), OilCalibRecord::kBytes));
        if (!parsed) return;
        {
            std::lock_guard<std::mutex> lock(self->m_pendingLock);
            self->m_pending.push_back(std::move(*parsed));
        }
        // Posted after the push, so the handler that runs for this message finds the record queued
        // unless an earlier one took it.
        PostMessage(hwnd, WM_OILCAL_QUERY_DATA, 0, 0);
    } else if (kind == 2) {
        PostMessage(hwnd, WM_OILCAL_QUERY_FAILED, 0, 0);
    } else if (kind == 3) {
        PostMessage(hwnd, WM_OILCAL_QUERY_DONE, 0, 0);
    }
}

void CDlgOilResistance::TakeDownloaded() {
    std::vector<OilCalibRecord> records;
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        // Swapping keeps the lock short: the request thread can queue further records while the
        // book takes these in.
        records.swap(m_pending);
    }
    for (const OilCalibRecord& record : records) m_book.AddDownloaded(record);
}

// Takes in queued records first, so the caller sees them even before their messages have been
// handled.
const COilCalibBook& CDlgOilResistance::Book() {
    TakeDownloaded();
    return m_book;
}

// Stops the download before closing its handle. Clearing the handle makes a second call do
// nothing, which StartQuery and the destructor rely on.
void CDlgOilResistance::CloseQuery() {
    if (m_hQuery == nullptr) return;
    LINKARA_USRStopDevOliResistance(m_hQuery);
    LINKARA_USRCloseDevOliResistance(m_hQuery);
    m_hQuery = nullptr;
}

// ---- vehicles

void CDlgOilResistance::SetVehicle(int vehicleId) {
    // Switches without saving; the tree asks for that separately through CanLeaveTreeVehicle.
    m_nVehicleId = vehicleId;
    ShowVehicle(vehicleId);
}

void CDlgOilResistance::OnVehiclePicked(int vehicleId) {
    // The settings pane switches like the tree does: the shown table is kept first, or the switch is refused.
    if (m_nVehicleId != -1 && vehicleId != m_nVehicleId && !SaveCurrent(m_nVehicleId)) return;
    m_nVehicleId = vehicleId;
    ShowVehicle(vehicleId);
}

void CDlgOilResistance::ShowVehicle(int vehicleId) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (!vehicle) {
        EnableButtons(false);
        return;
    }
    ShowCalibration(vehicle->GetIdno());
    // Picking another vehicle during a write must not turn the buttons back on, or a second write
    // could start over the running one.
    EnableButtons(m_hWrite == nullptr);
}

// Replaces the shown table with the book's record. A vehicle without a record gets an empty table
// and the starting values 30 and 2.
void CDlgOilResistance::ShowCalibration(const std::string& vehicleIdno) {
    TakeDownloaded();
    m_table.Clear();
    m_pList->DeleteAllItems();
    const OilCalibRecord* record = m_book.Find(vehicleIdno);
    if (record == nullptr) {
        m_pTime->setText(QStringLiteral("30"));
        m_pChange->setText(QStringLiteral("2"));
        return;
    }
    const std::vector<std::string> resistances = SplitCalibList(record->resistances);
    const std::vector<std::string> volumes = SplitCalibList(record->volumes);
    // Points are pairs, so the shorter list decides: 5 resistances with 4 volumes give 4 points.
    for (size_t i = 0; i < std::min(resistances.size(), volumes.size()); ++i)
        AddPoint(QString::fromStdU16String(platform::AnsiToUtf16(resistances[i])),
                 QString::fromStdU16String(platform::AnsiToUtf16(volumes[i])));
    m_pTime->setText(QString::number(record->statisticsSeconds));
    m_pChange->setText(QString::number(record->volumeChange));
}

// The table chooses the row and refuses a point with a negative place. Inserting into the list at
// that same place keeps the indexes equal, which OnDelete needs.
bool CDlgOilResistance::AddPoint(const QString& resistance, const QString& volume) {
    const int place = m_table.AddPoint(resistance, volume);
    if (place < 0) return false;
    m_pList->InsertItem(place, resistance);
    m_pList->SetItemText(place, 1, volume);
    return true;
}

// ---- keeping and writing

bool CDlgOilResistance::SaveCurrent(int vehicleId) {
    std::string resistances;
    std::string volumes;
    // A text that is no number reads as 0, and the time check decides on that value.
    const int seconds = m_pTime->text().toInt();
    if (!IsStatisticsTimeValid(seconds) || !m_table.Join(resistances, volumes)) {
        ShowMsgTipById(27089, MsgTipOk);
        return false;
    }
    StoreCalibration(resistances, volumes, seconds, m_pChange->text().toInt(), vehicleId);
    return true;
}

void CDlgOilResistance::StoreCalibration(const std::string& resistances, const std::string& volumes, int seconds,
                                         int change, int vehicleId) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (!vehicle) return;
    // Queued downloads go in before the edit, so the book receives them in the order they came.
    TakeDownloaded();
    m_book.Store({vehicle->GetIdno(), seconds, change, resistances, volumes});
}

void CDlgOilResistance::OnOK() {
    // The shown table must be in the book first, because the request is built from the book alone.
    if (!SaveCurrent(m_nVehicleId)) return;
    TakeDownloaded();
    if (m_book.IsEmpty()) return;
    EnableButtons(false);
    ReleaseWrite();
    const std::vector<uint8_t> body = m_book.SerializeAll();
    LINKARA_MCSetDevOliResistance(body.data(), m_book.Count(), this, &CDlgOilResistance::OnSetResult, &m_hWrite);
    // Without a handle no result is expected to turn the buttons on again, so it is done here.
    if (m_hWrite == nullptr) EnableButtons(true);
}

// Runs on a request thread and only passes the kind on; OnWriteResult does the rest on the UI
// thread.
void CDlgOilResistance::OnSetResult(int kind, const void*, void* user) {
    if (kind == 2 || kind == 3)
        PostMessage(static_cast<CDlgOilResistance*>(user)->m_hWnd, WM_OILCAL_SET_RESULT, kind, 0);
}

void CDlgOilResistance::OnWriteResult(int kind) {
    ReleaseWrite();
    // After a failure the page stays usable, so the operator can press OK again with the book
    // still filled.
    if (kind == 2) {
        ShowMsgTipById(69515, MsgTipOk);
        EnableButtons(true);
        return;
    }
    ShowMsgTipById(39012, MsgTipOk);
    if (!SkinVariant()) CloseHost();
}

void CDlgOilResistance::ReleaseWrite() {
    if (m_hWrite == nullptr) return;
    LINKARA_CMDReleaseHandle(m_hWrite);
    m_hWrite = nullptr;
}

void CDlgOilResistance::OnCopy() {
    if (!SaveCurrent(m_nVehicleId)) return;
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    TakeDownloaded();
    const OilCalibRecord* current = vehicle ? m_book.Find(vehicle->GetIdno()) : nullptr;
    if (current == nullptr) return;
    // A copy, not the pointer: the picker runs its own message loop, in which downloads may add to
    // the book, and each store below changes it too.
    const OilCalibRecord copy = *current;
    for (int id : m_pickVehicles())
        StoreCalibration(copy.resistances, copy.volumes, copy.statisticsSeconds, copy.volumeChange, id);
    OnOK();
}

void CDlgOilResistance::OnCancel() {
    if (!SkinVariant()) CloseHost();
}

void CDlgOilResistance::CloseHost() {
    // Posted rather than closed directly, so the button or message handler that is running returns
    // before the host handles the close.
    if (QWidget* host = parentWidget()) PostMessage(platform::ui::HwndOf(host), WM_CLOSE, 0, 0);
}

// ---- table buttons

void CDlgOilResistance::OnAdd() {
    // Created on first use and then shown again; each point it offers goes through AddPoint, whose
    // result tells it whether the point went in.
    if (m_pAdd == nullptr) {
        m_pAdd = new CDlgAddResistance(this, [this](const QString& r, const QString& v) { return AddPoint(r, v); });
        m_pAdd->Create();
    }
    if (m_pAdd->isVisible()) return;
    const QRect frame = window()->geometry();
    m_pAdd->move(frame.center() - QPoint(m_pAdd->width() / 2, m_pAdd->height() / 2));
    m_pAdd->show();
    m_pAdd->raise();
}

void CDlgOilResistance::OnDelete() {
    const int row = m_pList->GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return;
    m_pList->DeleteItem(row);
    m_table.RemoveAt(row);
    const int count = m_pList->GetItemCount();
    if (count == 0) return;
    m_pList->SetItemState(-1, 0, LVIS_SELECTED);
    // The selection moves to the row that took the deleted one's place, or to the new last row:
    // deleting row 4 of 5 leaves 4 rows and selects min(4, 3) = 3. Repeated deletes thus need no
    // new click.
    m_pList->SetItemState(std::min(row, count - 1), LVIS_SELECTED, LVIS_SELECTED);
}

void CDlgOilResistance::EnableButtons(bool enable) {
    for (CCxTextButton* button : m_buttons) button->setEnabled(enable);
}

bool CDlgOilResistance::ButtonsEnabled() const {
    return m_buttons.front()->isEnabled();
}

QString CDlgOilResistance::StatusText() const {
    return m_pStatus->text();
}

// ---- look

void CDlgOilResistance::resizeEvent(QResizeEvent* event) {
    CSetupDevicePage::resizeEvent(event);
    Relayout();
}

// At 800 x 600 the table is 450 high, each column is (800 - 24) / 2 = 388 wide and the first edit
// row starts at 460. Below a width of 384 the columns stay at 180.
void CDlgOilResistance::Relayout() {
    const int w = width();
    const int h = height();
    m_pList->setGeometry(0, 0, w, std::max(0, h - kTableInset));
    // The two columns share the table's width (room left for a scroll bar).
    const int column = std::max(kMinColumnWidth, (w - kScrollBarRoom) / 2);
    m_pList->SetColumnWidth(0, column);
    m_pList->SetColumnWidth(1, column);
    const int top = std::max(0, h - kTableInset) + 10;
    m_labels[0]->setGeometry(10, top, 150, 22);
    m_pTime->setGeometry(165, top, 80, 22);
    m_labels[1]->setGeometry(255, top, std::max(0, w - 265), 22);
    m_labels[2]->setGeometry(10, top + 30, 150, 22);
    m_pChange->setGeometry(165, top + 30, 80, 22);
    m_labels[3]->setGeometry(255, top + 30, 60, 22);
    m_pStatus->setGeometry(10, top + 60, std::max(0, w - 20), 22);
    int total = 0;
    for (CCxTextButton* button : m_buttons) total += button->width();
    total += kButtonGap * static_cast<int>(m_buttons.size() - 1);
    // Widths differ with the translations, so the row is measured first and then centred: five
    // buttons of 80 with four gaps of 5 make 420, which starts at 190 in a width of 800.
    int x = (w - total) / 2;
    for (CCxTextButton* button : m_buttons) {
        button->move(x, h - kBottomMargin - button->height());
        x += button->width() + kButtonGap;
    }
}
