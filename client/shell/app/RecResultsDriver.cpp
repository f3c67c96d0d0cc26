/*
 * Runs a record search for one device and feeds the files it finds to a results pane. The hidden
 * widget is the message target: Search gives its window handle to the search conditions, and the
 * handlers set in the constructor take the file and end messages that come back. The pane is
 * looked up anew for each found file, so results go to the record search module's pane once there
 * is one and to a private window until then.
 */
#include "app/RecResultsDriver.h"

#include <QDate>
#include <QVBoxLayout>

#include "frame/KestovaDlg.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "panes/DlgRecSearch.h"
#include "platform/CodePage.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/logic/SearchConditions.h"
#include "playback/ui/DlgRecSearchInfo.h"
#include "playback/ui/WndRecordInfo.h"

namespace shell {

// Made on the first call and not deleted here, so the reference stays good through shut-down.
CRecResultsDriver& CRecResultsDriver::Get() {
    static CRecResultsDriver* driver = new CRecResultsDriver;  // lives as long as the program
    return *driver;
}

CRecResultsDriver::CRecResultsDriver() : m_conditions(std::make_unique<CSearchConditions>()) {
    setObjectName(QStringLiteral("RecResultsDriver"));
    hide();
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // The message carries a heap record that this handler owns, so each way out frees it. Records
    // that arrive when no search is running are dropped.
    target->SetHandler(WM_SEARCH_FILE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        std::unique_ptr<SearchFileRecord> record(reinterpret_cast<SearchFileRecord*>(wParam));
        if (!record || !m_conditions->IsSearching()) return 0;
        // An empty result means the record is not to be listed: it is neither counted nor shown.
        if (auto entry = m_conditions->OnSearchFile(*record, m_devIdno)) {
            ++m_nFound;
            Pane()->AddFoundFile(std::make_unique<FoundFileEntry>(*entry));
        }
        return 0;
    });
    // A discarded message never reaches the handler above, so the record it carries has to be
    // freed here.
    target->SetDiscard(WM_SEARCH_FILE,
                       [](WPARAM wParam, LPARAM) { delete reinterpret_cast<SearchFileRecord*>(wParam); });
    target->SetHandler(WM_SEARCH_END, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_conditions->OnSearchEnd(static_cast<int>(wParam));
        return 0;
    });
}

// The main window may have destroyed the host already. The QPointer is then null, and deleting
// null does nothing.
CRecResultsDriver::~CRecResultsDriver() {
    m_conditions->FinishSearch();
    delete m_pHost.data();
}

// Builds the fallback window once and returns it afterwards. When the main window takes the host
// with it, the QPointer turns null and the next call builds a new one.
QWidget* CRecResultsDriver::OwnHost() {
    if (m_pHost) return m_pHost;
    m_pHost = new QWidget(CKestovaDlg::GetMainDlg(), Qt::Window);
    m_pHost->setObjectName(QStringLiteral("RecResultsWindow"));
    m_pHost->resize(1000, 320);
    // Stands in for the record search module: plays and stops are the module's, pictures are freed.
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(m_pHost);
    const auto freePath = [](WPARAM wParam, LPARAM) { delete[] reinterpret_cast<char16_t*>(wParam); };
    target->SetHandler(WM_RECSEARCH_PICTURE, [freePath](WPARAM wParam, LPARAM lParam) -> LRESULT {
        freePath(wParam, lParam);
        return 0;
    });
    target->SetDiscard(WM_RECSEARCH_PICTURE, freePath);
    auto* layout = new QVBoxLayout(m_pHost);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pOwnPane = new CDlgRecSearchInfo(m_pHost);
    layout->addWidget(m_pOwnPane);
    return m_pHost;
}

CDlgRecSearchInfo* CRecResultsDriver::Pane() {
    if (CKestovaDlg* main = CKestovaDlg::GetMainDlg()) {
        if (CDlgRecSearch* module = main->GetRecSearch())
            if (auto* pane = module->findChild<CDlgRecSearchInfo*>()) return pane;
    }
    OwnHost()->show();
    return m_pOwnPane;
}

// Ends the running search before its conditions change. For an unknown device it returns false
// with the old search ended and the count at zero.
bool CRecResultsDriver::Search(const QString& devIdno, int location, int fileType) {
    m_conditions->FinishSearch();
    m_conditions->SetLocation(location);
    m_conditions->SetFileType(fileType);
    m_devIdno = devIdno;
    m_nFound = 0;
    CDlgRecSearchInfo* pane = Pane();
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(platform::Utf8ToAnsi(devIdno.toStdString()));
    if (!vehicle) return false;
    pane->TimeLine()->SetVehicle(vehicle->GetId());
    pane->OnSearchStarted(fileType);
    const QDate today = QDate::currentDate();
    // The last two values bound the day in seconds: 0 is midnight and 86399 is 24 * 3600 - 1, its
    // last second.
    const SearchTimes times{today.year(), today.month(), today.day(), 0, 86399};
    return m_conditions->StartSearch(platform::ui::HwndOf(this), devIdno, -1, times, 0);
}

bool CRecResultsDriver::IsSearching() const {
    return m_conditions->IsSearching();
}

}  // namespace shell
