#pragma once

// The login server settings (template 368), opened from the login window's settings button: the directory
// server's port and the web-GIS address of the client settings, and a server address handed back to the
// login window. Nothing is written on cancel or with an invalid port. UI thread.

#include <QString>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class CMRUComboBox;
class QLabel;
class QLineEdit;

class CDlgLoginSet : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 368;
    static constexpr int kIdServer = 1578;
    static constexpr int kIdPort = 1001;
    static constexpr int kIdWebGis = 1000;
    static constexpr int kIdServerLabel = 1464;
    static constexpr int kIdPortLabel = 1462;
    static constexpr int kIdWebGisLabel = 1463;

    explicit CDlgLoginSet(QWidget* parent);
    ~CDlgLoginSet() override;

    void SetServer(const QString& server) { m_strServer = server; }
    QString GetServer() const { return m_strServer; }

    // Port text to a port: the integer value of the text (not a number: 0); 0 when outside 1..65535.
    static int ParsePort(const QString& text);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void UpdateData(bool bSave);

    QLabel* m_serverLabel = nullptr;
    QLabel* m_portLabel = nullptr;
    QLabel* m_webGisLabel = nullptr;
    CMRUComboBox* m_server = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_webGis = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;

    QString m_strServer;
    QString m_strPort;
    QString m_strWebGis;
};
