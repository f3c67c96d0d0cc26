// A stand-in configuration plug-in with a small real form, for the end-to-end runs of the parameter window.
// On-line form (built without PARAM_FORM_FILE_MODE): an edit (1001) with the request text, "Send" (1002) hands it
// to the host's parameter callback as the plug-in's request, and a label (1003) shows
// "<result> <reply length> <reply text>". File form: the host's downloaded configuration file in an edit (1001);
// a save writes the edit's text and says whether it differs from the file that was shown.

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "config/Mdvr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"

namespace {

#ifdef PARAM_FORM_FILE_MODE
constexpr int kFileMode = 1;
#else
constexpr int kFileMode = 0;
#endif

ParamCallback g_param = nullptr;
void* g_user = nullptr;
QLineEdit* g_edit = nullptr;  // the form's, deleted with the host's frame
QByteArray g_shown;           // the file as it was shown

// Qt keeps pointers into a loaded widget library: it stays mapped until the process ends.
__attribute__((constructor)) void PinLibrary() {
    Dl_info self;
    if (dladdr(reinterpret_cast<void*>(&PinLibrary), &self) != 0 && self.dli_fname != nullptr)
        dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

QString SendRequest(const QString& text) {
    if (g_param == nullptr) return QStringLiteral("no callback");
    ParamBuf request{};
    const QByteArray bytes = text.toUtf8().left(kParamTextBytes);
    request.nLength = static_cast<int>(bytes.size());
    std::memcpy(request.szParam, bytes.constData(), static_cast<size_t>(bytes.size()));
    ParamBuf reply{};
    const int result = g_param(0, &request, &reply, g_user);
    const int length = reply.nLength >= 0 && reply.nLength <= kParamTextBytes ? reply.nLength : 0;
    return QStringLiteral("%1 %2 %3").arg(result).arg(reply.nLength).arg(QString::fromUtf8(reply.szParam, length));
}

}  // namespace

MDVR_EXPORT int MDVR_SetLangPath(const char*) {
    return 1;
}
MDVR_EXPORT int MDVR_GetDisplayWidth() {
    return 640;
}
MDVR_EXPORT int MDVR_GetDisplayHeight() {
    return 300;
}
MDVR_EXPORT void MDVR_SetConfigFunction(ParamCallback param, CfgFileCallback, void* user) {
    g_param = param;
    g_user = user;
}
MDVR_EXPORT int MDVR_DisplayConfig(HWND parent, const char* path) {
    auto* host = static_cast<QWidget*>(platform::WidgetOfWindow(parent));
    if (host == nullptr) return 0;
    auto* form = new QWidget(host);
    form->setGeometry(host->rect());
    g_edit = new QLineEdit(form);
    g_edit->setGeometry(20, 20, 300, 26);
    platform::ui::SetDlgCtrlID(g_edit, 1001);
    QObject::connect(g_edit, &QObject::destroyed, [] { g_edit = nullptr; });
    if (kFileMode != 0) {
        QFile file(QFile::decodeName(path != nullptr ? path : ""));
        g_shown = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        g_edit->setText(QString::fromUtf8(g_shown));
    } else {
        g_edit->setText(QStringLiteral("probe"));
        auto* send = new QPushButton(QStringLiteral("Send"), form);
        send->setGeometry(330, 20, 80, 26);
        platform::ui::SetDlgCtrlID(send, 1002);
        auto* answer = new QLabel(form);
        answer->setGeometry(20, 60, 440, 26);
        platform::ui::SetDlgCtrlID(answer, 1003);
        QObject::connect(send, &QPushButton::clicked, answer, [answer] {
            if (g_edit != nullptr) answer->setText(SendRequest(g_edit->text()));
        });
    }
    form->show();
    return 1;
}
MDVR_EXPORT int MDVR_DllPreTranslateMessage(MSG*) {
    return 0;
}
MDVR_EXPORT int MDVR_ActivePage() {
    return 1;
}
MDVR_EXPORT int MDVR_SaveLocalCfgFile(const char* path, int) {
    if (g_edit == nullptr || path == nullptr) return 0;
    const QByteArray text = g_edit->text().toUtf8();
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) return 0;
    return text != g_shown ? 1 : 0;
}
MDVR_EXPORT int MDVR_SetDevChannelNum(int count) {
    return count;
}
MDVR_EXPORT int MDVR_IsLoadConfigFile() {
    return kFileMode;
}
