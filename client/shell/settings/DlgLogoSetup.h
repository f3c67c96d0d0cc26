#pragma once

// The logo set-up dialog (template 377): replaces the login window's background picture (a PNG of the
// current skin's size in the skin folder) and the client logo of the top bar (the user's logo file), and
// chooses the logo's side. Only a regular file within the picture limits that decodes as a picture is taken
// (the login picture also only of the current one's size), so a FIFO or a huge file named .png neither blocks
// the dialog nor gets installed; one refused only for its size is told so (80018). The logo is read as any
// picture of the operator's and, when larger than the top bar has use for, kept scaled down to it. The current
// login picture is shown from a preview copy, and chosen files are copied first, into files of the dialog's own
// in the skin folder whose names no other dialog or program on the installation shares (MakeOwnFile); a copy
// that folder does not take is told (80017) and keeps the earlier choice. OK replaces the real files, each
// through a copy in the target's own folder renamed over it, so a failed copy leaves the old file; it is told
// and the dialog stays open.
// The logo edit opens with the current logo's path: the logo goes only when the operator clears it. The preview
// and the copies go when the dialog closes. UI thread.

#include <QString>

#include <memory>

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class CImgBase;
class CPicZoomCtrl;
class QComboBox;
class QLabel;
class QLineEdit;

class CDlgLogoSetup : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 377;
    static constexpr int kIdCurrentView = 1509;
    static constexpr int kIdChosenView = 1510;
    static constexpr int kIdLoginPath = 1000;
    static constexpr int kIdChooseLogin = 1004;
    static constexpr int kIdLogoPath = 1001;
    static constexpr int kIdChooseLogo = 1090;
    static constexpr int kIdPosition = 1513;
    static constexpr int kIdOk = 1014;
    static constexpr int kIdCancel = 1089;
    // Sent to the notify window around every change of the logo file.
    static constexpr UINT kMsgLogoRelease = WM_USER + 0x1008;
    static constexpr UINT kMsgLogoChanged = WM_USER + 0x1007;

    explicit CDlgLogoSetup(QWidget* parent);
    ~CDlgLogoSetup() override;

    void SetNotifyWindow(HWND window) { m_notify = window; }
    HWND NotifyWindow() const { return m_notify; }

    void ChooseLoginPicture();
    void ChooseClientLogo();
    // OK: replaces what was chosen and closes; an unwritable target folder gives a text and changes nothing; a
    // copy that fails all the same is told, leaves what it was to replace and keeps the dialog open (the login
    // picture first: when its copy fails the logo is not touched).
    void Apply();

protected:
    bool OnInitDialog() override;
    void done(int result) override;

private:
    void ShowPicture(CPicZoomCtrl* view, const QString& path);
    // The dialog's own file in the skin folder for slot, made on first use ("<stem>.<random>.png"); empty when
    // the folder takes no file.
    QString OwnCopy(QString& slot, const QString& stem) const;
    void RemoveTemporaryCopies();

    QString m_skinFolder;
    QString m_loginPicture;    // skin folder + "login_bg.png"
    QString m_preview;         // the dialog's own "login_bg2.*.png"
    QString m_currentPicture;  // the preview, or the login picture itself when the preview could not be made
    QString m_tempLogin;       // the dialog's own "temp.*.png"
    QString m_tempLogo;        // the dialog's own "tempLogo.*.png"
    QString m_clientLogo;      // the user logo file
    QString m_chosenLogin;
    QString m_chosenLogo;
    std::unique_ptr<CImgBase> m_current;
    std::unique_ptr<CImgBase> m_chosen;
    HWND m_notify = nullptr;

    CPicZoomCtrl* m_currentView = nullptr;
    CPicZoomCtrl* m_chosenView = nullptr;
    QLineEdit* m_loginPath = nullptr;
    QLineEdit* m_logoPath = nullptr;
    QComboBox* m_position = nullptr;
    QLabel* m_labels[10] = {};
    CCxTextButton* m_chooseLogin = nullptr;
    CCxTextButton* m_chooseLogo = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
};
