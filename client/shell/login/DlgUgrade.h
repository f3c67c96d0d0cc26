#pragma once

// The upgrade prompt (template 305) shown during login when the platform offers a newer client: the upgrade
// notes as a web page and two buttons, upgrade now (IDOK) or update at the next start (IDCANCEL). The page is
// display-only: scripts are off, only http and https pages load, no new windows open and nothing downloads.

#include <QString>

#include "controls/DlgPopupBase.h"

class CCxLongTextButton;
class CWebBrowser2;
class QFrame;

class CDlgUgrade : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 305;
    static constexpr int kIdFrame = 1376;
    static constexpr int kMaxAddressChars = 259;

    explicit CDlgUgrade(QWidget* parent);
    ~CDlgUgrade() override;

    // The page to show; longer addresses are cut to 259 characters.
    void SetPageAddress(const QString& address);
    QString PageAddress() const { return m_address; }
    // The browser control, null when it could not be made.
    CWebBrowser2* Browser() const { return m_browser; }

protected:
    bool OnInitDialog() override;

private:
    CCxLongTextButton* m_upgrade = nullptr;
    CCxLongTextButton* m_later = nullptr;
    QFrame* m_frame = nullptr;
    CWebBrowser2* m_browser = nullptr;
    QString m_address;
};
