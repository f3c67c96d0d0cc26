#pragma once

// The user's own map objects, a page of the navigation pane (template 257): three lists (points, areas,
// lines) behind three tab buttons. A row's check box tells whether the object is drawn on the maps; a
// click on its first column flips it on the main map and the track replay map alike, a click on a row
// selects the object (or centres the line) on the main map. The context menu deletes the object on the
// server or (server version 2) modifies it in the map object editor.
//
// While a delete or modify runs, the lists and tabs are disabled, so its reply acts on the list it was
// made for. An object gone from the model reloads the lists instead of opening the editor.

#include <memory>

#include "common/ShellPane.h"
#include "linkara/linkara.h"
#include "model/VMgrMyMapInfomation.h"

class CCxTextButton;
class CDlgMarkerPoint;
class CXListCtrl;
class QMenu;

// The maps the pane keeps in step: the main map pane and the track replay pane's map.
class IMyMapViews {
public:
    virtual ~IMyMapViews() = default;
    // Both maps.
    virtual void RemoveObject(int32_t id, bool line) = 0;
    virtual void ShowObject(const model::UserMapObject& record, bool isPoint, bool mainOnly) = 0;
    virtual void ShowLine(const model::UserMapLine& record, bool mainOnly) = 0;
    // The main map only.
    virtual void SelectObject(int32_t id, bool isPoint) = 0;
    virtual void CenterOnLine(int32_t id) = 0;
};

class CDlgPaneMyMapInfo : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 257;
    static constexpr int kIdPoints = 1259;
    static constexpr int kIdAreas = 1257;
    static constexpr int kIdLines = 1258;
    static constexpr int kIdTabPoints = 1006;
    static constexpr int kIdTabAreas = 1004;
    static constexpr int kIdTabLines = 1005;
    static constexpr int kCmdModify = 32955;
    static constexpr int kCmdDelete = 32957;
    static constexpr int kListTop = 31;
    // Tabs and lists: 0 points, 1 areas, 2 lines.
    enum Tab { kTabPoints = 0, kTabAreas = 1, kTabLines = 2 };

    explicit CDlgPaneMyMapInfo(QWidget* parent);
    ~CDlgPaneMyMapInfo() override;

    // After login (the main window's set-up): fills the three lists from the model.
    void InitAfterLogin() { Init(); }
    void Init();
    // After the editor created a point or area, or a line.
    void AddObject(const model::UserMapObject& record);
    void AddLine(const model::UserMapLine& record);

    // The maps; the default reaches the main window's map panes.
    void SetViews(std::unique_ptr<IMyMapViews> views);
    // How the editor runs (modally by default); tests replace it.
    void SetEditorRunner(std::function<int(CDlgMarkerPoint&)> run);

    void PressTab(int tab);
    int CurrentTab() const { return m_nTab; }
    // 1 points, 3 areas, 9 lines.
    int ObjectType() const;
    CXListCtrl* List(int tab) const { return m_lists[tab]; }
    CCxTextButton* TabButton(int tab) const { return m_tabs[tab]; }
    bool IsBusy() const { return m_bBusy; }

    // A click on a row of the current list (column, and whether it hit the check box, which the list
    // flipped itself).
    void OnRowClicked(int row, int column, bool onCheckBox);
    // The context menu's entries for the current list; their count.
    int BuildContextMenu(QMenu* menu);
    void OnMenuCommand(int id);

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Relayout();
    void FillList(int tab);
    void AppendRow(int tab, int32_t id, const QString& name, int category, bool checked);
    int RowOfId(int tab, int32_t id) const;
    int SelectedRow() const;
    void SetBusy(bool busy);
    void ShowOnMaps(int tab, int32_t id, bool shown);
    void Delete();
    void Modify();
    void OnDeleteResult(CmdResultMsg* msg);
    static void DeleteCallback(CmdResultMsg* msg, void* user);

    CXListCtrl* m_lists[3] = {};
    CCxTextButton* m_tabs[3] = {};
    int m_nTab = kTabPoints;
    bool m_bBusy = false;
    void* m_hDelete = nullptr;
    std::unique_ptr<IMyMapViews> m_views;
    std::function<int(CDlgMarkerPoint&)> m_runEditor;
};
