#pragma once

// The type-14 network page (key 0): four server addresses and their ports. The device text of this type is
// not known, so the page cannot load and a SET sends an empty request; only this page tells of a refusal.

#include <QLineEdit>

#include "config/DlgCfgBase.h"

class CDlgNetSet : public CDlgCfgBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 1006;
    explicit CDlgNetSet(QWidget* parent);

    bool GetParam() override { return false; }
    bool SetParam() override;

    QLineEdit* Address(int n) const { return m_addresses[n]; }
    QLineEdit* Port(int n) const { return m_ports[n]; }

private:
    QLineEdit* m_addresses[4] = {};
    QLineEdit* m_ports[4] = {};
};
