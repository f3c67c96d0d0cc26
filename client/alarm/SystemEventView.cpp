/*
 * Keeps a list control in step with the event store and builds the texts of two kinds of notice.
 * Start sets up columns and colours, registers Reload as the store's observer and runs it once;
 * later store changes reach the list through Reload, which writes rows with WriteLine. m_nShown,
 * the number of store records on the list, decides between adding one row and rebuilding.
 * AppendLine bypasses the store and leaves that count alone.
 */
#include "alarm/SystemEventView.h"

#include "common/ShellHelpers.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"

namespace {

constexpr int kTimeColumn = 0;
constexpr int kTextColumn = 1;
constexpr int kIdColumn = 2;
constexpr int kStatusColumn = 3;
constexpr int kResultRefusedAsBusy = 49;

bool DarkSkin() {
    return g_VersionsMgr.IsClientBit18() && g_VersionsMgr.IsSubClientBit0();
}

}  // namespace

SystemEventText SendResultEventText(int result, int kind, const QString& vehicleName) {
    SystemEventText out;
    uint32_t resultText = 39742;
    if (result == kResultRefusedAsBusy) {
        resultText = 39743;
        out.nFlag = 1;
    } else if (result != 0) {
        resultText = 39741;
        out.nFlag = 1;
    }
    // Kinds 1 to 6 map to texts 16070 to 16075, so kind 2 reads text 16071; for other kinds the
    // brackets stay empty.
    const QString kindText = kind >= 1 && kind <= 6 ? CLanguage::Text(static_cast<uint32_t>(16069 + kind)) : QString();
    out.text = vehicleName + u'(' + kindText + u')' + CLanguage::Text(resultText);
    return out;
}

SystemEventText SnapshotEventText(int state, const QString& vehicleName, const QString& channelName) {
    SystemEventText out;
    uint32_t stateText = 24008;
    if (state == 1) {
        stateText = 24009;
        out.nFlag = 1;
    } else if (state == 3) {
        stateText = 24010;
    }
    out.text = u'(' + vehicleName + u',' + channelName + u')' + CLanguage::Text(stateText);
    return out;
}

QString FormatEventTime(const SYSTEMTIME& t) {
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

CSystemEventView::CSystemEventView(CEventStore& store, CXListCtrl& view) : m_store(store), m_view(view) {}

CSystemEventView::~CSystemEventView() {
    // The observer captures this, so it must be gone before the view is; the store has to outlive
    // the view.
    m_store.SetObserver(nullptr);
}

void CSystemEventView::Start() {
    const QString timeHeading = CLanguage::Text(20015), textHeading = CLanguage::Text(20017);
    m_view.InsertColumn(kTimeColumn, timeHeading, LVCFMT_LEFT, ColumnWidthFor(&m_view, timeHeading, 130));
    m_view.InsertColumn(kTextColumn, textHeading, LVCFMT_LEFT, ColumnWidthFor(&m_view, textHeading, 120));
    m_view.InsertColumn(kIdColumn, QStringLiteral("Relation"), LVCFMT_LEFT, 0);
    m_view.InsertColumn(kStatusColumn, QStringLiteral("Status"), LVCFMT_LEFT, 0);
    m_view.SetKeyColumns(kIdColumn, kStatusColumn);
    FillLastColumn(&m_view, kTextColumn);
    if (DarkSkin()) {
        m_view.SetRowColors(RGB(30, 30, 30), RGB(60, 60, 60));
        m_view.SetSelectedColor(RGB(0, 0, 0));
        m_view.SetHeaderTextColor(RGB(255, 255, 255));
        m_view.SetHeaderColors(RGB(50, 50, 50), RGB(110, 110, 110));
        m_view.SetHeaderSortColors(RGB(80, 80, 80), RGB(140, 140, 140));
        m_view.SetStatusColor(QStringLiteral("Normal"), RGB(255, 255, 255));
    }
    // Registered only now because Reload needs the columns above. The call that follows fetches
    // records stored before the view started.
    m_store.SetObserver([this] { Reload(); });
    Reload();
}

// m_nShown is deliberately not raised. With 3 records and one appended line, a new record makes
// the store 4 = 3 + 1, so Reload adds one row and the appended line stays; a count of 4 would
// force a rebuild and lose it.
void CSystemEventView::AppendLine(const QString& time, const QString& text) {
    const int index = m_view.InsertItem(m_view.GetItemCount(), time);
    m_view.SetItemText(index, kTextColumn, text);
}

void CSystemEventView::Reload() {
    const auto& events = m_store.SystemEvents();
    // One record more: it came on top. Anything else was a clear (by command or by the limit), which takes the
    // lines the store does not hold with it.
    if (events.size() == m_nShown + 1) {
        WriteLine(0, *events.front());
    } else {
        m_view.DeleteAllItems();
        for (size_t i = 0; i < events.size(); ++i) WriteLine(static_cast<int>(i), *events[i]);
    }
    m_nShown = events.size();
}

void CSystemEventView::WriteLine(int index, const _tagEventInfo& event) {
    m_view.InsertItem(index, FormatEventTime(event.time));
    m_view.SetItemText(index, kTextColumn, event.text);
    // The word must match the one given to SetStatusColor in Start, which is set under the same
    // DarkSkin condition.
    if (DarkSkin()) m_view.SetItemText(index, kStatusColumn, QStringLiteral("Normal"));
    if (event.nFlag != 0) m_view.SetItemWarning(index, TRUE);
}
