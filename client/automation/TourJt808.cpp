// The screenshot tour's entries for the JT/T 808 plug-in: its window on each of its five pages with the log,
// over platsim's JT/T 808 terminal, and a check message.

#include "automation/Tour.h"

#include "automation/TourConfig.h"
#include "controls/DlgMsgTip.h"

namespace shell {

std::vector<CTour::Entry> Jt808TourEntries(CTarnvikApp*) {
    constexpr int kKey = 106;  // kind 6: kind + 100
    std::vector<CTour::Entry> entries;
    const int pages[5] = {1000, 1003, 1004, 1005, 1006};  // device, call/monitor, vehicle, server, alarm
    for (int page = 0; page < 5; ++page)
        entries.push_back(
            PluginTourEntry(QStringLiteral("jt808_page%1").arg(page), kKey, "Taxi 808", 600, pages[page]));
    // A refused set: the maximum speed above 300.
    entries.push_back({QStringLiteral("jt808_check_message"),
                       []() -> QWidget* {
                           // The plug-in's box (dialog 1008, 264 x 146 units) as the plug-in shows it.
                           auto* tip = new CDlgMsgTip(MsgTipType(0), nullptr, 1008);
                           tip->resize(controls::DluToPixels(QSize(264, 146)));
                           tip->SetMessage(PluginText("106", 16500) + u':' + PluginText("106", 15000), QString());
                           tip->show();
                           return tip;
                       },
                       150, [](QWidget* window) { delete window; }});
    return entries;
}

namespace {
const CTour::Registration kJt808TourEntries(1800, &Jt808TourEntries);
}  // namespace

}  // namespace shell
