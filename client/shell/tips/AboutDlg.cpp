/*
 * Lays out a small information box with fixed positions and fills it in when the dialog is
 * initialised. The constructor creates the labels, the button and an empty logo object;
 * OnInitDialog then loads the skin's picture and sets the texts. DrawPopup paints the logo
 * directly, taking its place from the notice label, so moving that label moves the logo too.
 */
#include "tips/AboutDlg.h"

#include <QLabel>
#include <QPainter>

#include "common/ProgramIcon.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "controls/ImgBase.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/PictureFile.h"

#ifndef ORVANE_FILE_VERSION
#error "the build passes the program's file version"
#endif

CAboutDlg::CAboutDlg(QWidget* parent) : CDlgPopupBase(kTemplateId, parent), m_pLogo(CreateImageObject(1)) {
    resize(360, 190);
    m_pLogo->SetLimits(platform::ui::kButtonPicture);
    // Each label is a child of the dialog, which deletes it. Plain text format keeps Qt from
    // reading markup into the strings.
    auto label = [this](int id, const QRect& rect) {
        auto* text = new QLabel(this);
        text->setTextFormat(Qt::PlainText);
        text->setFont(g_globalFont.GetNormalFont());
        text->setGeometry(rect);
        platform::ui::SetDlgCtrlID(text, id);
        return text;
    };
    // The icon at the top left, clear of the logo's square below it.
    m_pIcon = label(kIconResource, QRect(10, 36, 32, 32));
    m_pIcon->setPixmap(ProgramIcon().pixmap(32, 32));
    m_pVersion = label(kIdVersion, QRect(100, 58, 240, 20));
    m_pNotice = label(kIdNotice, QRect(100, 84, 240, 40));
    m_pNotice->setWordWrap(true);
    // This label gets an id and a place but no text, and no pointer to it is kept.
    label(kIdEmpty, QRect(100, 124, 240, 16));
    m_pOk = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pOk, IDOK);
    connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
}

CAboutDlg::~CAboutDlg() = default;

QString CAboutDlg::FileVersion() {
    return QStringLiteral(ORVANE_FILE_VERSION);
}

bool CAboutDlg::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    m_pOk->SetImages();
    m_pOk->SetButtonText(CLanguage::Text(10001));
    m_pLogo->Load(controls::SkinFile(QStringLiteral("about_logo.png")));
    setWindowTitle(CLanguage::Text(39681));
    m_pVersion->setText(FileVersion());
    m_pNotice->setText(CLanguage::Text(39683));
    CenterButtonRow(this, {m_pOk});
    return true;
}

void CAboutDlg::DrawPopup(QPainter* dc) {
    // Without a valid picture the logo's place stays unpainted and the rest of the box works as
    // usual.
    if (!m_pLogo->IsValid()) return;
    // The square left of the notice line: 53 to 3 pixels left of it, 15 above to 35 below its top.
    const int left = m_pNotice->geometry().left();
    const int top = m_pNotice->geometry().top();
    // With the notice at (100, 84) the square runs from (47, 69) to (97, 119), 50 pixels each way.
    // The icon ends at y = 68, just above it.
    m_pLogo->DrawStretch(dc, RECT{left - 53, top - 15, left - 3, top + 35}, 0);
}
