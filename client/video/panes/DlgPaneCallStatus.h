#pragma once

// The call-status tab of the camera pane (dialog 374, Client bit 11): one static text over the camera pane's
// skin. It shows no data yet; the call service's states come with the voice functions.

#include <memory>

#include "controls/SkinPngDlg.h"

class CImgBase;
class QLabel;

class CDlgPaneCallStatus : public CSkinPngDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 374;
    static constexpr int kIdText = 1479;

    explicit CDlgPaneCallStatus(QWidget* parent);
    ~CDlgPaneCallStatus() override;

    QLabel* Text() const { return m_pText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_pText = nullptr;
    std::unique_ptr<CImgBase> m_pSkin;
};
