#pragma once

// The device selector combo (template 394): an editable, sorted combo box with a search icon to its right.
// Typing lists the vehicles whose group, company, SIM, name, number or driver contains the text; opening
// the list shows every vehicle; picking one tells the parent window the vehicle id (WM_DEVCOMBO_SELVEHICLE
// on a change, WM_DEVCOMBO_SELOTHER on a confirmation) and hands it to the track replay pane. The icon opens
// the vehicle search dialog on the pages with video and map. In the bus-line build (client bit 15) the
// combo lists the record store's line records instead, by name and record id.
//
// The entry handlers (OnEditChange, OnDropDown, OnSelChange, OnSelEndOk, OnKillFocus) are the combo box's
// notifications; tests call them as the box does.
//
// The entries are the box's own list, sorted once and handed to the box in one go: one letter that every vehicle
// has, or the drop list, costs one sort of the fleet, not an insertion a vehicle. The fleet's vehicles are looked
// at a slice of the event loop at a time (a small fleet's in the first, before the handler returns); the list
// drops down when the last slice is through.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "controls/SortedRuns.h"
#include "devtree/DevTreeMessages.h"
#include "devtree/VehicleWalk.h"
#include "platform/WinTypes.h"

class CDlgDBSearch;
class CImgBase;
class CVehicleBase;
class CRowsModel;
class QComboBox;

class CDlgDevCombobox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 394;
    static constexpr int kSearchDialogId = 423;
    static constexpr int kIdCombo = 1538;
    static constexpr int kIconSpace = 20;
    // Entries sorted together while a fill is under way.
    static constexpr size_t kSortRun = 4096;

    // A child of parent with the skin's background colour.
    explicit CDlgDevCombobox(QWidget* parent);
    // A window of its own with the given background colour.
    explicit CDlgDevCombobox(COLORREF background);
    ~CDlgDevCombobox() override;

    QString GetText() const;
    // The id the edit text names (the last chosen entry's, a vehicle by display name before any "(", else by
    // IDNO), -1 when none; remembered as the selected id.
    int ResolveVehicle();
    int GetSelectedId() const { return m_nSelectedId; }
    QString GetSelectedText() const { return m_strSelectedText; }
    // The entry text of a vehicle: its display name, with "(company)" when it has a company.
    static QString EntryText(const class CVehicleBase& vehicle);

    void OnEditChange();
    void OnDropDown();
    void OnSelChange();
    void OnSelEndOk();
    void OnKillFocus();
    // A left click at a point of the window: the search icon opens the search dialog on pages 2 and 3.
    void OnClick(QPoint point);

    QComboBox* Combo() const { return m_pCombo; }
    // A fill of the list still has vehicles to look at.
    bool IsFilling() const { return m_walk.IsRunning(); }
    CDlgDBSearch* SearchDialog() const { return m_pSearch.get(); }
    QRect SearchIconRect() const { return m_rcIcon; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Init();
    struct Entry {
        QString text;
        int id = 0;
        std::u32string key;  // the text's characters with case folded away, as the sort compares it
    };
    static Entry MakeEntry(const QString& text, int id);
    // Entries by text (case aside; equal texts in their order), as a sorted combo box keeps them: negative when a
    // goes first.
    static int CompareEntries(const Entry& a, const Entry& b) { return a.key.compare(b.key); }
    void ClearEntries();
    // The entries as the list, sorted unless they come sorted already.
    void SetEntries(std::vector<Entry> entries, bool sorted = false);
    // What passes of the fleet (a typed text's matches, else every vehicle of device types 1 to 4) and the entries
    // of the vehicles that passed so far.
    struct Fill {
        bool typed = false;
        QString lowerText;
        std::map<int32_t, QString> groupNames;
        std::vector<Entry> found;
        controls::CSortedRuns<Entry> runs;  // found's, sorted and merged as the fill goes
    };
    void FillMatches(const QString& text);
    void FillAll();
    // Walks a copy of the fleet for the fill; the list is set when the walk is through.
    void StartFill(Fill fill);
    void TakeVehicle(const CVehicleBase& vehicle);
    void FinishFill(bool later);
    void CancelFill();
    bool TakeSelection();
    void NotifyParent(UINT message);

    COLORREF m_crBackground;
    QComboBox* m_pCombo = nullptr;
    std::vector<Entry> m_entries;
    CRowsModel* m_pEntries = nullptr;
    std::optional<Fill> m_fill;
    CVehicleWalk m_walk;
    int m_nSelectedId = -1;
    QString m_strSelectedText;
    bool m_bTyping = false;
    std::unique_ptr<CImgBase> m_pSearchImage;
    QRect m_rcIcon;
    std::unique_ptr<CDlgDBSearch> m_pSearch;
};
