#pragma once

// The about box (template 100): the program's icon, the skin's logo, the program's file version (compiled in)
// and a notice line.

#include <memory>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class CImgBase;
class QLabel;

class CAboutDlg : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 100;
    static constexpr int kIdVersion = 1077;
    static constexpr int kIdNotice = 1078;
    static constexpr int kIdEmpty = 1079;
    static constexpr int kIconResource = 128;  // the program icon's static

    explicit CAboutDlg(QWidget* parent);
    ~CAboutDlg() override;

    // The program's file version, as the build stamped it.
    static QString FileVersion();

protected:
    bool OnInitDialog() override;
    void DrawPopup(QPainter* dc) override;

private:
    std::unique_ptr<CImgBase> m_pLogo;
    QLabel* m_pIcon = nullptr;
    QLabel* m_pVersion = nullptr;
    QLabel* m_pNotice = nullptr;
    CCxTextButton* m_pOk = nullptr;
};
