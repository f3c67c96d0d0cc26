#pragma once

// The GPS report interval prompt (template 242): seconds from 0 to 3600. The opener sends the interval to the
// device on OK; the prompt sends nothing.

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class QLabel;
class QLineEdit;

class CDlgDevGpsIntervalSet : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 242;
    static constexpr int kIdInterval = 1196;
    static constexpr int kIdLabel = 1256;
    static constexpr int kIdRange = 1252;

    explicit CDlgDevGpsIntervalSet(QWidget* parent = nullptr);

    int m_nInterval = 10;  // seconds; the edit's value after OK
    QLineEdit* Edit() const { return m_pEdit; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QLabel* m_pLabel = nullptr;
    QLabel* m_pRange = nullptr;
    QLineEdit* m_pEdit = nullptr;
    CCxTextButton* m_pOk = nullptr;
    CCxTextButton* m_pCancel = nullptr;
};
