#pragma once

// The program's automation as tarnvik's main hands it to the application object: the test control when
// TARNVIK_TEST_CONTROL names a socket in a private folder, the screenshot tour when the program was started with
// --tour <folder>. UI thread.

#include <memory>

#include "app/AppAutomation.h"

namespace shell {

class CTestControl;
class CTour;

class CAutomation : public IAppAutomation {
public:
    // Each part only when the application's options or environment ask for it.
    static std::unique_ptr<IAppAutomation> Make(CTarnvikApp& app);
    ~CAutomation() override;

    void LoginWindowComing() override;
    void MainWindowShown() override;
    int Finished(int code) override;
    void ApplicationEnding() override;
    void ApplicationGone() override;

private:
    explicit CAutomation(CTarnvikApp& app);

    CTarnvikApp& m_app;
    CTestControl* m_testControl = nullptr;  // a child of the application object until the application ends
    std::unique_ptr<CTour> m_tour;
};

}  // namespace shell
