#pragma once

// The alarm-video close setting (dialog 236): whether the video an alarm opens closes by itself, and after how
// many seconds. The caller sets both values before DoModal and reads them back after IDOK; the dialog stores
// nothing. OK accepts only a close time of 5-1800 s, also while the automatic close is off.

#include <QString>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class CDlgVideoCloseSet : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 236;
    static constexpr int kIdGroup = 1045;
    static constexpr int kIdAutoClose = 1195;
    static constexpr int kIdSeconds = 1196;
    static constexpr int kIdSecondsLabel = 1197;
    static constexpr int kIdUnit = 1062;
    static constexpr int kIdRange = 1065;
    static constexpr int kMinSeconds = 5;
    static constexpr int kMaxSeconds = 1800;

    explicit CDlgVideoCloseSet(QWidget* parent);

    // Before DoModal; after IDOK the accepted values.
    int m_bAutoClose = 0;
    int m_nCloseSeconds = 0;

    // The refusal of a close time (text 39030 with the limits), or empty when it is accepted.
    static QString CheckCloseSeconds(int seconds);

    // Check box 1195: the flag flips and the edit follows it.
    void OnToggleAutoClose();
    void OnOK() override;

    QCheckBox* AutoCloseBox() const { return m_autoClose; }
    QLineEdit* SecondsEdit() const { return m_seconds; }
    // The last refusal shown (tests).
    QString LastRefusal() const { return m_lastRefusal; }

protected:
    bool OnInitDialog() override;

private:
    void ToControls();
    void FromControls();

    QGroupBox* m_group = nullptr;
    QCheckBox* m_autoClose = nullptr;
    QLabel* m_secondsLabel = nullptr;
    QLineEdit* m_seconds = nullptr;
    QLabel* m_unit = nullptr;
    QLabel* m_range = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
    QString m_lastRefusal;
};
