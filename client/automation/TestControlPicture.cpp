// The test control's "picture" command on the active preview grid:
//   picture cells   "ok" and, for each cell in picture mode, " <index>,vehicle=<id>,shown=<channel>,image=<0|1>,
//                   title=<title>" (blanks of the title as "_"); image 1 when the shown channel has a picture

#include "automation/TestControl.h"

#include "frame/KestovaDlg.h"
#include "video/panes/DlgPanePreview.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/grid/PVTitleWnd.h"
#include "video/picture/PicturePlay.h"

namespace shell {

QString RunPictureCommand(const QStringList& words) {
    if (words.value(1) != QLatin1String("cells")) return QStringLiteral("error usage: picture cells");
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPanePreview* preview = main != nullptr ? main->GetPanePreview() : nullptr;
    CDlgPaneView* grid = preview != nullptr ? preview->GetActiveView() : nullptr;
    if (grid == nullptr) return QStringLiteral("error no preview");
    QString answer = QStringLiteral("ok");
    for (int i = 0; i < grid->GetCellCount(); ++i) {
        CPVFrameWnd* cell = grid->GetCell(i);
        if (cell->GetMode() != kCellPicture) continue;
        const CPicturePlay* play = cell->GetPicturePlay();
        const int shown = play->GetShownChannel();
        answer += QStringLiteral(" %1,vehicle=%2,shown=%3,image=%4,title=%5")
                      .arg(i)
                      .arg(play->GetVehicleId())
                      .arg(shown)
                      .arg(play->HasPicture(shown) ? 1 : 0)
                      .arg(cell->GetTitleWnd()->GetCentreText().replace(u' ', u'_'));
    }
    return answer;
}

namespace {
const CTestControl::Verb kPictureVerb("picture", &RunPictureCommand);
}  // namespace

}  // namespace shell
