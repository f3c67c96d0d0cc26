#pragma once

// What the settings tests share: a main window after login (the restart request and WM_CLOSE reach it, the top
// bar and the track replay pane exist), message tips answered at once and recorded, and the settings in a folder
// of their own.

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <vector>

#include "MainWindowTestSupport.h"
#include "ShellTestSupport.h"
#include "controls/ControlsEnv.h"
#include "frame/KestovaDlg.h"
#include "platform/ui/DlgItem.h"

namespace settingstest {

inline void Pump() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The item of that control id in a dialog or page, as T; null when there is none or it is not a T.
template <typename T>
T* Item(QWidget* dialog, int id) {
    return qobject_cast<T*>(platform::ui::GetDlgItem(dialog, id));
}

class SettingsFixture {
public:
    SettingsFixture() {
        shelltest::PrepareEnvironment();
        controls::SetMsgTipHook([this](int, const QString& text) {
            tips.push_back(text);
            return nTipAnswer;
        });
    }
    ~SettingsFixture() {
        main.reset();
        controls::SetMsgTipHook({});
    }

    // The main window after a successful login; closed() sets mainClosed.
    CKestovaDlg* MakeMainWindow() {
        main = std::make_unique<CKestovaDlg>(&host);
        main->OnInitDialog();
        main->SetLoginEvent(1);
        main->OnLoginAnswered();
        QObject::connect(main.get(), &CKestovaDlg::closed, [this] { mainClosed = true; });
        return main.get();
    }
    bool RestartRequested() const {
        for (const std::string& call : host.calls)
            if (call == "restart") return true;
        return false;
    }

    std::vector<QString> tips;
    int nTipAnswer = 1;  // IDOK
    bool mainClosed = false;

    shelltest::ScopedServices services;
    shelltest::ScopedFolders folders;
    shelltest::ScopedConfig config;
    shelltest::RecordingHost host;
    std::unique_ptr<CKestovaDlg> main;
};

}  // namespace settingstest
