#pragma once

// The all-devices list (template 209): every vehicle of the fleet model, online and offline, of device
// types 1 to 4, with its registration texts, in ascending vehicle IDNO order. The vehicles are taken once when
// it opens; the list keeps no texts of its own but reads a row's texts from its vehicle when the row is shown,
// so a fleet of any size opens at once and costs no copy of its texts.

#include <QString>

#include <memory>
#include <vector>

#include "controls/DlgPopupBase.h"

class CVehicleBase;
class CXListCtrl;

class CDlgAllDevInfo : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 209;
    static constexpr int kIdList = 1522;
    static constexpr int kColumnCount = 9;

    explicit CDlgAllDevInfo(QWidget* parent);
    ~CDlgAllDevInfo() override;

    // A vehicle's text in a column: name, number, plate brand, plate type, driver, nature, SIM, company, driver
    // telephone.
    static QString CellText(const CVehicleBase& vehicle, int column);

    CXListCtrl* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;
    void OnSizePopup(int width, int height) override;

private:
    CXListCtrl* m_pList = nullptr;
    std::vector<std::shared_ptr<CVehicleBase>> m_vehicles;  // the rows, in IDNO order
};
