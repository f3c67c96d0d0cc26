#pragma once

// The vehicle search dialog (template 423): finds vehicles of the fleet model by SIM, driver, company and
// vehicle number and, when the operator clicks a result, turns every monitoring pane of the main window to
// that vehicle. Made hidden by the device selector combo and shown (reset) from its search icon.
//
// Each result row keeps the vehicle's id, not the vehicle: a click, and the row's texts when it is shown, look it
// up again, so rows stay safe when the model reloads its fleet while the dialog is open. The list holds no texts of
// its own, so a search that finds the whole fleet shows it at once. A search looks at the fleet a slice of the event
// loop at a time, its inputs disabled until the results are in.

#include <QString>
#include <QStringList>

#include <vector>

#include "controls/DlgPopupBase.h"
#include "devtree/VehicleWalk.h"

class CCxButton;
class CXListCtrl;
class QLineEdit;

class CDlgDBSearch : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 423;
    static constexpr int kIdSim = 1000;
    static constexpr int kIdDriver = 1001;
    static constexpr int kIdCompany = 1002;
    static constexpr int kIdFleet = 1003;
    static constexpr int kIdNumber = 1004;
    static constexpr int kIdSearch = 1199;
    static constexpr int kIdResults = 1257;

    // The ids of the vehicles that match the four texts (every vehicle when all are empty), in ascending IDNO
    // order, found at once.
    static std::vector<int> Search(const QString& sim, const QString& driver, const QString& company,
                                   const QString& number);
    // A found vehicle's text in a column: name, number, group, company, SIM, driver; empty for a vehicle the
    // model no longer holds.
    static QString CellText(int nVehicleId, int column);

    explicit CDlgDBSearch(QWidget* parent);
    ~CDlgDBSearch() override;

    // Empties the results and every input but the vehicle number.
    void Reset();
    void OnSearch();
    bool IsSearching() const { return m_walk.IsRunning(); }
    // The row's vehicle to the device tree, event, track replay, record search and navigation panes.
    void OnResultClick(int nRow);

    QLineEdit* Edit(int nId) const;
    CXListCtrl* Results() const { return m_pResults; }

protected:
    bool OnInitDialog() override;
    void OnSizePopup(int width, int height) override;

private:
    void SetInputsEnabled(bool enabled);

    std::vector<QLineEdit*> m_edits;  // 1000 to 1004
    std::vector<int> m_found;         // the rows' vehicles
    std::vector<int> m_finding;       // what the search under way found so far
    CVehicleWalk m_walk;
    CCxButton* m_pSearch = nullptr;
    CXListCtrl* m_pResults = nullptr;
};
