// The screenshot tour's entries for texts to devices: the speech window with its results, the preset list
// and its editor, the port-data window, the dispatch window with results and the SMS window.

#include "automation/Tour.h"

#include <QPlainTextEdit>

#include "command/messaging/DlgCmdSend.h"
#include "command/messaging/DlgSendCMD.h"
#include "command/messaging/DlgSendSMS.h"
#include "command/messaging/DlgSetTTXText.h"
#include "command/messaging/DlgTTSText.h"
#include "command/messaging/MessagingWindows.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace shell {

namespace {

// Two preset sentences, so the list and the menu have something to show.
void SeedPresets() {
    // Only slot 0 is examined: if it holds a text, both slots are left as they are. This also
    // makes repeated calls harmless, so each entry that needs presets can seed them itself.
    if (!g_ConfigLumivoINI.GetTtsText(0).isEmpty()) return;
    g_ConfigLumivoINI.SetTtsText(0, CLanguage::Text(91300));
    // Slot 1 is left alone, so the two sentences are not in neighbouring slots.
    g_ConfigLumivoINI.SetTtsText(2, CLanguage::Text(91301));
}

// An unknown idno gives 0, and the callers below pass that on without testing it. Renaming a demo
// vehicle therefore means changing the names in these entries too.
int VehicleId(const char* idno) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno);
    return vehicle ? vehicle->GetId() : 0;
}

void Hide(QWidget* window) {
    // For the windows reached through the messaging functions, which hand out references. They are
    // hidden and not deleted, because later entries use them again, the speech window also as a
    // parent.
    window->hide();
    // An empty hook ends the automatic answering of tips, so it does not carry over into the
    // entries that follow.
    controls::SetMsgTipHook({});
}

void Delete(QWidget* window) {
    // For the dialogs an entry creates with new. Deleting one at once also takes it out of its
    // parent, the speech window, which lives on.
    delete window;
}

}  // namespace

std::vector<CTour::Entry> MessagingTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back({QStringLiteral("speech_window"),
                       []() -> QWidget* {
                           // Set up before anything is sent, so that a tip raised on the way is
                           // answered and does not hold up the tour.
                           CTour::AnswerTips();
                           SeedPresets();
                           CDlgCmdSend& window = messaging::SpeechWindow();
                           window.show();
                           for (const char* idno : {"Bus 102", "Bus 104", "Truck 01", "Truck 03"})
                               window.AddTargets(3, VehicleId(idno), 2);
                           window.Input()->setPlainText(CLanguage::Text(91300));
                           // The wait below ends when the record has more than two blocks or the
                           // limit is reached. An empty text document already counts as one block,
                           // so at least three are needed.
                           window.OnSend();
                           // Bus 104 refuses texts: its line shows in the record.
                           CTour::Wait(6000, [&window] { return window.Record()->blockCount() > 2; });
                           // Typed after the send and not sent itself: the picture shows results
                           // in the record and a fresh sentence in the input.
                           window.Input()->setPlainText(CLanguage::Text(91301));
                           return &window;
                       },
                       200, &Hide});
    entries.push_back({QStringLiteral("speech_presets"),
                       []() -> QWidget* {
                           // Seeds again, so the list has content even if the speech entry did not
                           // run before.
                           SeedPresets();
                           auto* list = new CDlgSetTTXText(&messaging::SpeechWindow());
                           list->Create();
                           list->show();
                           return list;
                       },
                       150, &Delete});
    entries.push_back({QStringLiteral("speech_preset_editor"),
                       []() -> QWidget* {
                           auto* editor = new CDlgTTSText(&messaging::SpeechWindow());
                           // The sentence is given directly, so this entry does not depend on the
                           // stored presets.
                           editor->SetSentence(CLanguage::Text(91301));
                           editor->Create();
                           editor->show();
                           return editor;
                       },
                       150, &Delete});
    entries.push_back({QStringLiteral("port_data_window"),
                       []() -> QWidget* {
                           CTour::AnswerTips();
                           CDlgCmdSend& window = messaging::PortDataWindow();
                           window.show();
                           window.AddTargets(3, VehicleId("Truck 01"), 0);
                           window.Input()->setPlainText(QStringLiteral("AT+GPS?"));
                           window.OnSend();
                           // An enabled Send button is taken as the sign that the exchange is
                           // over. When the limit passes first, the picture is taken anyway.
                           CTour::Wait(6000, [&window] { return window.SendButton()->isEnabled(); });
                           window.Input()->setPlainText(QStringLiteral("AT+VER?"));
                           return &window;
                       },
                       200, &Hide});
    entries.push_back({QStringLiteral("dispatch_window"),
                       []() -> QWidget* {
                           CTour::AnswerTips();
                           CDlgSendCMD& window = messaging::DispatchWindow();
                           // Whole numbers in millionths of a degree: 113930000 is 113.93 and
                           // 22540000 is 22.54.
                           const int32_t longitude = 113930000;
                           const int32_t latitude = 22540000;
                           window.SetPosition(&longitude, &latitude);
                           // Unlike the other windows, this one takes its targets as one list,
                           // each an id with the name to go with it.
                           std::vector<CDispatchRun::Target> targets;
                           for (const char* idno : {"Bus 102", "Bus 104", "Truck 01"})
                               targets.push_back({VehicleId(idno), QString::fromUtf8(idno)});
                           window.SetTargets(targets);
                           window.show();
                           window.Input()->setPlainText(CLanguage::Text(91302));
                           window.OnSend();
                           // Ends as soon as no target is pending, so the results of all three can
                           // be in the picture, unless the limit comes first.
                           CTour::Wait(6000, [&window] { return window.Run().PendingCount() == 0; });
                           return &window;
                       },
                       200, &Hide});
    entries.push_back({QStringLiteral("sms_window"),
                       []() -> QWidget* {
                           CTour::AnswerTips();
                           CDlgSendSMS& window = messaging::SmsWindow();
                           window.show();
                           for (const char* idno : {"Bus 101", "Truck 01", "Courier 23"})
                               window.AddTargets(3, VehicleId(idno));
                           window.Input()->setPlainText(CLanguage::Text(91303));
                           // No wait follows, so the picture shows the window as it stands soon
                           // after sending, with the text as OnSend left it.
                           window.OnSend();
                           return &window;
                       },
                       200, &Hide});
    return entries;
}

namespace {
// The builder ignores its application argument, since the messaging functions supply the windows.
// It still takes one, to match the signature that the other registered builders have.
const CTour::Registration kMessagingTourEntries(2300, &MessagingTourEntries);
}  // namespace

}  // namespace shell
