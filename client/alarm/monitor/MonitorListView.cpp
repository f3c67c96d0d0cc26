/*
 * Mirrors the monitor rows in a list control, a line having the index of its row. Changes arrive
 * as observer calls that insert, delete or mark lines as due; the list model later calls FillLine,
 * which builds the texts through RowTexts. Check boxes are written from both sides, so m_bWriting
 * separates the view's own writes from the operator's, which TrackRequest reports. The counter
 * strip and the running-kind test are static and need no view.
 */
#include "alarm/monitor/MonitorListView.h"

#include "common/ShellHelpers.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "model/GpsText.h"
#include "model/StatusText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

struct MonitorColumn {
    uint32_t headingId;
    int width;
    int format;
};

// Wide enough for typical lines: a name after the check box, "33.00 km/h(South-west),ACC on", the status of a
// vehicle of two devices "(Online)ACC on,Hard disk(normal),Hard disk(normal)"; the other status takes the rest.
constexpr MonitorColumn kMonitorColumns[CMonitorListView::kTextColumns] = {
    {20034, 110, LVCFMT_CENTER}, {20010, 130, LVCFMT_CENTER}, {27109, 240, LVCFMT_CENTER}, {20007, 200, LVCFMT_CENTER},
    {26018, 130, LVCFMT_CENTER}, {20013, 280, LVCFMT_CENTER}, {39631, 130, LVCFMT_LEFT},   {20000, 200, LVCFMT_CENTER}};

// The state words and the colours of their rows.
struct StateColour {
    int state;
    COLORREF colour;
};
// Start turns each state into its word, and FillLine writes the same word into the hidden status
// column, which ties a line to its colour.
constexpr StateColour kStateColours[] = {{1, RGB(128, 128, 128)}, {11, RGB(30, 201, 255)}, {3, RGB(255, 0, 0)},
                                         {2, RGB(237, 35, 235)},  {0, RGB(0, 153, 0)},     {10, RGB(255, 215, 0)},
                                         {9, RGB(0, 0, 128)}};

// The part before the first comma, or the whole text when there is none: "ACC on,Hard
// disk(normal)" gives "ACC on".
QString FirstItem(const QString& list) {
    return list.section(u',', 0, 0);
}

}  // namespace

// The observer entry and the row filler both point at this object and the destructor takes both
// back, so the list and the view must outlive it.
CMonitorListView::CMonitorListView(CMonitorList& list, CXListCtrl& view) : m_list(list), m_view(view) {
    m_list.AddObserver(this);
    m_view.Model()->SetRowFiller([this](int index, std::vector<QString>& texts) { FillLine(index, texts); });
}

CMonitorListView::~CMonitorListView() {
    m_view.Model()->SetRowFiller({});
    m_list.RemoveObserver(this);
}

int CMonitorListView::TextColumnWidth(int column) {
    return column >= 0 && column < kTextColumns ? kMonitorColumns[column].width : 0;
}

void CMonitorListView::Start() {
    for (int c = 0; c < kTextColumns; ++c) {
        const QString heading = CLanguage::Text(kMonitorColumns[c].headingId);
        m_view.InsertColumn(c, heading, kMonitorColumns[c].format,
                            ColumnWidthFor(&m_view, heading, kMonitorColumns[c].width));
    }
    m_view.InsertColumn(kIdColumn, QStringLiteral("Relation"), LVCFMT_LEFT, 0);
    m_view.InsertColumn(kStatusColumn, QStringLiteral("Status"), LVCFMT_LEFT, 0);
    m_view.SetKeyColumns(kIdColumn, kStatusColumn);
    m_view.SetExtendedStyle(m_view.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    for (const StateColour& s : kStateColours) m_view.SetStatusColor(CMonitorList::StateWord(s.state), s.colour);
    FillLastColumn(&m_view, kTextColumns - 1);
    // Rows listed before the view existed take the same path as new ones, so they too get their
    // check image and due mark.
    if (m_list.GetRowCount() > 0) OnRowsAdded(0, m_list.GetRowCount());
}

// A row without data gives its name alone. The vehicle is looked up by id on each call and may be
// gone: then the position stands in for the address, the vehicle counts as not online and the
// device part is left out.
std::array<QString, CMonitorListView::kTextColumns> CMonitorListView::RowTexts(const MonitorRow& row) {
    std::array<QString, kTextColumns> texts;
    texts[0] = row.name;
    if (!row.hasData) return texts;
    const model::GpsRecord& gps = row.status.Gps();
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(row.vehicleId);
    const DevicePtr main = vehicle ? vehicle->GetMainDevice() : DevicePtr();
    texts[1] = model::FormatDateTimeText(model::GpsTimeToSystemTime(gps));
    const QString address = vehicle ? vehicle->GetAddressText() : QString();
    texts[2] = address.isEmpty() ? model::GetPositionText(gps) : address;
    QString normal, alarm, extra;
    model::GetVehicleStatusTexts(gps, main.get(), normal, alarm, extra, false);
    texts[3] = model::FormatSpeedAndDirection(gps);
    // The first item of the normal status goes beside the speed and the rest into column 7: "ACC
    // on,A,B" adds "ACC on" here and leaves "A,B" there.
    model::AppendWithSeparator(texts[3], FirstItem(normal), QStringLiteral(","));
    texts[4] = alarm;
    const bool online = vehicle && vehicle->IsOnline();
    texts[5] = u'(' + CLanguage::Text(online ? 20012 : 19994) + u')';
    if (main) texts[5] += model::FormatDeviceStateText(*main);
    if (gps.mileage != 0) texts[6] = CLanguage::Text(39631) + u':' + model::FormatRecordMileage(gps);
    texts[7] = normal.section(u',', 1);
    model::AppendWithSeparator(texts[7], extra, QStringLiteral(","));
    return texts;
}

int CMonitorListView::SelectedVehicleId() const {
    const int index = m_view.GetNextItem(-1, LVNI_SELECTED);
    return index < 0 ? 0 : m_view.GetItemId(index);
}

int CMonitorListView::TrackRequest(const NMLISTVIEW& change) const {
    if (m_bWriting || (change.uChanged & LVIF_STATE) == 0) return -1;
    const UINT before = change.uOldState & LVIS_STATEIMAGEMASK;
    const UINT after = change.uNewState & LVIS_STATEIMAGEMASK;
    // An image of 0 means the line had or has no check box state, so nobody clicked it. Going from
    // image 1 (0x1000) to image 2 (0x2000) gives 1, the reverse gives 0.
    if (before == 0 || after == 0 || before == after) return -1;
    return after == INDEXTOSTATEIMAGEMASK(2) ? 1 : 0;
}

void CMonitorListView::OnRowsAdded(int first, int count) {
    std::vector<CListItemModel::Row> lines(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        CListItemModel::Row& line = lines[static_cast<size_t>(i)];
        // No text is made here: the due mark leaves that to FillLine. The check image is set at
        // once, 2 for ticked and 1 for clear.
        line.due = true;
        line.state = INDEXTOSTATEIMAGEMASK(m_list.Row(first + i).tracked ? 2 : 1);
    }
    m_view.InsertItems(first, std::move(lines));
    if (m_onRowAdded) m_onRowAdded();
}

void CMonitorListView::OnRowsRemoved(const std::vector<RemovedMonitorRow>& rows) {
    std::vector<int> lines;
    lines.reserve(rows.size());
    for (const RemovedMonitorRow& removed : rows) lines.push_back(removed.index);
    m_view.DeleteItems(lines);
}

void CMonitorListView::OnRowUpdated(int index, const MonitorRow&, bool) {
    m_view.Model()->RowDue(index);
}

void CMonitorListView::OnRowSelected(int index, const MonitorRow&) {
    m_view.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_view.EnsureVisible(index, FALSE);
}

void CMonitorListView::OnRowTracked(int index, const MonitorRow& row) {
    // A notification sent while SetCheck runs gets -1 from TrackRequest, so the view's own tick
    // does not come back as a request to track.
    m_bWriting = true;
    m_view.SetCheck(index, row.tracked ? TRUE : FALSE);
    m_bWriting = false;
}

void CMonitorListView::FillLine(int index, std::vector<QString>& texts) const {
    // An index outside the rows leaves the texts as they came. The tests against texts.size()
    // below let a line with fewer columns be filled as far as it goes.
    if (index < 0 || index >= m_list.GetRowCount()) return;
    const MonitorRow& row = m_list.Row(index);
    const auto rowTexts = RowTexts(row);
    for (int c = 0; c < kTextColumns && c < static_cast<int>(texts.size()); ++c)
        texts[static_cast<size_t>(c)] = rowTexts[static_cast<size_t>(c)];
    if (kIdColumn < static_cast<int>(texts.size())) texts[kIdColumn] = QString::number(row.vehicleId);
    if (kStatusColumn < static_cast<int>(texts.size())) texts[kStatusColumn] = CMonitorList::StateWord(row.state);
}

void CMonitorListView::OnCountsChanged(const MonitorCounts&) {
    if (m_onCountsChanged) m_onCountsChanged();
}

std::vector<MonitorCounterCell> CMonitorListView::CounterCells(const MonitorCounts& counts, bool ioNameEnabled,
                                                               const QString& ioNameText,
                                                               const std::function<int(const QString&)>& textWidth) {
    struct Spec {
        int state;  // -1: the total
        int left, right;
        uint32_t textId;
        QColor colour;
    };
    static const Spec kSpecs[] = {
        {-1, 3, 53, 10025, QColor(0, 0, 0)},       {0, 58, 108, 20012, QColor(0, 153, 0)},
        {3, 113, 163, 19993, QColor(255, 0, 0)},   {1, 168, 218, 19994, QColor(128, 128, 128)},
        {9, 223, 293, 19992, QColor(0, 0, 128)},   {10, 298, 368, 19985, QColor(255, 215, 0)},
        {2, 373, 443, 19984, QColor(237, 35, 235)}};
    std::vector<MonitorCounterCell> cells;
    int shift = 0;
    // shift carries over to the later cells. If the total's text needs 60 pixels, 3 + 60 = 63
    // passes its edge of 53 by 10: the cell ends at 63 and the next one starts at 68 instead of
    // 58, which keeps the gap of 5.
    const auto place = [&](int left, int right, const QString& text, const QColor& colour) {
        left += shift;
        right += shift;
        const int needed = left + textWidth(text);
        if (needed > right) {
            shift += needed - right;
            right = needed;
        }
        // Both corner points belong to a QRect, hence the 1 taken off: 3 to 53 covers the pixels 3
        // to 52, a width of 50.
        cells.push_back({QRect(QPoint(left, 8), QPoint(right - 1, 23)), text, colour});
    };
    for (const Spec& spec : kSpecs) {
        const int value = spec.state < 0 ? counts.total : counts.Of(spec.state);
        place(spec.left, spec.right, CLanguage::Text(spec.textId) + u':' + QString::number(value), spec.colour);
    }
    // Placed last, so it too moves by whatever the cells before it needed.
    if (ioNameEnabled) place(448, 518, ioNameText, QColor(30, 201, 255));
    return cells;
}

// Kind 1 takes each state but 1, so an alarm row falls under both kind 1 and kind 3. Kind 4 and
// unknown kinds hold nothing.
bool CMonitorListView::RunningKindHolds(int kind, int state) {
    constexpr int kOffline = 1, kAlarm = 3;
    switch (kind) {
        case 1:
            return state != kOffline;
        case 2:
            return state == kOffline;
        case 3:
            return state == kAlarm;
        default:
            return false;
    }
}
