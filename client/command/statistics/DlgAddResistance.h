#pragma once

// The add-point dialog of the calibration page (dialog 360): resistance and oil volume in numeric edits that
// take digits and one decimal point. OK hands both texts to the page (nothing when either is empty) and
// clears them when the point went in, so the next point can follow; a refused point shows text 27089.
// Cancel only hides it. Modeless, owned by the page; UI thread.

#include <functional>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class CNumEdit;
class QLabel;

class CDlgAddResistance : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 360;
    static constexpr int kIdResistance = 1000;
    static constexpr int kIdVolume = 1001;

    // addPoint: the page's AddPoint (true when the point was inserted).
    CDlgAddResistance(QWidget* parent, std::function<bool(const QString&, const QString&)> addPoint);

    CNumEdit* ResistanceEdit() const { return m_pResistance; }
    CNumEdit* VolumeEdit() const { return m_pVolume; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { hide(); }

private:
    std::function<bool(const QString&, const QString&)> m_addPoint;
    CNumEdit* m_pResistance = nullptr;
    CNumEdit* m_pVolume = nullptr;
    QLabel* m_pResistanceLabel = nullptr;
    QLabel* m_pVolumeLabel = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
};
