/*
 * Shows copied monitor rows in a pop-up list without holding up the event loop. OnInitDialog
 * builds the columns from the monitor list's widths; ShowRows then takes in a new set of copies
 * and starts the sliced work, which calls FillSlice until it reports that no row is left. The two
 * share the copies and the position in them, m_rows and m_next, so an older fill must be stopped
 * before they change.
 */
#include "alarm/monitor/DlgPaneEvenRun.h"

#include <QLabel>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <utility>

#include "alarm/monitor/MonitorListView.h"
#include "common/ShellHelpers.h"
#include "controls/ListItemModel.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

namespace {

// The monitor list's columns, as wide as there.
struct ColumnSpec {
    uint32_t headingId;
    int format;
};
constexpr ColumnSpec kColumns[CMonitorListView::kTextColumns] = {
    {20006, LVCFMT_LEFT}, {20010, LVCFMT_LEFT}, {27109, LVCFMT_CENTER}, {20007, LVCFMT_LEFT},
    {26018, LVCFMT_LEFT}, {20013, LVCFMT_LEFT}, {39631, LVCFMT_LEFT},   {20000, LVCFMT_LEFT}};
constexpr int kListTop = 32;
constexpr int kRunMargin = 8;

}  // namespace

CDlgPaneEvenRun::CDlgPaneEvenRun(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_PANE_EVEN_RUN"));
    setModal(false);
    resize(controls::DluToPixels(QSize(315, 197)));
    m_pList = new CXListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pList, kIdList);
    m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | 0x21);  // grid lines, full-row selection
    auto* hidden = new QLabel(this);
    platform::ui::SetDlgCtrlID(hidden, kIdHidden);
    hidden->hide();
}

bool CDlgPaneEvenRun::OnInitDialog() {
    int c = 0, columnsWidth = 0;
    for (const ColumnSpec& column : kColumns) {
        const QString heading = CLanguage::Text(column.headingId);
        const int width = ColumnWidthFor(m_pList, heading, CMonitorListView::TextColumnWidth(c));
        m_pList->InsertColumn(c++, heading, column.format, width);
        columnsWidth += width;
    }
    // The loop leaves c at 8, so the two zero-width key columns become 8 and 9, after the text
    // columns.
    m_pList->InsertColumn(c, QStringLiteral("Relation"), LVCFMT_LEFT, 0);
    m_pList->InsertColumn(c + 1, QStringLiteral("Status"), LVCFMT_LEFT, 0);
    m_pList->SetKeyColumns(c, c + 1);
    // Wide enough for every column beside a vertical scroll bar, as far as the screen allows.
    const int listWidth = columnsWidth + 2 * m_pList->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A list of 900 pixels asks for 916 with both margins; a window already wider keeps its width,
    // and the screen's width then caps either.
    int windowWidth = std::max(width(), listWidth + 2 * kRunMargin);
    if (const QScreen* screen = this->screen())
        windowWidth = std::min(windowWidth, screen->availableGeometry().width());
    resize(windowWidth, height());
    FillLastColumn(m_pList, CMonitorListView::kTextColumns - 1);
    return true;
}

void CDlgPaneEvenRun::ShowRows(const QString& kindText, std::vector<MonitorRow> rows) {
    Create();
    // Stopped first: a slice of the earlier fill would otherwise append lines of the old rows to
    // the emptied list.
    m_fill.Stop();
    m_pList->DeleteAllItems();
    // The lines come in the monitor list's order, under no arrow; a click on a heading meanwhile is kept and sorts
    // them once they are all in.
    m_pList->ShowSortedBy(-1, TRUE);
    m_pList->HoldSort();
    // The count has to be read before the rows are moved away in the next step.
    setWindowTitle(kindText + u':' + QString::number(rows.size()));
    m_rows = std::move(rows);
    m_next = 0;
    m_fill.Start([this](const CSlicedWork::SliceUp& sliceUp) { return FillSlice(sliceUp); },
                 [this](bool) {
                     // Swapping with an empty vector gives the memory back, which clear() would
                     // not.
                     std::vector<MonitorRow>().swap(m_rows);
                     m_pList->ReleaseSort();
                 });
    show();
    raise();
    update();
}

// m_next survives between calls, so a slice goes on where the last one broke off. With 200 rows
// the clock is asked after rows 64, 128 and 192; the lines made so far are inserted even when the
// slice ends early.
bool CDlgPaneEvenRun::FillSlice(const CSlicedWork::SliceUp& sliceUp) {
    std::vector<CListItemModel::Row> lines;
    while (m_next < m_rows.size()) {
        const auto texts = CMonitorListView::RowTexts(m_rows[m_next++]);
        CListItemModel::Row line;
        line.texts.assign(texts.begin(), texts.end());
        lines.push_back(std::move(line));
        // The clock is read every so many rows: a row's texts take microseconds.
        if (m_next % 64 == 0 && sliceUp()) break;
    }
    m_pList->InsertItems(m_pList->GetItemCount(), std::move(lines));
    return m_next >= m_rows.size();
}

void CDlgPaneEvenRun::resizeEvent(QResizeEvent* event) {
    CDlgPopupBase::resizeEvent(event);
    m_pList->setGeometry(kRunMargin, kListTop, std::max(0, width() - 2 * kRunMargin),
                         std::max(0, height() - kListTop - kRunMargin));
}
