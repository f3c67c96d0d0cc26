#pragma once

// The type-14 custom page (key 5): the operator's raw request text goes to the device as it is (in the code
// page) and the device's raw answer is shown. Nothing to load.

#include <QPlainTextEdit>

#include "config/DlgCfgBase.h"

class CDlgUserData : public CDlgCfgBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 1007;
    explicit CDlgUserData(QWidget* parent);

    bool GetParam() override { return true; }
    // Sends the request box; true and the answer shown when the host answered. An empty request, or one over
    // 1024 bytes in the code page (never cut), is refused with 14001.
    bool SetParam() override;

    QPlainTextEdit* Request() const { return m_request; }
    QPlainTextEdit* Reply() const { return m_reply; }

private:
    QPlainTextEdit* m_request = nullptr;
    QPlainTextEdit* m_reply = nullptr;
};
