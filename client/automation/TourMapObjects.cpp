// The screenshot tour's entries for the user's map objects: the editor for a point, a circle and a line, the
// coordinate list, and the my-map page's three tabs.

#include "automation/Tour.h"

#include <QLineEdit>

#include "app/TarnvikApp.h"
#include "frame/KestovaDlg.h"
#include "map/objects/DlgMarkerPoint.h"
#include "map/objects/DlgUpdateMarker.h"
#include "map/panes/DlgPaneMyMapInfo.h"
#include "devtree/panes/DlgPaneNav.h"
#include "platform/ui/DlgItem.h"

namespace shell {

namespace {

// The editor as the map pane opens it after a drawing, with a name and a description typed in.
CTour::Entry EditorEntry(const QString& name, int mode, int kind, const QString& longitudes, const QString& latitudes,
                         const QString& third, const QString& objectName) {
    // Captures everything by value, because the lambda runs after this function has returned and
    // its reference parameters are gone. No editor exists until the entry is opened.
    return {name,
            [=]() -> QWidget* {
                auto* editor = new CDlgMarkerPoint(nullptr);
                editor->SetMode(mode);
                editor->SetDrawnShape(kind, longitudes, latitudes, third);
                editor->Create();
                // The cast gives null when the id finds no control or one that is not a line edit.
                // The editor is then shown without a typed name.
                if (auto* edit = qobject_cast<QLineEdit*>(platform::ui::GetDlgItem(editor, CDlgMarkerPoint::kIdName)))
                    edit->setText(objectName);
                editor->show();
                return editor;
            },
            150, &CTour::HideAndDeleteLater};
}

// The my-map page of the navigation pane on one of its tabs.
CTour::Entry MyMapEntry(CTarnvikApp* app, const QString& name, int tab) {
    return {name,
            [app, tab]() -> QWidget* {
                // The main window is looked up when the entry opens, not when the list is built.
                // Without a window or navigation pane the entry returns null.
                CKestovaDlg* main = app->MainWnd();
                CDlgPaneNav* nav = main ? main->GetPaneNav() : nullptr;
                if (nav == nullptr) return nullptr;
                // Two levels of tabs: the pane is first turned to the page behind tab 2, then that
                // page to the wanted tab. Returning the pane keeps its own tabs in the picture.
                nav->PressTab(2);
                main->GetPaneMyMapInfo()->PressTab(tab);
                return nav;
            },
            150,
            [app](QWidget*) {
                // The pane belongs to the running main window, so it is turned back to tab 0
                // instead of being closed or deleted. Everything is looked up again, since the
                // window may have gone meanwhile.
                if (CKestovaDlg* main = app->MainWnd(); main && main->GetPaneNav()) main->GetPaneNav()->PressTab(0);
            }};
}

}  // namespace

std::vector<CTour::Entry> MapObjectTourEntries(CTarnvikApp* app) {
    std::vector<CTour::Entry> entries;
    entries.push_back(EditorEntry(QStringLiteral("map_editor_point"), CDlgMarkerPoint::kModeObject, 1,
                                  QStringLiteral("113.950000"), QStringLiteral("22.560000"), QStringLiteral("FF0000"),
                                  QStringLiteral("Depot gate")));
    // Shares its mode with the point above, so the kind (10 against 1) tells them apart. The third
    // text changes with the kind too: 800 here, FF0000 for kinds 1 and 9.
    entries.push_back(EditorEntry(QStringLiteral("map_editor_circle"), CDlgMarkerPoint::kModeObject, 10,
                                  QStringLiteral("113.950000"), QStringLiteral("22.560000"), QStringLiteral("800"),
                                  QStringLiteral("Airport zone")));
    // The two lists pair up by position: the first vertex is 113.900000, 22.540000 and the fourth
    // 113.960000, 22.570000. Keep them equally long when adding a vertex.
    entries.push_back(EditorEntry(QStringLiteral("map_editor_line"), CDlgMarkerPoint::kModeLine, 9,
                                  QStringLiteral("113.900000,113.920000,113.940000,113.960000"),
                                  QStringLiteral("22.540000,22.555000,22.565000,22.570000"), QStringLiteral("FF0000"),
                                  QStringLiteral("Route 7")));
    entries.push_back({QStringLiteral("map_coordinate_list"),
                       []() -> QWidget* {
                           auto* list = new CDlgUpdateMarker(nullptr);
                           list->SetData(QStringLiteral("113.930000,113.945000,113.950000,113.932000"),
                                         QStringLiteral("22.560000,22.562000,22.550000,22.547000"), 3, 0);
                           list->Create();
                           list->show();
                           return list;
                       },
                       150, &CTour::HideAndDeleteLater});
    entries.push_back(MyMapEntry(app, QStringLiteral("my_map_points"), CDlgPaneMyMapInfo::kTabPoints));
    entries.push_back(MyMapEntry(app, QStringLiteral("my_map_areas"), CDlgPaneMyMapInfo::kTabAreas));
    entries.push_back(MyMapEntry(app, QStringLiteral("my_map_lines"), CDlgPaneMyMapInfo::kTabLines));
    return entries;
}

namespace {
// Nothing uses this constant by name; its constructor does the work during static initialisation.
// It gets the function, not a list, so entries can be built later, once there is an application to
// pass.
const CTour::Registration kMapObjectTourEntries(300, &MapObjectTourEntries);
}  // namespace

}  // namespace shell
