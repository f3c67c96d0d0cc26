#pragma once

// The device configuration popup (dialog 359): the embedded device tree (358) on the left and one page on the
// right; the only page kind is 1, the fuel-sensor calibration page, which the tree asks before it leaves a
// vehicle. Opened modally by the top bar (32998, WM_TOPTAG_FUELCFG). UI thread.

#include "controls/DlgPopupBase.h"

class CDlgDevTree;
class CDlgOilResistance;

class CDlgDevConfig : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 359;
    static constexpr int kPageFuelCalibration = 1;

    explicit CDlgDevConfig(QWidget* parent = nullptr, int pageKind = kPageFuelCalibration);
    ~CDlgDevConfig() override;

    CDlgDevTree* Tree() const { return m_pTree; }
    CDlgOilResistance* Page() const { return m_pPage; }

protected:
    int OnCreatePopup() override;
    bool OnInitDialog() override;

private:
    int m_nPageKind;
    CDlgDevTree* m_pTree = nullptr;
    CDlgOilResistance* m_pPage = nullptr;
};

// The window with a page kind, run from the event loop.
void OpenDevConfig(int pageKind);
