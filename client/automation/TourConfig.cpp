/*
 * Builds the tour entries that open a configuration plug-in inside a plain frame and press one of
 * its navigation buttons. Each entry hands the plug-in TourParam as its request function;
 * TourParam sends the request to the demo device, waits, and copies back the answer that OnResult
 * stored in a shared Exchange. The same Exchange serves all entries of one plug-in key, so its
 * device id is set again whenever an entry runs. Boxes that open meanwhile are answered by a
 * timer, because nobody is there to click them.
 */
#include "automation/TourConfig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <mutex>

#include "controls/DlgMsgTip.h"
#include "foundation/LangMgr.h"
#include "foundation/Language.h"
#include "linkara/linkara.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"
#include "services/PluginDeviceConfigMgr.h"

namespace shell {

namespace {

// One parameter exchange with a demo device through the transparent-configuration command, waited for in a
// nested loop as the parameter window waits for it.
struct Exchange {
    std::string devIdno;
    std::mutex lock;  // guards answer
    std::vector<char> answer;
    std::atomic<bool> done{false};
    std::atomic<bool> answered{false};
};

// The block belongs to the message, so it is copied before the message is released, and the
// release happens for failed results too. A failure leaves answered false but still sets done,
// which ends the wait early.
void OnResult(CmdResultMsg* msg, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    if (msg->nResult == 0 && msg->nWord[0] != 0) {
        std::lock_guard<std::mutex> guard(exchange->lock);
        const char* block = reinterpret_cast<const char*>(msg->nWord[0]);
        exchange->answer.assign(block, block + sizeof(ParamBuf));
        // Set before done: the waiter looks at answered as soon as it sees done.
        exchange->answered = true;
    }
    exchange->done = true;
    LINKARA_MCReleaseMsg(msg);
}

// Returns 1 with reply filled, or 0 when the command could not be sent, the device reported a
// failure or the wait ran out. Both flags are cleared first, since the Exchange still holds those
// of the previous request.
int TourParam(int type, ParamBuf* request, ParamBuf* reply, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    exchange->done = false;
    exchange->answered = false;
    if (LINKARA_MCTransparentConfig(exchange->devIdno.c_str(), type, request, exchange, &OnResult, nullptr) != 0)
        return 0;
    CTour::Wait(8000, [exchange] { return exchange->done.load(); });
    if (!exchange->answered) return 0;
    std::lock_guard<std::mutex> guard(exchange->lock);
    int32_t length = 0;
    std::memcpy(&length, exchange->answer.data(), sizeof length);
    // The length comes from the device, so it is forced into the buffer's range: -1 becomes 0, and
    // anything above the size of szParam becomes that size. The copies rely on szParam following
    // the four-byte length directly.
    reply->nLength = std::clamp<int32_t>(length, 0, sizeof reply->szParam);
    std::memcpy(reply->szParam, exchange->answer.data() + sizeof length, sizeof reply->szParam);
    return 1;
}

// An unknown vehicle, or one without a main device, gives an empty id.
std::string DeviceOf(const char* vehicleIdno) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(vehicleIdno);
    const auto device = vehicle ? vehicle->GetMainDevice() : nullptr;
    return device ? device->GetIdno() : std::string();
}

// While fn runs, any modal box that opens (a page of the type-14 plug-in telling it cannot load) is answered.
void AnsweringTips(const std::function<void()>& fn) {
    // The timer fires only while an event loop runs, which a modal box provides. It repeats every
    // 100 ms, so several boxes in a row are each closed, and it stops when this function returns.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->done(IDOK);
    });
    answer.start(100);
    fn();
}

}  // namespace

CTour::Entry PluginTourEntry(const QString& name, int key, const char* vehicleIdno, int height, int pageButton,
                             const std::function<void(QWidget* root)>& act) {
    // Never freed: a late answer to an exchange the tour stopped waiting for still finds it. One per plug-in.
    static Exchange exchanges[3];
    // Key 16 takes slot 0, key 14 slot 1 and any other key slot 2, so two further plug-ins would
    // share a slot.
    Exchange* exchange = &exchanges[key == 16 ? 0 : (key == 14 ? 1 : 2)];
    return {name,
            [=]() -> QWidget* {
                exchange->devIdno = DeviceOf(vehicleIdno);
                CPluginDeviceConfigEntity* entity = CPluginDeviceConfigMgr::Instance()->GetEntity(key);
                if (!entity->IsBound()) return nullptr;
                auto* frame = new QWidget(nullptr);
                frame->setWindowTitle(QString::fromLatin1(vehicleIdno));
                frame->resize(entity->GetDisplayWidth(), height);
                // Set before the page is displayed, so that requests made while it opens already
                // reach TourParam.
                entity->SetConfigFunction(&TourParam, nullptr, exchange);
                AnsweringTips([&] {
                    entity->DisplayConfig(platform::ui::HwndOf(frame), QString());
                    frame->show();
                    // If the button is not found, the frame stays on the page the plug-in opened
                    // with.
                    if (auto* button = qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(frame, pageButton)))
                        button->click();
                    if (act) act(frame);
                });
                return frame;
            },
            300, &CTour::CloseAndDelete};
}

// The file is loaded into a table of its own on each call, leaving the program's texts untouched.
QString PluginText(const char* key, uint32_t id) {
    CLanguage texts;
    texts.SetLangFile(g_LangMgr.GetPluginLangPath(QString::fromLatin1(key)));
    return texts.GetString(id);
}

std::vector<CTour::Entry> ConfigTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    // Button ids in picture order: config16_page2 presses 1008.
    const int pages16[8] = {1052, 1006, 1008, 1012, 1054, 1051, 1053, 1055};
    for (int page = 0; page < 8; ++page)
        entries.push_back(
            PluginTourEntry(QStringLiteral("config16_page%1").arg(page), 16, "Van 31", 500, pages16[page]));
    // A refused SET: the plug-in's check message over its page.
    entries.push_back({QStringLiteral("config16_check_message"),
                       []() -> QWidget* {
                           // The program's button captions; the message is the plug-in's own text.
                           auto* tip = new CDlgMsgTip(MsgTipType(1), nullptr, 1011);
                           tip->SetMessage(PluginText("16", 14001), QString());
                           tip->show();
                           return tip;
                       },
                       150, &CTour::CloseAndDelete});
    const int pages14[6] = {1008, 1052, 1012, 1006, 1054, 1051};
    // Stops at five: the sixth button, 1051, belongs to config14_custom below, which also fills in
    // a request.
    for (int page = 0; page < 5; ++page)
        entries.push_back(
            PluginTourEntry(QStringLiteral("config14_page%1").arg(page), 14, "Van 32", 600, pages14[page]));
    entries.push_back(
        PluginTourEntry(QStringLiteral("config14_custom"), 14, "Van 32", 600, pages14[5], [](QWidget* frame) {
            auto* request = qobject_cast<QPlainTextEdit*>(platform::ui::GetDlgItem(frame, 1049));
            auto* set = qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(frame, 1010));
            if (request == nullptr || set == nullptr) return;
            request->setPlainText(QStringLiteral("<Status Query=\"all\">"));
            set->click();
        }));
    return entries;
}

namespace {
const CTour::Registration kConfigTourEntries(1700, &ConfigTourEntries);
}  // namespace

}  // namespace shell
