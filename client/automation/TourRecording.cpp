// The screenshot tour's entry for the local recordings' management window, after a short recording of a
// demo channel so that it lists a file.

#include "automation/Tour.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <set>
#include <string>

#include "automation/OperatorInput.h"
#include "app/TarnvikApp.h"
#include "controls/CxButton.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/record/VideoRecord.h"

namespace shell {

namespace {

constexpr int kRecordingMs = 3000;

// The first online vehicle by IDNO; 0 when none is online.
int RecordingVehicleId() {
    std::set<std::string> idnos;
    g_VehicleBaseMgr.CollectVehicles(idnos, 0x01, 0x1111);
    for (const std::string& idno : idnos) {
        if (auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno)) return vehicle->GetId();
    }
    return 0;
}

// The window as a desktop shows it: the offscreen platform draws no frames, and this window, unlike the
// program's own popups, has its title only in the frame's caption bar.
QPixmap WithCaptionBar(QWidget* window) {
    const QPixmap client = window->grab();
    const QFontMetrics metrics(window->font());
    const int bar = metrics.height() + 12;
    QPixmap framed(client.width(), client.height() + bar);
    framed.fill(window->palette().color(QPalette::Window).darker(115));
    QPainter painter(&framed);
    painter.setPen(window->palette().color(QPalette::WindowText));
    painter.drawText(QRect(10, 0, client.width() - 20, bar), Qt::AlignLeft | Qt::AlignVCenter, window->windowTitle());
    painter.drawPixmap(0, bar, client);
    return framed;
}

}  // namespace

std::vector<CTour::Entry> RecordingTourEntries(CTarnvikApp* app) {
    std::vector<CTour::Entry> entries;
    // The manager as the operator opens it: the pointer onto the top bar's settings button, then "Local record
    // management" in its drop-down. It runs modally, so its picture is taken while it shows and it is closed.
    entries.push_back({QStringLiteral("recording_manager"),
                       [app]() -> QWidget* {
                           CKestovaDlg* main = app->MainWnd();
                           CDlgTopTag* bar = main != nullptr ? main->GetTopTag() : nullptr;
                           CCxButton* button = bar != nullptr ? bar->Button(CDlgTopTag::kIdMenuSettings) : nullptr;
                           if (button == nullptr || !button->isVisible()) return nullptr;
                           if (const int vehicle = RecordingVehicleId(); vehicle != 0) {
                               g_VideoRecord.StartRecord(vehicle, 0, 1, 0);
                               CTour::Wait(kRecordingMs);
                               g_VideoRecord.StopRecord(vehicle, 0, 1);
                           }
                           QPixmap picture;
                           QTimer grab;
                           QObject::connect(&grab, &QTimer::timeout, [&grab, &picture] {
                               QWidget* manager = QApplication::activeModalWidget();
                               if (manager == nullptr || manager->objectName() != QLatin1String("ArchivraManageRec"))
                                   return;
                               grab.stop();
                               CTour::Wait(300);
                               picture = WithCaptionBar(manager);
                               manager->close();
                           });
                           grab.start(20);
                           // From below the bar straight up: the drop-down opens when the pointer enters the button.
                           const QPoint at = WidgetPoint(button);
                           const bool chosen = ChooseMenuEntry(
                               [at] {
                                   MoveTo(at + QPoint(0, 300));
                                   MoveTo(at);
                               },
                               CDlgTopTag::kCmdManageRecords);
                           if (chosen) CTour::Wait(5000, [&picture] { return !picture.isNull(); });
                           grab.stop();
                           if (picture.isNull()) return nullptr;
                           auto* shown = new QLabel;
                           shown->setObjectName(QStringLiteral("TourPicture"));
                           shown->setPixmap(picture);
                           shown->resize(picture.size());
                           shown->show();
                           return shown;
                       },
                       150,
                       {}});
    return entries;
}

namespace {
const CTour::Registration kRecordingTourEntries(800, &RecordingTourEntries);
}  // namespace

}  // namespace shell
