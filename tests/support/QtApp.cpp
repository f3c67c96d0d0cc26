// One QApplication for the whole test program, made before the first test and gone after the last.

#include "QtApp.h"

#include <QApplication>

#include <gtest/gtest.h>

#include "platform/ui/Window.h"

namespace {

using PrepareFunction = void (*)();

// A function-local static starts out null whatever the order of static initialisers, so one in
// another source file can register early and is not overwritten later.
PrepareFunction& Prepare() {
    static PrepareFunction prepare = nullptr;
    return prepare;
}

class QtAppEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // QApplication keeps referring to argc and argv for its whole life, so they must not be
        // locals of this call.
        static int argc = 1;
        static char name[] = "orvane_test";
        static char* argv[] = {name, nullptr};
        if (Prepare() != nullptr) Prepare()();
        m_app = new QApplication(argc, argv);
        platform::ui::InstallWindowLayer();
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

// Registered during static initialisation, before main runs the tests; googletest owns and deletes
// the object.
[[maybe_unused]] testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace

bool testsupport::PrepareQtApplicationWith(void (*prepare)()) {
    Prepare() = prepare;
    return true;
}
