// The screenshot tour's entries for the small settings dialogs: hot keys, logo set-up with a chosen
// picture, change password, and the other-settings pane with the captions of the default build and of the
// bit-12 build.

#include "automation/Tour.h"

#include <QImage>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include "app/TarnvikApp.h"
#include "common/FileChooser.h"
#include "foundation/PathManager.h"
#include "foundation/VersionsMgr.h"
#include "frame/KestovaDlg.h"
#include "panes/DlgOtherSet.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/PictureFile.h"
#include "settings/DlgHotkeySet.h"
#include "settings/DlgLogoSetup.h"
#include "settings/DlgModifyUsrPsw.h"

namespace shell {

namespace {

// A login picture of the current one's size: an evening sky over a road, for the logo dialog to accept.
QString PaintLoginPicture(const QString& folder) {
    // Only the size of the current picture is used. If it cannot be read the size is empty, and
    // the empty path returned tells the caller to skip the choice.
    const QSize size = platform::ui::ReadPictureFile(GetSkinFolder() + QStringLiteral("login_bg.png"),
                                                     platform::ui::kBackgroundPicture)
                           .size();
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(38, 70, 130));
    // The sky's last colour stop, 0.7, is the height at which the road begins.
    sky.setColorAt(0.7, QColor(236, 150, 90));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 66));
    const int h = size.height();
    const int w = size.width();
    // All shapes scale with the picture. At 1000 by 600 the road's far edge runs from x 400 to 600
    // at y 420 and widens to the full width at the bottom; the sun is centred at 750, 200 with
    // radius 60.
    p.drawPolygon(QPolygon({QPoint(w * 2 / 5, h * 7 / 10), QPoint(w * 3 / 5, h * 7 / 10), QPoint(w, h), QPoint(0, h)}));
    p.setBrush(QColor(250, 220, 120));
    p.drawEllipse(QPoint(w * 3 / 4, h / 3), h / 10, h / 10);
    const QString path = folder + QStringLiteral("/tour_login.png");
    // A failed save also gives an empty path, so the caller has one case to test.
    return image.save(path, "PNG") ? path : QString();
}

// Hiding is what takes the window off the screen: inside the tour's nested event loops the
// deferred delete may not run until the tour ends.
void DeleteLater(QWidget* window) {
    window->hide();
    window->deleteLater();
}

}  // namespace

// Only the list is built here; each window is created when its entry's function runs. The entries
// that create a window clean up with DeleteLater, while the borrowed main-window pane is just
// hidden.
std::vector<CTour::Entry> DialogTourEntries(CTarnvikApp* app) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("hotkey_set"),
                       []() -> QWidget* {
                           auto* dialog = new CDlgHotkeySet(nullptr);
                           dialog->show();
                           return dialog;
                       },
                       150, &DeleteLater});
    entries.push_back({QStringLiteral("logo_setup"),
                       []() -> QWidget* {
                           auto* dialog = new CDlgLogoSetup(nullptr);
                           dialog->show();
                           // A folder of this run's own: both language runs of the tour paint the picture at once.
                           const QTemporaryDir folder;
                           // The folder and its picture are removed when this function returns, so
                           // the dialog must have finished with the file by the end of
                           // ChooseLoginPicture.
                           const QString picture = folder.isValid() ? PaintLoginPicture(folder.path()) : QString();
                           if (!picture.isEmpty()) {
                               // While chooser is in scope it answers the file request with the
                               // painted picture, so no file dialog has to be operated.
                               // ChooseLoginPicture must therefore be called inside this block.
                               ScopedFileChooser chooser([picture](const FileChoiceRequest&) { return picture; });
                               dialog->ChooseLoginPicture();
                           }
                           return dialog;
                       },
                       300, &DeleteLater});
    entries.push_back({QStringLiteral("change_password"),
                       []() -> QWidget* {
                           auto* dialog = new CDlgModifyUsrPsw(nullptr);
                           dialog->show();
                           if (auto* old =
                                   qobject_cast<QLineEdit*>(platform::ui::GetDlgItem(dialog, CDlgModifyUsrPsw::kIdOld)))
                               old->setText(QStringLiteral("password"));
                           return dialog;
                       },
                       150, &DeleteLater});
    entries.push_back({QStringLiteral("other_settings"),
                       [app]() -> QWidget* {
                           CKestovaDlg* main = app->MainWnd();
                           // This pane belongs to the main window. The entry borrows it, so its
                           // clean-up must not delete it.
                           CDlgOtherSet* pane = main ? main->GetOtherSet() : nullptr;
                           if (!pane) return nullptr;
                           pane->show();
                           pane->raise();
                           return pane;
                       },
                       150, [](QWidget* pane) { pane->hide(); }});
    entries.push_back(
        {QStringLiteral("other_settings_bit12"),
         []() -> QWidget* {
             // Bit 12 (4096) is added to the main bits in force, so 3 would become 4099, and the
             // sub bits are passed on unchanged. The pane has to be built and ApplyPrivileges
             // called while this object exists, that is, before the function returns.
             ScopedClientBits bits({g_VersionsMgr.GetBits().nMain | (1u << 12), g_VersionsMgr.GetBits().nSub});
             // A separate pane, so the main window's own keeps the captions of the default build.
             auto* pane = new CDlgOtherSet(nullptr);
             pane->ApplyPrivileges();
             pane->show();
             return pane;
         },
         150, &DeleteLater});
    return entries;
}

namespace {
const CTour::Registration kDialogTourEntries(200, &DialogTourEntries);
}  // namespace

}  // namespace shell
