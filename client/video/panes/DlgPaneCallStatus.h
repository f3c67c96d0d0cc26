#pragma once

// The call-status tab of the camera pane (dialog 374, Client bit 11): its caption over the camera pane's skin
// and, below it, the state of the call service's talk-back: not set up, idle, calling a device, or the last
// call's outcome.

#include <memory>

#include "controls/SkinPngDlg.h"

class CCallServiceTalkback;
class CImgBase;
class QLabel;

class CDlgPaneCallStatus : public CSkinPngDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 374;
    static constexpr int kIdText = 1479;
    static constexpr int kIdState = 1480;
    // The caption of the pane and of its tab in the camera pane.
    static constexpr unsigned kCaptionText = 10622;

    explicit CDlgPaneCallStatus(QWidget* parent);
    ~CDlgPaneCallStatus() override;

    QLabel* Text() const { return m_pText; }
    QLabel* State() const { return m_pState; }
    // The state line from the call service's state (busy, the last device and outcome text, 0: none yet).
    static QString StateText(bool bConfigured, bool bBusy, const QString& device, UINT nLastTextId);
    void RefreshState();
    // The call service it follows (the program's instance by default).
    void SetCallService(CCallServiceTalkback* pService);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_pText = nullptr;
    QLabel* m_pState = nullptr;
    CCallServiceTalkback* m_pService = nullptr;
    QMetaObject::Connection m_watch;
    std::unique_ptr<CImgBase> m_pSkin;
};
