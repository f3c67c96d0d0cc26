/*
 * Shows the user's own points, areas and lines in three checkable lists and keeps them in step
 * with the model g_VMgrMyMapInfomation and the map views. Actions start from the object id in a
 * hidden column of the selected row: the id finds the record in the model, and the record goes to
 * the maps or the editor. A delete is asynchronous: the library's callback posts its reply to this
 * window, and the handler then updates row, maps and model together. A modify runs the editor and
 * writes the saved record back to model, map and row. Both go through SetBusy, because the code
 * that finishes them relies on the current tab staying the same.
 */
#include "map/panes/DlgPaneMyMapInfo.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>

#include "controls/CommCtrl.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/XListCtrl.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "map/DlgPaneMap.h"
#include "map/MapPaneHost.h"
#include "map/objects/DlgMarkerPoint.h"
#include "map/objects/MapObjectMessages.h"
#include "map/objects/MapObjectRecord.h"
#include "model/GpsText.h"
#include "model/SvrVersion.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "services/MenuManager.h"

using namespace mapobjects;

namespace {

constexpr int kTextDeleted = 10031;
// These tables are indexed by the Tab enum, so their order must match it, although the ids
// themselves don't ascend. Tab 1 gives list 1257, button 1004, text 69111 and the polygon type.
constexpr int kObjectListIds[3] = {CDlgPaneMyMapInfo::kIdPoints, CDlgPaneMyMapInfo::kIdAreas,
                                   CDlgPaneMyMapInfo::kIdLines};
constexpr int kObjectTabIds[3] = {CDlgPaneMyMapInfo::kIdTabPoints, CDlgPaneMyMapInfo::kIdTabAreas,
                                  CDlgPaneMyMapInfo::kIdTabLines};
constexpr int kTabTexts[3] = {69109, 69111, 69110};
constexpr int kObjectTypes[3] = {kTypePoint, kTypePolygon, kTypeDrawnLine};
// Both columns hold the object id as text and have zero width. Code that changes one must change
// the other, as AppendRow and Modify do; RowOfId reads only the first.
constexpr int kIdColumn = 2;
constexpr int kIdCopyColumn = 3;

// The main window's two maps: the main map pane and the track replay pane's map.
class CMainWindowMaps : public IMyMapViews {
public:
    // Lines are removed through a different map call than points and areas, so the caller has to
    // say which kind the id belongs to.
    void RemoveObject(int32_t id, bool line) override {
        for (CDlgPaneMap* map : Maps(false)) line ? map->RemoveMapLine(id) : map->RemoveMapObject(id);
    }
    void ShowObject(const model::UserMapObject& record, bool isPoint, bool mainOnly) override {
        for (CDlgPaneMap* map : Maps(mainOnly)) map->ShowMapObject(record, isPoint, true);
    }
    void ShowLine(const model::UserMapLine& record, bool mainOnly) override {
        for (CDlgPaneMap* map : Maps(mainOnly)) map->ShowMapLine(record, true);
    }
    void SelectObject(int32_t id, bool isPoint) override {
        for (CDlgPaneMap* map : Maps(true)) map->SelectMapObject(id, isPoint);
    }
    void CenterOnLine(int32_t id) override {
        for (CDlgPaneMap* map : Maps(true)) map->CenterOnLine(id);
    }

private:
    // The panes are asked for anew on each call, so one that doesn't exist at that moment is left
    // out and no pointer is kept between calls. The result may be empty, which turns the view
    // calls above into no-ops.
    static std::vector<CDlgPaneMap*> Maps(bool mainOnly) {
        std::vector<CDlgPaneMap*> maps;
        const MapPaneHost& host = GetMapPaneHost();
        if (CDlgPaneMap* map = host.mainMapPane ? host.mainMapPane() : nullptr) maps.push_back(map);
        // The condition groups as (!mainOnly and trackMapPane is set): with mainOnly the replay
        // pane isn't even asked for.
        if (CDlgPaneMap* map = !mainOnly && host.trackMapPane ? host.trackMapPane() : nullptr) maps.push_back(map);
        return maps;
    }
};

}  // namespace

// Builds all three lists and buttons first, since PressTab touches every one of them, then
// installs the message handlers and the default editor runner and views. The lists stay empty
// until Init.
CDlgPaneMyMapInfo::CDlgPaneMyMapInfo(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_MYMAPINFO", parent) {
    for (int tab = 0; tab < 3; ++tab) {
        auto* list = new CXListCtrl(this);
        platform::ui::SetDlgCtrlID(list, kObjectListIds[tab]);
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        list->InsertColumn(0, CLanguage::Text(69101), LVCFMT_LEFT, 100);
        list->InsertColumn(1, CLanguage::Text(69102), LVCFMT_LEFT, 90);
        // Zero width hides the id from the user while GetItemText can still read it, so a row
        // needs no separate lookup table.
        list->InsertColumn(kIdColumn, QString(), LVCFMT_LEFT, 0);
        list->InsertColumn(kIdCopyColumn, QString(), LVCFMT_LEFT, 0);
        list->SetKeyColumns(kIdColumn, kIdCopyColumn);
        list->EnableSort(FALSE);
        list->setVisible(tab == m_nTab);
        m_lists[tab] = list;

        auto* button = new CCxTextButton(this);
        platform::ui::SetDlgCtrlID(button, kObjectTabIds[tab]);
        button->SetImages(controls::SkinFile(QStringLiteral("my_map_btn.jpg")),
                          controls::SkinFile(QStringLiteral("my_map_btn_over.jpg")));
        button->SetButtonText(CLanguage::Text(kTabTexts[tab]));
        // The tab index is captured by value, so each button keeps its own number after the loop
        // has moved on.
        connect(button, &QAbstractButton::clicked, this, [this, tab] { PressTab(tab); });
        m_tabs[tab] = button;
    }
    if (g_VersionsMgr.IsClientBit18()) {
        const COLORREF accent = g_VersionsMgr.IsSubClientBit0() ? RGB(255, 127, 42) : RGB(243, 250, 51);
        for (CCxTextButton* button : m_tabs) {
            button->SetHoverTextColor(accent);
            button->SetTextColor(RGB(255, 255, 255));
        }
    }
    PressTab(kTabPoints);

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // Clicks in the lists arrive here as notifications, with the control id of the sender in
    // wParam. Only the list of the current tab is answered, because the handlers below work on
    // m_lists[m_nTab].
    target->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr == nullptr || wParam != static_cast<WPARAM>(kObjectListIds[m_nTab])) return 0;
        const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        if (hdr->code == NM_CLICK) {
            // The hit test turns the click point into row and column. The state icon flag means
            // the check box itself was hit, in which case OnRowClicked must not flip it a second
            // time.
            LVHITTESTINFO hit;
            hit.pt = item->ptAction;
            m_lists[m_nTab]->SubItemHitTest(&hit);
            OnRowClicked(hit.iItem, hit.iSubItem, (hit.flags & LVHT_ONITEMSTATEICON) != 0);
        } else if (hdr->code == NM_RCLICK) {
            QMenu menu(this);
            menu.setObjectName(QStringLiteral("myMapMenu"));
            // With no row selected or an operation running there are no entries, and no empty menu
            // pops up.
            if (BuildContextMenu(&menu) <= 0) return 0;
            // An id of 0 stands for a menu closed without a choice.
            if (const int id = CMenuManager::CommandOf(menu.exec(QCursor::pos())); id != 0) OnMenuCommand(id);
        }
        return 0;
    });
    target->SetHandler(WM_MAPOBJ_RESULT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnDeleteResult(reinterpret_cast<CmdResultMsg*>(wParam));
        return 0;
    });
    // A reply that is dropped before the handler above gets it must still be released, since the
    // posted message owns it.
    target->SetDiscard(WM_MAPOBJ_RESULT,
                       [](WPARAM wParam, LPARAM) { LINKARA_MCReleaseMsg(reinterpret_cast<CmdResultMsg*>(wParam)); });
    m_runEditor = [](CDlgMarkerPoint& editor) { return editor.DoModal(); };
    m_views = std::make_unique<CMainWindowMaps>();
}

CDlgPaneMyMapInfo::~CDlgPaneMyMapInfo() {
    // A delete may still be pending when the page goes; its handle is released here because
    // OnDeleteResult will no longer do it.
    if (m_hDelete) LINKARA_MCReleaseHandle(m_hDelete);
}

void CDlgPaneMyMapInfo::SetViews(std::unique_ptr<IMyMapViews> views) {
    m_views = std::move(views);
}

void CDlgPaneMyMapInfo::SetEditorRunner(std::function<int(CDlgMarkerPoint&)> run) {
    m_runEditor = std::move(run);
}

int CDlgPaneMyMapInfo::ObjectType() const {
    return kObjectTypes[m_nTab];
}

// Switches list and button looks together; an index outside 0 to 2 changes nothing. The busy state
// isn't checked here: SetBusy disables the buttons instead.
void CDlgPaneMyMapInfo::PressTab(int tab) {
    if (tab < 0 || tab > 2) return;
    m_nTab = tab;
    for (int i = 0; i < 3; ++i) {
        m_lists[i]->setVisible(i == tab);
        m_tabs[i]->m_bPressedLook = i == tab ? TRUE : FALSE;
        m_tabs[i]->update();
    }
}

// ---- filling

void CDlgPaneMyMapInfo::Init() {
    for (int tab : {kTabAreas, kTabLines, kTabPoints}) FillList(tab);
}

// Rebuilds one list from the model. Selection and check marks of the old rows are lost: every new
// row takes its check mark from the marker setting, not from what the maps show at the moment.
void CDlgPaneMyMapInfo::FillList(int tab) {
    CXListCtrl* list = m_lists[tab];
    list->DeleteAllItems();
    const bool checked = g_ConfigLumivoINI.GetMapMarkerEnabled() != 0;
    if (tab == kTabLines) {
        std::vector<model::UserMapLine> lines;
        g_VMgrMyMapInfomation.GetLines(lines);
        for (const auto& line : lines) {
            const MapObjectFields f = ReadMapObject(line);
            AppendRow(tab, f.id, f.name, f.category, checked);
        }
        return;
    }
    std::vector<model::UserMapObject> objects;
    if (tab == kTabPoints)
        g_VMgrMyMapInfomation.GetTypeOneObjects(objects);
    else
        g_VMgrMyMapInfomation.GetShapeObjects(objects);
    for (const auto& object : objects) {
        const MapObjectFields f = ReadMapObject(object);
        AppendRow(tab, f.id, f.name, f.category, checked);
    }
}

// Adds the row at the end; InsertItem returns the index that the other cells and the check mark
// are then written to. An id of 57 is stored as the text "57" in both hidden columns.
void CDlgPaneMyMapInfo::AppendRow(int tab, int32_t id, const QString& name, int category, bool checked) {
    CXListCtrl* list = m_lists[tab];
    const int row = list->InsertItem(list->GetItemCount(), name);
    list->SetItemText(row, 1, model::GetMapObjectTypeText(category));
    list->SetItemText(row, kIdColumn, QString::number(id));
    list->SetItemText(row, kIdCopyColumn, QString::number(id));
    list->SetCheck(row, checked ? TRUE : FALSE);
}

// The record's type picks the list and the model store: whatever isn't a point goes to the areas.
// The new row is checked whatever the marker setting says. Neither this nor AddLine draws on the
// maps or looks for a row with the same id.
void CDlgPaneMyMapInfo::AddObject(const model::UserMapObject& record) {
    const MapObjectFields f = ReadMapObject(record);
    if (f.type == kTypePoint) {
        g_VMgrMyMapInfomation.PutTypeOneObject(record);
        AppendRow(kTabPoints, f.id, f.name, f.category, true);
    } else {
        g_VMgrMyMapInfomation.PutShapeObject(record);
        AppendRow(kTabAreas, f.id, f.name, f.category, true);
    }
}

void CDlgPaneMyMapInfo::AddLine(const model::UserMapLine& record) {
    const MapObjectFields f = ReadMapObject(record);
    AppendRow(kTabLines, f.id, f.name, f.category, true);
    g_VMgrMyMapInfomation.PutLine(record);
}

// Searches the hidden id column from the top and returns the first match, or -1 when the id has no
// row, so callers must test the result before using it.
int CDlgPaneMyMapInfo::RowOfId(int tab, int32_t id) const {
    const CXListCtrl* list = m_lists[tab];
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row, kIdColumn).toInt() == id) return row;
    return -1;
}

// The search starts before the first row and gives -1 when nothing is selected.
int CDlgPaneMyMapInfo::SelectedRow() const {
    return m_lists[m_nTab]->GetNextItem(-1, LVNI_SELECTED);
}

// A plain flag, not a counter: the first SetBusy(false) enables everything again, so delete and
// modify must not overlap. Each of them checks the flag before it starts.
void CDlgPaneMyMapInfo::SetBusy(bool busy) {
    m_bBusy = busy;
    for (int i = 0; i < 3; ++i) {
        m_lists[i]->setEnabled(!busy);
        m_tabs[i]->setEnabled(!busy);
    }
}

// ---- clicks and the maps

void CDlgPaneMyMapInfo::ShowOnMaps(int tab, int32_t id, bool shown) {
    // Hiding needs only the id, while showing needs the whole record from the model; an id the
    // model doesn't have draws nothing. The last argument, false, means both maps.
    if (!m_views) return;
    if (!shown) {
        m_views->RemoveObject(id, tab == kTabLines);
        return;
    }
    if (tab == kTabLines) {
        model::UserMapLine line;
        if (g_VMgrMyMapInfomation.FindLine(id, line)) m_views->ShowLine(line, false);
        return;
    }
    model::UserMapObject object{};
    const bool found = tab == kTabPoints ? g_VMgrMyMapInfomation.FindTypeOneObject(id, object)
                                         : g_VMgrMyMapInfomation.FindShapeObject(id, object);
    if (found) m_views->ShowObject(object, tab == kTabPoints, false);
}

// Works on the selected row; the clicked row and column only decide whether the check box is
// involved. With row 4 selected, a click at column 0 of row 4 flips the box and updates the maps,
// while a click at column 1 leaves the box alone and goes straight to selecting or centring.
void CDlgPaneMyMapInfo::OnRowClicked(int row, int column, bool onCheckBox) {
    if (m_bBusy) return;
    CXListCtrl* list = m_lists[m_nTab];
    const int selected = SelectedRow();
    if (selected < 0) return;
    const int32_t id = list->GetItemText(selected, kIdColumn).toInt();
    if (row == selected && column == 0) {
        // The list flips a box that was hit itself; a click on the name flips it here.
        if (!onCheckBox) list->SetCheck(selected, !list->GetCheck(selected));
        const bool shown = list->GetCheck(selected) != FALSE;
        ShowOnMaps(m_nTab, id, shown);
        // The object has just been taken off the maps, so there is nothing to select or centre on.
        if (!shown) return;
    }
    if (!m_views) return;
    if (m_nTab == kTabLines)
        m_views->CenterOnLine(id);
    else
        m_views->SelectObject(id, m_nTab == kTabPoints);
}

// ---- context menu, delete and modify

int CDlgPaneMyMapInfo::BuildContextMenu(QMenu* menu) {
    // The menu is emptied first so that it can be passed in again. The returned position doubles
    // as the number of entries: 0 when busy or without a selection, 1 with delete alone, 2 when
    // server version 2 adds modify.
    menu->clear();
    if (m_bBusy || SelectedRow() < 0) return 0;
    int pos = 0;
    CMenuManager::InsertItem(menu, pos, kCmdDelete, CLanguage::Text(69107));
    if (g_SvrVersion.IsVersion2()) CMenuManager::InsertItem(menu, pos, kCmdModify, CLanguage::Text(69105));
    return pos;
}

void CDlgPaneMyMapInfo::OnMenuCommand(int id) {
    if (id == kCmdDelete) Delete();
    if (id == kCmdModify) Modify();
}

// Only starts the delete: row, maps and model stay untouched until OnDeleteResult learns that the
// server agreed. An open handle blocks a second delete.
void CDlgPaneMyMapInfo::Delete() {
    if (m_bBusy || m_hDelete) return;
    const int row = SelectedRow();
    if (row < 0) return;
    const int32_t id = m_lists[m_nTab]->GetItemText(row, kIdColumn).toInt();
    // Set before the request goes out, so that the tab can't be switched while the reply is on its
    // way.
    SetBusy(true);
    const int result =
        LINKARA_MCDelMapMarker(id, platform::ui::HwndOf(this), &CDlgPaneMyMapInfo::DeleteCallback, &m_hDelete);
    // A request that failed to start is undone here: handle released and cleared, lists enabled
    // again, and the error shown.
    if (result != 0) {
        if (m_hDelete) LINKARA_MCReleaseHandle(m_hDelete);
        m_hDelete = nullptr;
        SetBusy(false);
        controls::ShowMsgTip(0, model::FormatResultMessage(result));
    }
}

// The user value is the window handle given to LINKARA_MCDelMapMarker, not the pane, so no member
// is touched here. Posting passes the message on to the WM_MAPOBJ_RESULT handler; if the post
// fails, ownership stays here and the message is released at once.
void CDlgPaneMyMapInfo::DeleteCallback(CmdResultMsg* msg, void* user) {
    if (!msg) return;
    if (!PostMessage(static_cast<HWND>(user), WM_MAPOBJ_RESULT, reinterpret_cast<WPARAM>(msg), 0))
        LINKARA_MCReleaseMsg(msg);
}

// Owns the message and releases it at the end, whether the delete succeeded, failed or is no
// longer pending. Without an open handle the reply changes nothing.
void CDlgPaneMyMapInfo::OnDeleteResult(CmdResultMsg* msg) {
    if (!msg) return;
    if (m_hDelete) {
        LINKARA_MCReleaseHandle(m_hDelete);
        m_hDelete = nullptr;
        SetBusy(false);
        if (msg->nResult != 0) {
            controls::ShowMsgTip(0, model::FormatResultMessage(msg->nResult));
        } else {
            // The id comes from the reply rather than from the selection. Its row may be gone
            // already, and maps and model are updated all the same.
            const auto id = static_cast<int32_t>(msg->nWord[0]);
            const int row = RowOfId(m_nTab, id);
            if (row >= 0) m_lists[m_nTab]->DeleteItem(row);
            if (m_views) m_views->RemoveObject(id, m_nTab == kTabLines);
            if (m_nTab == kTabLines)
                g_VMgrMyMapInfomation.RemoveLine(id);
            else if (m_nTab == kTabPoints)
                g_VMgrMyMapInfomation.RemoveTypeOneObject(id);
            else
                g_VMgrMyMapInfomation.RemoveShapeObject(id);
            controls::ShowMsgTipById(0, kTextDeleted);
        }
    }
    LINKARA_MCReleaseMsg(msg);
}

// Looks up the record, lets the editor work on its own record, and writes back only after IDOK.
// The model is changed first, then the main map, then the row.
void CDlgPaneMyMapInfo::Modify() {
    if (m_bBusy) return;
    const int row = SelectedRow();
    if (row < 0) return;
    // Tab and list are remembered before the editor runs, and everything after it uses these
    // copies rather than m_nTab.
    const int tab = m_nTab;
    CXListCtrl* list = m_lists[tab];
    const int32_t id = list->GetItemText(row, kIdColumn).toInt();
    CDlgMarkerPoint editor(this);
    if (tab == kTabLines) {
        model::UserMapLine line;
        if (!g_VMgrMyMapInfomation.FindLine(id, line)) {
            Init();
            return;
        }
        editor.SetMode(CDlgMarkerPoint::kModeLine);
        editor.SetLineRecord(line);
        editor.LoadTexts(CDlgMarkerPoint::kModeLine);
    } else {
        model::UserMapObject object{};
        const bool found = tab == kTabPoints ? g_VMgrMyMapInfomation.FindTypeOneObject(id, object)
                                             : g_VMgrMyMapInfomation.FindShapeObject(id, object);
        if (!found) {
            Init();
            return;
        }
        editor.SetObjectRecord(object);
        editor.LoadTexts(CDlgMarkerPoint::kModeObject);
    }
    // The default runner is modal and returns only when the editor closes, so the lists are locked
    // for just that long.
    SetBusy(true);
    const int result = m_runEditor(editor);
    SetBusy(false);
    if (result != IDOK) return;
    MapObjectFields saved;
    if (tab == kTabLines) {
        const model::UserMapLine line = editor.GetLineRecord();
        saved = ReadMapObject(line);
        // Saving may give the object a new id. If 57 comes back as 60, record 57 is removed before
        // 60 is stored, so the model doesn't keep both.
        if (saved.id != id) g_VMgrMyMapInfomation.RemoveLine(id);
        g_VMgrMyMapInfomation.PutLine(line);
        if (m_views) m_views->ShowLine(line, true);
    } else {
        const model::UserMapObject object = editor.GetObjectRecord();
        saved = ReadMapObject(object);
        const bool point = saved.type == kTypePoint;
        if (point) {
            if (saved.id != id) g_VMgrMyMapInfomation.RemoveTypeOneObject(id);
            g_VMgrMyMapInfomation.PutTypeOneObject(object);
        } else {
            if (saved.id != id) g_VMgrMyMapInfomation.RemoveShapeObject(id);
            g_VMgrMyMapInfomation.PutShapeObject(object);
        }
        if (m_views) m_views->ShowObject(object, point, true);
    }
    // The row is searched again by the old id, which it still carries at this point; the index
    // from before the editor could be out of date. If 57 became 60, the row of 57 is found and its
    // id cells are rewritten to 60. With no such row there is nothing to rewrite, and the model is
    // already up to date.
    const int current = RowOfId(tab, id);
    if (current < 0) return;
    list->SetItemText(current, 0, saved.name);
    list->SetItemText(current, 1, model::GetMapObjectTypeText(saved.category));
    list->SetItemText(current, kIdColumn, QString::number(saved.id));
    list->SetItemText(current, kIdCopyColumn, QString::number(saved.id));
}

// ---- layout and painting

void CDlgPaneMyMapInfo::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    Relayout();
}

void CDlgPaneMyMapInfo::Relayout() {
    // All three lists get the same rectangle, hidden ones too, so PressTab only has to change
    // visibility. A pane lower than the button strip gives height 0, not a negative one.
    for (CXListCtrl* list : m_lists) list->setGeometry(0, kListTop, width(), std::max(0, height() - kListTop));
    if (g_VersionsMgr.IsClientBit12()) SetRoundWindowRgn(this);
    // The areas button's size serves for all three. With a width of 80 they start at 4, 86 and
    // 168, two pixels apart; with a height of 25 in the 31 pixel strip they sit at y = 3.
    const int w = m_tabs[kTabAreas]->width();
    const int h = m_tabs[kTabAreas]->height();
    const int y = std::max(0, (kListTop - h) / 2);
    // This client shows areas, lines, points from left to right, the others points, areas, lines.
    // Only positions differ; the tab indices stay the same.
    if (g_VersionsMgr.IsClientBit18()) {
        m_tabs[kTabAreas]->move(4, y);
        m_tabs[kTabLines]->move(w + 6, y);
        m_tabs[kTabPoints]->move(2 * w + 8, y);
    } else {
        m_tabs[kTabPoints]->move(4, y);
        m_tabs[kTabAreas]->move(w + 6, y);
        m_tabs[kTabLines]->move(2 * w + 8, y);
    }
}

void CDlgPaneMyMapInfo::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.DrawPaneMyMapInfo(dc.GetSafeHdc(), RECT{0, 0, width(), height()});
}
