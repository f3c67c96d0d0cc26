/*
 * Fills a list with one row per device answer while the reads are still going out. OnInitDialog
 * sets up the columns and starts the sending; SendReads makes a reader for each suitable vehicle,
 * and the answers come back as WM_NETFLOW_READ messages that OnAnswer turns into rows. The set of
 * awaited readers links the two sides: it tells which answers belong here and when the list is
 * complete. The vehicles must be set before the dialog is initialised, because the sending walks
 * that map with a stored iterator.
 */
#include "command/statistics/DlgDev3gFlowStatistic.h"

#include <QLabel>

#include "services/ExcelExport.h"
#include "command/statistics/NetFlowRecord.h"
#include "command/statistics/FlowWindowHelpers.h"
#include "command/statistics/StatisticsMessages.h"
#include "controls/CxTextButton.h"
#include "controls/GlobalFont.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "model/VehicleBase.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

using flow::Mb;
using flow::Text;

}  // namespace

CDlgDev3gFlowStatistic::CDlgDev3gFlowStatistic(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEV_3G_FLOW_STATISTIC"));
    resize(600, 420);
    m_pLabel = new QLabel(this);
    m_pLabel->setFont(g_globalFont.GetNormalFont());
    m_pLabel->setGeometry(15, 35, 570, 22);
    platform::ui::SetDlgCtrlID(m_pLabel, 1287);
    m_pList = new CXListCtrl(this);
    m_pList->setGeometry(15, 60, 570, 310);
    platform::ui::SetDlgCtrlID(m_pList, kIdList);
    m_pExport = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pExport, kIdExport);
    m_pExport->setGeometry(395, 380, 90, 26);
    m_pClose = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pClose, IDCANCEL);
    m_pClose->setGeometry(495, 380, 90, 26);
    connect(m_pExport, &QAbstractButton::clicked, this, [this] { OnExport(); });
    connect(m_pClose, &QAbstractButton::clicked, this, [this] { OnCancel(); });

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_NETFLOW_READ, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnAnswer(reinterpret_cast<CmdResultMsg*>(w), reinterpret_cast<CDevGet3gInfo*>(l));
        return 0;
    });
    // An answer dropped without being handled still carries a library message, so it is released
    // here as OnAnswer does for handled ones.
    target->SetDiscard(WM_NETFLOW_READ,
                       [](WPARAM w, LPARAM) { LINKARA_MCReleaseMsg(reinterpret_cast<CmdResultMsg*>(w)); });
}

// Sending stops first so that no further slice adds readers while the handles are released. The
// awaited set holds plain pointers into the readers and is emptied before they are destroyed.
CDlgDev3gFlowStatistic::~CDlgDev3gFlowStatistic() {
    m_sending.Stop();
    for (auto& reader : m_readers) reader->ReleaseHandle();
    m_known.clear();
    m_readers.clear();
}

bool CDlgDev3gFlowStatistic::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(Text(68000));
    m_pLabel->setText(Text(68002));
    m_pExport->SetImages();
    m_pExport->SetButtonText(Text(35016));
    m_pClose->SetImages();
    m_pClose->SetButtonText(Text(10002));
    m_pList->SetExtendedStyle(0x63);
    const struct {
        int textId;
        int width;
    } columns[] = {{39782, 100}, {68003, 130}, {68004, 130}, {68005, 110}, {68006, 90}};
    int used = 0;
    for (int c = 0; c < 5; ++c) {
        // The last visible column takes the space left over: with a list 570 wide and 470 used,
        // 570 - 470 - 4 = 96, which beats its minimum of 90.
        const int width = c == 4 ? std::max(columns[c].width, m_pList->width() - used - 4) : columns[c].width;
        m_pList->InsertColumn(c, Text(columns[c].textId), LVCFMT_LEFT, width);
        used += width;
    }
    m_pList->InsertColumn(5, QStringLiteral("0"), LVCFMT_LEFT, 0);
    m_pList->InsertColumn(6, QStringLiteral("0"), LVCFMT_LEFT, 0);
    m_pList->SetKeyColumns(5, 6);

    m_pExport->setEnabled(false);
    m_readers.reserve(m_vehicles.size());
    m_known.reserve(m_vehicles.size());
    m_nextVehicle = m_vehicles.begin();
    // The answers come in their own order: a click on a heading waits for the last of them.
    m_pList->HoldSort();
    // If no read was queued, no answer will come, so the end of sending has to try to release the
    // sort as well.
    m_sending.Start([this](const CSlicedWork::SliceUp& sliceUp) { return SendReads(sliceUp); },
                    [this](bool) {
                        m_pExport->setEnabled(true);
                        SortOnceFilled();
                    });
    return true;
}

void CDlgDev3gFlowStatistic::SortOnceFilled() {
    if (!IsFilling()) m_pList->ReleaseSort();
}

// The iterator moves on before the vehicle is checked, so the next slice resumes after the last
// one handled. Once the last vehicle is done the clock is not asked, and the walk ends without an
// extra empty slice.
bool CDlgDev3gFlowStatistic::SendReads(const CSlicedWork::SliceUp& sliceUp) {
    while (m_nextVehicle != m_vehicles.end()) {
        const std::shared_ptr<CVehicleBase>& vehicle = (m_nextVehicle++)->second;
        const DevicePtr device = vehicle ? vehicle->FindDeviceNotOfKind6() : nullptr;
        if (!device || device->IsDvs()) continue;
        auto reader = std::make_unique<CDevGet3gInfo>();
        reader->Read(device, platform::ui::HwndOf(this));
        // A read the library did not queue gets no answer.
        if (reader->IsSent()) m_known.insert(reader.get());
        // Kept even when it was not sent. The reader stays at the same address when the vector
        // takes it over, so the pointer in the awaited set remains valid.
        m_readers.push_back(std::move(reader));
        // A read is a command the library queues: the clock is read after each.
        if (m_nextVehicle != m_vehicles.end() && sliceUp()) return false;
    }
    return true;
}

void CDlgDev3gFlowStatistic::OnAnswer(CmdResultMsg* msg, CDevGet3gInfo* reader) {
    if (!msg) return;
    // The pointer is looked up before it is dereferenced; an answer from a reader not awaited, or
    // a second one from the same reader, adds no row.
    const bool known = m_known.erase(reader) != 0;
    if (known && msg->nResult == 0 && msg->nWord[0] != 0 && reader->GetDevice()) {
        const DevicePtr& device = reader->GetDevice();
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevId(device->GetId());
        // The first word holds the address of the record's bytes, which are parsed before the
        // message is released below.
        const auto record = NetFlowRecord::Parse(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(msg->nWord[0]), NetFlowRecord::kBytes));
        if (vehicle && device->IsOnline() && record) {
            const int row = m_pList->InsertItem(m_pList->GetItemCount(), vehicle->GetDisplayName());
            m_pList->SetItemText(row, 1, Mb(record->usedTodayMB));
            m_pList->SetItemText(row, 2, Mb(record->usedMonthMB));
            m_pList->SetItemText(row, 3, Mb(record->dayLimitMB));
            m_pList->SetItemText(row, 4, Mb(record->monthLimitMB));
        }
    }
    LINKARA_MCReleaseMsg(msg);
    // Failed answers count too, otherwise one failure would hold back the sort for good.
    if (known) SortOnceFilled();
}

void CDlgDev3gFlowStatistic::OnExport() {
    CExcelExport exporter;
    exporter.ExportListCtrlToExcel(m_pList, Text(35017));
}
