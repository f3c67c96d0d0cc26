/*
 * Fills one list from two sources: the vehicles now inside an area, and the stays that a server
 * search reports for checked vehicles. LoadAreaShape starts a walk over the fleet through a zero
 * timer and shows its findings together at the end, while OnSearch starts a query whose stays
 * arrive one by one as window messages. Both begin with ClearRows, which ends a walk under way, so
 * the walk cannot replace rows of a later search. Each search message carries a generation number,
 * and messages not from the running search are dropped. SetArea must come before either path,
 * since both read m_area.
 */
#include "map/fence/DlgDevSearchFence.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QTimeEdit>

#include "common/ShellHelpers.h"
#include "controls/CommCtrl.h"
#include "controls/CxButton.h"
#include "controls/XListCtrl.h"
#include "devtree/pickers/DlgDevTree.h"
#include "foundation/Language.h"
#include "foundation/TimeUtil.h"
#include "map/fence/DevTrackInFenceSearch.h"
#include "map/fence/FenceMessages.h"
#include "model/GpsText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

using namespace fence;

namespace {

constexpr int kSearchFenceWidth = 900;
constexpr int kSearchFenceHeight = 560;
constexpr int kLeftWidth = 250;

// Describes one list column; first and second are text ids whose texts are joined into the
// heading, and a first of 0 leaves the heading empty.
struct FenceColumn {
    int first;
    int second;  // 0: none
    int width;
};
// The array index is the column number, so the order must match the cells: column 0 takes the row
// number and the cells of a stay follow from column 1. The last two columns have no heading and
// ask for width 0.
constexpr FenceColumn kFenceColumns[CDlgDevSearchFence::kColumnCount] = {
    {LangId(39649), 0, 50},
    {LangId(39907), 0, 80},
    {LangId(69113), LangId(20001), 115},
    {LangId(69113), LangId(27020), 125},
    {LangId(69114), LangId(20001), 115},
    {LangId(69114), LangId(27020), 125},
    {0, 0, 0},
    {0, 0, 0},
};

// Date and time are judged separately: an invalid one fills its three fields with 0xFFFF, which is
// -1 in 16 bits, while the other keeps its real values.
time16 ToTime16(const QDate& date, const QTime& time) {
    time16 t{};
    t.wYear = date.isValid() ? static_cast<unsigned short>(date.year()) : 0xFFFF;
    t.wMonth = date.isValid() ? static_cast<unsigned short>(date.month()) : 0xFFFF;
    t.wDay = date.isValid() ? static_cast<unsigned short>(date.day()) : 0xFFFF;
    t.wHour = time.isValid() ? static_cast<unsigned short>(time.hour()) : 0xFFFF;
    t.wMinute = time.isValid() ? static_cast<unsigned short>(time.minute()) : 0xFFFF;
    t.wSecond = time.isValid() ? static_cast<unsigned short>(time.second()) : 0xFFFF;
    return t;
}

}  // namespace

CDlgDevSearchFence::CDlgDevSearchFence(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEV_SEARCH_FENCE"));
    resize(kSearchFenceWidth, kSearchFenceHeight);
    const auto label = [this](int id, int textId, QRect geometry) {
        auto* l = new QLabel(this);
        platform::ui::SetDlgCtrlID(l, id);
        l->setGeometry(geometry);
        m_labels.emplace_back(textId, l);
    };
    label(1328, LangId(35025), {12, 40, 70, 22});
    // The range starts out as the whole day on which the window is made, from 00:00:00 to
    // 23:59:59.
    m_pBeginDate = new QDateEdit(QDate::currentDate(), this);
    m_pBeginDate->setGeometry(84, 40, 90, 22);
    platform::ui::SetDlgCtrlID(m_pBeginDate, kIdBeginDate);
    label(1323, LangId(35005), {12, 66, 70, 22});
    m_pBeginTime = new QTimeEdit(QTime(0, 0, 0), this);
    m_pBeginTime->setGeometry(84, 66, 90, 22);
    platform::ui::SetDlgCtrlID(m_pBeginTime, kIdBeginTime);
    label(1329, LangId(35026), {12, 92, 70, 22});
    m_pEndDate = new QDateEdit(QDate::currentDate(), this);
    m_pEndDate->setGeometry(84, 92, 90, 22);
    platform::ui::SetDlgCtrlID(m_pEndDate, kIdEndDate);
    label(1070, LangId(35006), {12, 118, 70, 22});
    m_pEndTime = new QTimeEdit(QTime(23, 59, 59), this);
    m_pEndTime->setGeometry(84, 118, 90, 22);
    platform::ui::SetDlgCtrlID(m_pEndTime, kIdEndTime);
    for (QDateEdit* date : {m_pBeginDate, m_pEndDate}) date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    for (QTimeEdit* time : {m_pBeginTime, m_pEndTime}) time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_pGroup = new QGroupBox(this);
    platform::ui::SetDlgCtrlID(m_pGroup, kIdGroup);
    m_pGroup->setGeometry(8, 146, kLeftWidth - 8, 22);
    m_pSearch = new CCxButton(this);
    platform::ui::SetDlgCtrlID(m_pSearch, kIdSearch);
    connect(m_pSearch, &QAbstractButton::clicked, this, [this] { OnSearch(); });
    m_pList = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pList, kIdList);

    // The tree, created with the window: check boxes, everything checked at start.
    m_pTree = new CDlgDevTree(this);
    // The check options and the held search button are set before Create(), so they are in place
    // when the tree starts to fill.
    m_pTree->m_nCheckMode = 1;
    m_pTree->m_nCheckAllAtStart = 1;
    // A search reads the checked vehicles: it waits for the whole tree.
    m_pTree->HoldWhileFilling({m_pSearch});
    m_pTree->Create();
    m_pTree->show();

    // A single shot with interval 0 fires once control is back in the event loop, not inside the
    // call that starts it.
    m_areaWalkDue.setSingleShot(true);
    m_areaWalkDue.setInterval(0);
    connect(&m_areaWalkDue, &QTimer::timeout, this, [this] { StartAreaWalk(); });

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // The kind comes in the first parameter; the second packs the search's generation together
    // with a code. The generation is checked before anything acts on the message.
    target->SetHandler(WM_FENCE_SEARCH_MSG, [this](WPARAM kind, LPARAM param) -> LRESULT {
        if (IsRunningSearch(FenceSearchGeneration(param))) OnSearchMsg(static_cast<int>(kind), FenceSearchCode(param));
        return 0;
    });
    target->SetHandler(WM_FENCE_SEARCH_DATA, [this](WPARAM wParam, LPARAM param) -> LRESULT {
        // The message carries ownership of a heap record. Taking it into a unique_ptr first frees
        // it on each path, also when it belongs to an earlier search or its vehicle is unknown.
        std::unique_ptr<FenceStayRecord> stay(reinterpret_cast<FenceStayRecord*>(wParam));
        if (stay && IsRunningSearch(FenceSearchGeneration(param))) OnSearchData(*stay);
        return 0;
    });
    // A stay still queued when the window goes is freed unread.
    target->SetDiscard(WM_FENCE_SEARCH_DATA,
                       [](WPARAM wParam, LPARAM) { delete reinterpret_cast<FenceStayRecord*>(wParam); });
}

CDlgDevSearchFence::~CDlgDevSearchFence() {
    m_pSearchObject.reset();  // stops and closes the query before the window goes
}

bool CDlgDevSearchFence::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(LangId(69112)));
    m_pSearch->SetImages();
    m_pSearch->SetButtonText(CLanguage::Text(LangId(27009)));
    m_pGroup->setTitle(CLanguage::Text(LangId(27030)));
    for (const auto& [textId, l] : m_labels) l->setText(CLanguage::Text(textId));
    m_pList->SetExtendedStyle(0x63);
    m_pList->ModifyStyle(0, LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    // Rows must stay where they were put: column 0 shows their position, and the area listing uses
    // the row number as an index into m_inArea.
    m_pList->EnableSort(FALSE);
    for (int c = 0; c < kColumnCount; ++c) {
        const FenceColumn& column = kFenceColumns[c];
        QString heading = column.first != 0 ? CLanguage::Text(column.first) : QString();
        if (column.second != 0) heading += CLanguage::Text(column.second);
        m_pList->InsertColumn(c, heading, LVCFMT_LEFT, ColumnWidthFor(m_pList, heading, column.width));
    }
    // The constructor gives the list, the tree and the search button no geometry, so this call
    // does the first layout.
    OnSizePopup(width(), height());
    return true;
}

// The search button is placed first because the tree's height depends on its position. At 900 by
// 560 with a button 24 high, the button sits at y 520. The group box ends at 167, so the tree
// starts at 170 and is 520 - 170 - 10 = 340 high. The list gets 630 by 504. max(0, ...) keeps
// sizes from going negative in a small window.
void CDlgDevSearchFence::OnSizePopup(int width, int height) {
    const int buttonHeight = std::max(m_pSearch->height(), 24);
    m_pSearch->setGeometry(8, height - 16 - buttonHeight, kLeftWidth - 8, buttonHeight);
    // The tree below the group box, down to 10 pixels above the search button.
    const int treeTop = m_pGroup->geometry().bottom() + 3;
    m_pTree->setGeometry(m_pGroup->x(), treeTop, m_pGroup->width(), std::max(0, m_pSearch->y() - treeTop - 10));
    m_pList->setGeometry(kLeftWidth + 8, 40, std::max(0, width - kLeftWidth - 20), std::max(0, height - 56));
}

// The search object is first made in OnSearch, so a null pointer here means that no search has
// been started yet.
bool CDlgDevSearchFence::IsSearching() const {
    return m_pSearchObject && m_pSearchObject->IsRunning();
}

// IsSearching() is tested first, which also keeps Generation() from being called through a null
// pointer.
bool CDlgDevSearchFence::IsRunningSearch(uint32_t generation) const {
    // What a stopped or earlier search left queued must not fill, stop or fail the one running now.
    return IsSearching() && generation == m_pSearchObject->Generation();
}

// Column 0 takes the number counted from 1 and cells[c] goes to column c + 1, so with eight
// columns there is room for seven cells.
void CDlgDevSearchFence::AppendRow(const QStringList& cells) {
    const int row = m_pList->GetItemCount();
    m_pList->InsertItem(row, QString::number(row + 1));
    for (int c = 0; c < cells.size(); ++c) m_pList->SetItemText(row, c + 1, cells[c]);
}

// The order matters. The list is emptied before m_inArea, because its row texts are read from
// there. The timer and the walk are both stopped, since a walk may be due but not yet started, and
// they are stopped before m_areaTest is reset, because the walk dereferences it.
void CDlgDevSearchFence::ClearRows() {
    m_pList->DeleteAllItems();
    m_areaWalkDue.stop();
    m_areaWalk.Stop();
    m_areaTest.reset();
    m_inAreaSoFar.clear();
    m_inArea.clear();
}

// When MakeAreaTest gives no test for the area, no walk is started and the list stays empty.
void CDlgDevSearchFence::LoadAreaShape() {
    ClearRows();
    m_areaTest = MakeAreaTest(m_area);
    // The window's first showing (made then, with its tree) and the walk's first slice each take a turn of their own.
    if (m_areaTest) m_areaWalkDue.start();
}

// Needs m_areaTest to be set. That holds because LoadAreaShape starts the timer only with a test
// in place, and ClearRows stops the timer before dropping it.
void CDlgDevSearchFence::StartAreaWalk() {
    m_areaWalk.Start(
        g_VehicleBaseMgr.CopyVehicleList(),
        [this](const CVehicleBase& vehicle) {
            // Vehicles inside are gathered apart from m_inArea, so the list does not change until
            // the walk is through.
            if (auto inside = InArea(vehicle, *m_areaTest)) m_inAreaSoFar.push_back(std::move(*inside));
        },
        [this](bool) {
            // The walk no longer needs the area test. The findings move to m_inArea, and the
            // explicit clear() puts the moved-from vector into a known empty state.
            m_areaTest.reset();
            m_inArea = std::move(m_inAreaSoFar);
            m_inAreaSoFar.clear();
            // The list reads the rows' texts from the vehicles found as it shows them.
            m_pList->Model()->SetOwnerData(static_cast<int>(m_inArea.size()), [this](int row, int column) {
                // Called with row and column when a text is needed: row 0, column 0 gives "1". It
                // indexes m_inArea directly, so that vector must not shrink while the list still
                // has these rows.
                return column == 0 ? QString::number(row + 1)
                                   : VehicleInAreaText(m_inArea[static_cast<size_t>(row)], column);
            });
        });
}

// The check sits inside the callback because a search may have begun while the tree was filling.
// OnSearch works as a toggle, so calling it then would stop that search.
void CDlgDevSearchFence::StartSearchIfIdle() {
    m_pTree->WhenFilled([this] {
        if (!IsSearching()) OnSearch();
    });
}

void CDlgDevSearchFence::SetRange(const QDateTime& begin, const QDateTime& end) {
    m_pBeginDate->setDate(begin.date());
    m_pBeginTime->setTime(begin.time());
    m_pEndDate->setDate(end.date());
    m_pEndTime->setTime(end.time());
}

// Serves as both start and stop: while a search runs, a press ends it and returns. The search
// object is made on first use, given this window as the target for its messages, and then reused.
void CDlgDevSearchFence::OnSearch() {
    if (!m_pSearchObject) {
        m_pSearchObject = std::make_unique<CDevTrackInFenceSearch>();
        m_pSearchObject->SetWindow(platform::ui::HwndOf(this));
    }
    if (m_pSearchObject->IsRunning()) {
        StopSearch();
        return;
    }
    // The held button does not cover calls from code, so a tree that is still filling is checked
    // here too; its checked vehicles would be incomplete.
    if (m_pTree->IsFilling()) return;
    // Comes before the checks below, so a search refused for lack of vehicles or for its time
    // range still leaves the list empty.
    ClearRows();
    std::vector<int> checked;
    m_pTree->GetCheckedVehicles(checked);
    if (checked.empty()) {
        ShowMsgTipById(LangId(60020), MsgTipOk);
        return;
    }
    const time16 begin = ToTime16(m_pBeginDate->date(), m_pBeginTime->time());
    const time16 end = ToTime16(m_pEndDate->date(), m_pEndTime->time());
    // Copies the six shared fields for the comparison; the other SYSTEMTIME fields stay zero on
    // both sides and cannot affect the result.
    const auto asSystemTime = [](const time16& t) {
        SYSTEMTIME s{};
        s.wYear = t.wYear;
        s.wMonth = t.wMonth;
        s.wDay = t.wDay;
        s.wHour = t.wHour;
        s.wMinute = t.wMinute;
        s.wSecond = t.wSecond;
        return s;
    };
    // The search goes on only when begin compares as earlier than end. Otherwise the operator gets
    // a message and the focus moves to the end time.
    if (CompareSystemTime(asSystemTime(begin), asSystemTime(end)) != -1) {
        ShowMsgTipById(LangId(27029), MsgTipOk);
        m_pEndTime->setFocus();
        return;
    }
    namespace mo = model::mapobj;
    // Both point texts are copied into strings that live until the end of this method, so the
    // c_str() pointers stay valid throughout Start.
    const std::string longitudes(model::ReadText(m_area, mo::kFirstPoints, mo::kPointsSize));
    const std::string latitudes(model::ReadText(m_area, mo::kSecondPoints, mo::kPointsSize));
    m_pSearch->SetButtonText(CLanguage::Text(LangId(27026)));
    m_pSearchObject->Start(std::vector<int32_t>(checked.begin(), checked.end()), begin, end,
                           static_cast<uint16_t>(model::ReadI16(m_area, mo::kMapKind)),
                           model::ReadI32(m_area, mo::kType), longitudes.c_str(), latitudes.c_str(), 0);
}

// Can be called when no search object exists. The caption is put back in either case, undoing the
// change OnSearch makes before Start.
void CDlgDevSearchFence::StopSearch() {
    if (m_pSearchObject) m_pSearchObject->Stop();
    m_pSearch->SetButtonText(CLanguage::Text(LangId(27009)));
}

// Kind 1 is a failure and shows the text for its code; kind 3 ends the search without a message.
// Other kinds change nothing. In both cases the search is stopped first, so the button offers a
// new search again.
void CDlgDevSearchFence::OnSearchMsg(int nKind, int nCode) {
    if (nKind == 1) {
        StopSearch();
        ShowMsgTip(CLanguage::Text(LangId(27033)) + model::GetResultCodeText(nCode), MsgTipOk);
    } else if (nKind == 3) {
        StopSearch();
    }
}

// A stay whose vehicle cannot be found is skipped, as there is no display name for its row. The
// record belongs to the message handler and is only read here.
void CDlgDevSearchFence::OnSearchData(const FenceStayRecord& stay) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(stay.VehicleId());
    if (!vehicle) return;
    AppendRow(StayCells(stay, vehicle->GetDisplayName()));
}
