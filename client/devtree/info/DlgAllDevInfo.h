#pragma once

// The all-devices list (template 209): every vehicle of the fleet model, online and offline, of device
// types 1 to 4, with its registration texts, in ascending vehicle IDNO order. Filled once when it opens.

#include <QStringList>

#include <vector>

#include "controls/DlgPopupBase.h"

class CXListCtrl;

class CDlgAllDevInfo : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 209;
    static constexpr int kIdList = 1522;
    static constexpr int kColumnCount = 9;

    explicit CDlgAllDevInfo(QWidget* parent);
    ~CDlgAllDevInfo() override;

    // The rows of the model as it is now: name, number, plate brand, plate type, driver, nature, SIM, company,
    // driver telephone.
    static std::vector<QStringList> CollectRows();

    CXListCtrl* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;
    void OnSizePopup(int width, int height) override;

private:
    CXListCtrl* m_pList = nullptr;
};
