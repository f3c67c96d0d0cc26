#pragma once

// The type-14 parking-timeout page (key 3): enable and record switches and the timeout in minutes (0 to 255).

#include <QCheckBox>
#include <QLineEdit>

#include "config/DlgCfgBase.h"

class CDlgStopTimeSetup : public CDlgCfgBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 1017;
    explicit CDlgStopTimeSetup(QWidget* parent);

    bool GetParam() override { return false; }
    bool SetParam() override;

    QCheckBox* Enable() const { return m_enable; }
    QCheckBox* Record() const { return m_record; }
    QLineEdit* Timeout() const { return m_timeout; }

private:
    QCheckBox* m_enable = nullptr;
    QCheckBox* m_record = nullptr;
    QLineEdit* m_timeout = nullptr;
};
