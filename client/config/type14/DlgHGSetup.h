#pragma once

// The type-14 heartbeat and GPS page (key 4): the two report intervals, each digits only and at most 600; a
// bad one is named in the message by its own text.

#include <QLineEdit>

#include "config/DlgCfgBase.h"

class CDlgHGSetup : public CDlgCfgBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 1009;
    explicit CDlgHGSetup(QWidget* parent);

    bool GetParam() override { return false; }
    bool SetParam() override;

    QLineEdit* Heartbeat() const { return m_heartbeat; }
    QLineEdit* Gps() const { return m_gps; }

private:
    QLineEdit* m_heartbeat = nullptr;
    QLineEdit* m_gps = nullptr;
};
