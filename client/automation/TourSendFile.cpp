// The screenshot tour's entries for the Wi-Fi area window and the picture window, both in the middle of a
// run against the demo platform.

#include "automation/Tour.h"

#include <QImage>
#include <QAbstractItemModel>
#include <QTableView>

#include "command/transfer/DlgSendFileToDev.h"
#include "command/transfer/DlgSendWifiAreaConf.h"
#include "command/transfer/TransferWindows.h"
#include "controls/ControlsEnv.h"
#include "frame/KestovaDlg.h"

namespace shell {

namespace {

// A small picture in the tour's own folder.
QString TourPicture() {
    const QString path = CTour::ScratchFolder() + QStringLiteral("/logo.png");
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(0, 96, 160));
    image.save(path);
    return path;
}

}  // namespace

std::vector<CTour::Entry> SendFileTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("wifi_areas"),
                       []() -> QWidget* {
                           CTour::AnswerTips();
                           auto* window = new CDlgSendWifiAreaConf(CKestovaDlg::GetMainDlg());
                           window->Create();
                           window->show();
                           CWifiAreaRun& run = window->Run();
                           // Ticked as the operator ticks them: two areas and every other vehicle.
                           const auto tick = [](QAbstractItemModel* rows, int row) {
                               rows->setData(rows->index(row, 0), Qt::Checked, Qt::CheckStateRole);
                           };
                           QAbstractItemModel* areas = window->AreaList()->model();
                           QAbstractItemModel* vehicles = window->VehicleList()->model();
                           for (int i = 0; i < areas->rowCount() && i < 2; ++i) tick(areas, i);
                           for (int i = 0; i < vehicles->rowCount(); i += 2) tick(vehicles, i);
                           window->OnSave();
                           // The picture shows the deliveries under way, before the run's end is counted.
                           CTour::Wait(8000, [&run] { return run.GetStep() != CWifiAreaRun::kStepUpload; });
                           return window;
                       },
                       200,
                       [](QWidget* window) {
                           // Its timers must not act after the entry: stopped and deleted at once.
                           auto* dialog = static_cast<CDlgSendWifiAreaConf*>(window);
                           dialog->Run().Cancel();
                           delete dialog;
                           controls::SetMsgTipHook({});
                       }});
    entries.push_back({QStringLiteral("send_picture"),
                       []() -> QWidget* {
                           CTour::AnswerTips();
                           transfer::ShowSendFileToDev();
                           CDlgSendFileToDev& window = transfer::SendFileToDevWindow();
                           CSendFileRun& run = window.Run();
                           run.AddTargets(1, 0);
                           run.ChooseFile(TourPicture());
                           run.PressStart(CSendFileRun::kFileKindPicture);
                           // Stopped after a few deliveries: some rows delivered, one stopped, the rest waiting.
                           CTour::Wait(8000, [&run] {
                               int delivered = 0;
                               for (const auto& row : run.Rows()) delivered += row.done == CSendFileRun::kSuccess;
                               return delivered >= 2 || (!run.IsUploading() && !run.IsDelivering());
                           });
                           if (run.IsDelivering()) run.PressStart(CSendFileRun::kFileKindPicture);
                           return &window;
                       },
                       200,
                       [](QWidget* window) {
                           transfer::SendFileToDevWindow().Run().Cancel();
                           window->hide();
                           controls::SetMsgTipHook({});
                       }});
    return entries;
}

namespace {
const CTour::Registration kSendFileTourEntries(2500, &SendFileTourEntries);
}  // namespace

}  // namespace shell
