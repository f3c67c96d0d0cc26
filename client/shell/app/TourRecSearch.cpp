#include "app/TourRecSearch.h"

#include <QRadioButton>

#include "app/TestControlRecSearch.h"
#include "frame/KestovaDlg.h"
#include "panes/DlgRecSearch.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/ui/DlgRecSearchCondition.h"
#include "playback/ui/DlgVurResAndBack.h"

namespace shell {

namespace {

// The page after today's search of the first demo vehicle has ended, with the file type chosen.
QWidget* ShowConditions(int fileType) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgRecSearch* pane = main != nullptr ? main->GetRecSearch() : nullptr;
    if (pane == nullptr) return nullptr;
    CDlgRecSearchCondition* conditions = pane->Conditions();
    if (conditions->GetForwardedCount() == 0 && SearchTodaysRecordings() < 0) return nullptr;
    CTour::Wait(15000, [conditions] { return !conditions->IsSearching(); });
    // The device log is offered only when the settings open it; the picture shows it offered.
    if (fileType == kFileTypeLog) conditions->Radio(CDlgRecSearchCondition::kIdLog)->show();
    conditions->OnFileType(fileType);
    CTour::Wait(100);
    return pane;
}

void BackToRecordings(QWidget* pane) {
    if (auto* search = qobject_cast<CDlgRecSearch*>(pane)) {
        search->Conditions()->OnFileType(kFileTypeRecording);
        search->ApplyServerOptions();
    }
}

}  // namespace

std::vector<CTour::Entry> RecSearchTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    const std::pair<const char*, int> kinds[] = {{"recsearch_recordings", kFileTypeRecording},
                                                 {"recsearch_pictures", kFileTypePicture},
                                                 {"recsearch_logs", kFileTypeLog}};
    for (const auto& [name, kind] : kinds) {
        const int fileType = kind;
        entries.push_back({QString::fromLatin1(name), [fileType]() -> QWidget* { return ShowConditions(fileType); },
                           150, &BackToRecordings});
    }
    entries.push_back({QStringLiteral("recsearch_chooser"),
                       []() -> QWidget* {
                           // The strip as it stands above the conditions of the Client bit 18 build.
                           auto* chooser = new CDlgVurResAndBack(CDlgVurResAndBack::kModeRecord, nullptr);
                           chooser->resize(285, 50);
                           chooser->PlaceButtons(10, 265);
                           chooser->show();
                           return chooser;
                       },
                       150, [](QWidget* chooser) { delete chooser; }});
    return entries;
}

}  // namespace shell
