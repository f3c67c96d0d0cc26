#include "settings/DlgLogoSetup.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <array>

#include "common/FileChooser.h"
#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/ImgBase.h"
#include "controls/PicZoomCtrl.h"
#include "foundation/ConfigSystemName.h"
#include "foundation/Language.h"
#include "foundation/MgrLogo.h"
#include "foundation/PathManager.h"
#include "frame/DlgTopTag.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/PictureFile.h"

namespace {

constexpr QSize kLogoSetupSize(560, 560);
constexpr int kTextUnwritable = 90106;
constexpr int kTextNotPicture = 80014;
constexpr int kTextNotWritten = 80017;
constexpr int kTextTooLarge = 80018;

struct LabelSpec {
    int id;
    int textId;
    QRect rect;
};

// Group titles, labels and notes in the template's order.
constexpr std::array<LabelSpec, 10> kLabels = {{
    {1508, 80000, {20, 40, 520, 20}},
    {1037, 80001, {20, 262, 100, 24}},
    {1515, 80010, {20, 292, 520, 18}},
    {1516, 80011, {20, 310, 520, 18}},
    {1517, 80012, {20, 328, 520, 18}},
    {1514, 80003, {20, 362, 520, 20}},
    {1511, 80004, {20, 390, 100, 24}},
    {1512, 80005, {20, 422, 100, 24}},
    {1518, 80010, {20, 454, 520, 18}},
    {1527, 80016, {20, 472, 520, 18}},
}};

bool FolderWritable(const QString& file) {
    const QFileInfo folder(QFileInfo(file).absolutePath());
    return folder.isDir() && folder.isWritable();
}

// The picture could not be written into target's folder.
void TellNotWritten(const QString& target) {
    ShowMsgTip(FillPlaces(CLanguage::Text(kTextNotWritten), {QFileInfo(target).absolutePath()}), MsgTipOk);
}

// A chosen picture that was not copied: refused as no picture, too large, or its copy not written.
void TellNotCopied(PictureCopy result, const QString& target) {
    if (result == PictureCopy::kRefused) {
        ShowMsgTipById(kTextNotPicture, MsgTipOk);
    } else if (result == PictureCopy::kTooLarge) {
        ShowMsgTipById(kTextTooLarge, MsgTipOk);
    } else {
        TellNotWritten(target);
    }
}

}  // namespace

CDlgLogoSetup::CDlgLogoSetup(QWidget* parent)
    : CDlgPopupBase(kTemplateId, parent), m_current(CreateImageObject(1)), m_chosen(CreateImageObject(1)) {
    setObjectName(QStringLiteral("IDD_DLG_LOGO_SETUP"));
    resize(kLogoSetupSize);
    // The operator's picture is read as any of theirs, so that one too large is told by its size.
    m_chosen->SetLimits(platform::ui::kDevicePicture);
    for (size_t n = 0; n < kLabels.size(); ++n) {
        m_labels[n] = new QLabel(this);
        m_labels[n]->setGeometry(kLabels[n].rect);
        platform::ui::SetDlgCtrlID(m_labels[n], kLabels[n].id);
    }
    QFont bold = m_labels[0]->font();
    bold.setBold(true);
    m_labels[0]->setFont(bold);
    m_labels[5]->setFont(bold);
    m_currentView = new CPicZoomCtrl(this);
    m_currentView->setGeometry(20, 64, 254, 190);
    platform::ui::SetDlgCtrlID(m_currentView, kIdCurrentView);
    m_chosenView = new CPicZoomCtrl(this);
    m_chosenView->setGeometry(286, 64, 254, 190);
    platform::ui::SetDlgCtrlID(m_chosenView, kIdChosenView);
    const auto edit = [this](int id, int y) {
        auto* e = new QLineEdit(this);
        e->setGeometry(124, y, 330, 24);
        platform::ui::SetDlgCtrlID(e, id);
        return e;
    };
    m_loginPath = edit(kIdLoginPath, 262);
    m_logoPath = edit(kIdLogoPath, 390);
    m_position = new QComboBox(this);
    m_position->setGeometry(124, 422, 140, 24);
    platform::ui::SetDlgCtrlID(m_position, kIdPosition);
    const auto button = [this](int id) {
        auto* b = new CCxTextButton(this);
        platform::ui::SetDlgCtrlID(b, id);
        return b;
    };
    m_chooseLogin = button(kIdChooseLogin);
    m_chooseLogo = button(kIdChooseLogo);
    m_ok = button(kIdOk);
    m_cancel = button(kIdCancel);
    connect(m_chooseLogin, &QAbstractButton::clicked, this, [this] { ChooseLoginPicture(); });
    connect(m_chooseLogo, &QAbstractButton::clicked, this, [this] { ChooseClientLogo(); });
    connect(m_ok, &QAbstractButton::clicked, this, [this] { Apply(); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
}

CDlgLogoSetup::~CDlgLogoSetup() {
    RemoveTemporaryCopies();
}

bool CDlgLogoSetup::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(80009));
    m_skinFolder = GetSkinFolder();
    m_loginPicture = m_skinFolder + QStringLiteral("login_bg.png");
    m_clientLogo = g_MgrLogo.GetUserLogoPath();

    m_position->addItem(CLanguage::Text(80008), 0);
    m_position->addItem(CLanguage::Text(80007), 1);
    m_position->setCurrentIndex(g_ConfigSystemName.GetLogoPosition() == 1 ? 1 : 0);
    for (size_t n = 0; n < kLabels.size(); ++n) m_labels[n]->setText(CLanguage::Text(kLabels[n].textId));
    for (CCxTextButton* b : {m_chooseLogin, m_chooseLogo, m_ok, m_cancel}) b->SetImages();
    m_chooseLogin->SetButtonText(CLanguage::Text(80002));
    m_chooseLogo->SetButtonText(CLanguage::Text(80002));
    m_ok->SetButtonText(CLanguage::Text(10001));
    m_cancel->SetButtonText(CLanguage::Text(10003));
    m_chooseLogin->move(462, 262);
    m_chooseLogo->move(462, 390);
    // Centred above the bottom bar.
    AlignButtonRow(this, 2, 1, 22, 12, 0, {m_ok, m_cancel});

    // The logo stays unless the operator clears its path.
    if (QFile::exists(m_clientLogo)) m_logoPath->setText(m_clientLogo);
    // A skin folder that cannot be written holds no preview: the login picture itself is the current one then.
    const QString preview = OwnCopy(m_preview, QStringLiteral("login_bg2"));
    const bool previewed =
        !preview.isEmpty() &&
        CopyPictureFile(m_loginPicture, preview, platform::ui::kBackgroundPicture) == PictureCopy::kCopied;
    m_currentPicture = previewed ? preview : m_loginPicture;
    ShowPicture(m_currentView, m_currentPicture);
    return true;
}

QString CDlgLogoSetup::OwnCopy(QString& slot, const QString& stem) const {
    if (slot.isEmpty()) slot = MakeOwnFile(m_skinFolder, stem + u'.', QStringLiteral(".png"));
    return slot;
}

void CDlgLogoSetup::ShowPicture(CPicZoomCtrl* view, const QString& path) {
    view->setFocus();
    view->LoadPicture(path);
    view->update();
}

void CDlgLogoSetup::ChooseLoginPicture() {
    const QString path = shell::ChooseOpenFile(this, QString(), QString(), QStringLiteral("file (*.png)|*.png|"));
    if (path.isEmpty()) return;
    m_current->Load(m_currentPicture);
    m_chosen->Load(path);
    if (m_current->IsValid() && m_chosen->IsValid() && m_current->GetWidth() == m_chosen->GetWidth() &&
        m_current->GetHeight() == m_chosen->GetHeight()) {
        // Only an accepted picture that was copied replaces the copy that OK installs: a refused one, or one
        // the skin folder did not take, keeps the earlier choice.
        const QString copy = OwnCopy(m_tempLogin, QStringLiteral("temp"));
        const PictureCopy copied =
            copy.isEmpty() ? PictureCopy::kNotWritten : CopyPictureFile(path, copy, platform::ui::kBackgroundPicture);
        if (copied != PictureCopy::kCopied) {
            TellNotCopied(copied, m_loginPicture);
            return;
        }
        m_chosenLogin = path;
        m_loginPath->setText(path);
        ShowPicture(m_chosenView, path);
        return;
    }
    // A chosen picture refused only for its size is told so, not as one that is no picture.
    const int told = m_current->IsValid() && m_chosen->IsValid()     ? 80013
                     : m_current->IsValid() && m_chosen->IsRefused() ? kTextTooLarge
                                                                     : kTextNotPicture;
    ShowMsgTipById(told, MsgTipOk);
}

void CDlgLogoSetup::ChooseClientLogo() {
    const QString path = shell::ChooseOpenFile(this, QString(), QString(), QStringLiteral("file (*.png;)|*.png|"));
    if (path.isEmpty()) return;
    // Like a refused login picture, a refused or unwritten logo keeps the earlier choice. The logo is the
    // operator's picture, as large as a camera takes it (a photo, a screenshot); the top bar draws it small, so a
    // larger one is scaled to what the bar has use for once, here, and kept as a picture of that size.
    const QString copy = OwnCopy(m_tempLogo, QStringLiteral("tempLogo"));
    const PictureCopy copied =
        copy.isEmpty() ? PictureCopy::kNotWritten : CopyChosenPicture(path, copy, CDlgTopTag::kLogoPicture);
    if (copied != PictureCopy::kCopied) {
        TellNotCopied(copied, m_loginPicture);  // a copy of the skin folder's, as the login picture is
        return;
    }
    m_chosenLogo = path;
    m_logoPath->setText(path);
}

void CDlgLogoSetup::Apply() {
    const bool replaceLogin = !m_loginPath->text().isEmpty() && !m_chosenLogin.isEmpty();
    const bool removeLogo = m_logoPath->text().isEmpty();
    const bool replaceLogo = !removeLogo && !m_chosenLogo.isEmpty();
    const int position = m_position->currentData().toInt();
    const bool movedLogo = !removeLogo && !replaceLogo && position != g_ConfigSystemName.GetLogoPosition();
    const bool touchLogo = removeLogo || replaceLogo;
    // Nothing is changed unless every target can be written.
    QString blocked;
    if (replaceLogin && !FolderWritable(m_loginPicture)) blocked = m_loginPicture;
    if (touchLogo && !FolderWritable(m_clientLogo)) blocked = m_clientLogo;
    if (!blocked.isEmpty()) {
        ShowMsgTip(FillPlaces(CLanguage::Text(kTextUnwritable), {QFileInfo(blocked).absolutePath()}), MsgTipOk);
        return;
    }
    // A copy that fails is told and keeps the dialog open: OK does not close as if it had installed it.
    if (replaceLogin &&
        CopyPictureFile(m_tempLogin, m_loginPicture, platform::ui::kBackgroundPicture) != PictureCopy::kCopied) {
        TellNotWritten(m_loginPicture);
        return;
    }
    if (touchLogo || movedLogo) {
        if (m_notify) SendMessage(m_notify, kMsgLogoRelease, 0, 0);
        bool written = true;
        if (removeLogo) {
            QFile::remove(m_clientLogo);
        } else if (replaceLogo) {
            written =
                CopyPictureFile(m_tempLogo, m_clientLogo, platform::ui::kBackgroundPicture) == PictureCopy::kCopied;
        }
        if (written && !removeLogo) {
            g_ConfigSystemName.SetLogoPosition(position);
            g_MgrLogo.SetSkinLogoPosition(position);
        }
        if (m_notify) SendMessage(m_notify, kMsgLogoChanged, 0, 0);
        if (!written) {
            TellNotWritten(m_clientLogo);
            return;
        }
    }
    done(IDOK);
}

void CDlgLogoSetup::done(int result) {
    RemoveTemporaryCopies();
    CDlgPopupBase::done(result);
}

void CDlgLogoSetup::RemoveTemporaryCopies() {
    for (QString* file : {&m_preview, &m_tempLogin, &m_tempLogo}) {
        if (!file->isEmpty()) QFile::remove(*file);
        file->clear();
    }
}
