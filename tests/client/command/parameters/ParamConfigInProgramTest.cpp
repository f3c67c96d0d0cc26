// The parameter window as the operator opens it from the device tree (32915) in the real main window: a device
// whose configuration plug-in is there gets the window; one whose plug-in is not shipped gets a message and a log
// line instead of an empty window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

#include "FleetTestSupport.h"
#include "MainWindowTestSupport.h"
#include "ShellTestSupport.h"
#include "TempDir.h"
#include "command/parameters/DlgParamerConf.h"
#include "controls/ControlsEnv.h"
#include "controls/DGTreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "foundation/LayoutMgr.h"
#include "foundation/LogWriter.h"
#include "frame/KestovaDlg.h"
#include "model/VehicleBaseMgr.h"
#include "platform/Paths.h"
#include "services/PluginDeviceConfigMgr.h"

using fleettest::FleetTest;
using fleettest::VehicleId;
using fleettest::WaitFor;

namespace {

constexpr int kParamCommand = 32915;

class ParamConfigInProgramTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        g_LayoutMgr.SetPage(3, 0);
        platsim::CFleet fleet;
        fleet.companies = {{1, "Demo Transport", 0}};
        // Key 100 (kind 0): no plug-in of its own, and the common one does not ship. Key 16: the stand-in plug-in
        // is put in the program folder under that key's name.
        fleet.vehicles = {{"Bus 101", "Bus 101", 1, {{"D100", 1, {"CH1"}, 0, 0, 0, true}}},
                          {"Van 31", "Van 31", 1, {{"D16", 1, {"CH1"}, 1, 16, 0, true}}}};
        fleet.users = {{"demo", "demo", 0}};
        fleettest::LoadFleet(fleet, 2);
        m_main = std::make_unique<CKestovaDlg>(&m_host);
        ASSERT_TRUE(m_main->OnInitDialog());
        m_main->SetLoginEvent(1);
        ASSERT_EQ(m_main->OnLoginAnswered(), 1);
        // The tree's vehicles come in slices.
        ASSERT_TRUE(fleettest::WaitFor([this] { return !m_main->GetPaneDev()->IsTreeLoading(); }, 120000));
        // A program folder of the test's own, where the log goes too, holding the one plug-in.
        m_appDir = std::make_unique<shelltest::ScopedAppDir>(m_programFolder.Folder());
        CLogWriter::ReleaseInstance();
        std::filesystem::copy_file(std::filesystem::path(platform::ModuleFolder()) / "testplugins" / "param_probe.so",
                                   m_programFolder.Path() / "tunora_16.so");
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips << text;
            return IDOK;
        });
    }
    void TearDown() override {
        controls::SetMsgTipHook({});
        m_main.reset();
        m_appDir.reset();
        FleetTest::TearDown();
    }
    // The operator selects the vehicle in the device tree and picks parameter configuration from its menu; the
    // window, when one opens, is looked at and closed.
    QString ConfigureFromTree(const char* idno) {
        CDGTreeCtrl* tree = m_main->GetPaneDev()->GetTree();
        HTREEITEM item = g_DevCtrlMgr.FindVehicleItem(tree, VehicleId(idno));
        EXPECT_NE(item, nullptr) << idno;
        tree->SelectItem(item);
        QString opened;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&opened] {
            if (auto* window = qobject_cast<CDlgParamerConf*>(QApplication::activeModalWidget())) {
                opened = window->windowTitle();
                QMetaObject::invokeMethod(window, "reject", Qt::QueuedConnection);
            }
        });
        look.start(10);
        m_main->GetPaneDev()->OnMenuCommand(kParamCommand);
        WaitFor([&] { return !opened.isEmpty() || !m_tips.isEmpty(); });
        return opened;
    }
    static QByteArray Log() {
        QFile file(CLogWriter::GetInstance()->GetCurrentFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testsupport::TempDir m_programFolder;
    std::unique_ptr<shelltest::ScopedAppDir> m_appDir;
    shelltest::ScopedServices m_services;
    shelltest::ScopedFolders m_folders;
    shelltest::RecordingHost m_host;
    std::unique_ptr<CKestovaDlg> m_main;
    QStringList m_tips;
};

TEST_F(ParamConfigInProgramTest, ADeviceWithoutItsPluginIsToldNotGivenAnEmptyWindow) {
    struct Case {
        const char* vehicle;
        bool opens;
    };
    for (const Case& c : {Case{"Van 31", true}, Case{"Bus 101", false}}) {
        SCOPED_TRACE(c.vehicle);
        m_tips.clear();
        const QString opened = ConfigureFromTree(c.vehicle);
        if (c.opens) {
            EXPECT_TRUE(opened.startsWith(QStringLiteral("Van 31"))) << opened.toStdString();
            EXPECT_TRUE(m_tips.isEmpty());
        } else {
            EXPECT_TRUE(opened.isEmpty()) << opened.toStdString();
            EXPECT_EQ(m_tips, QStringList({shelltest::English(60036)}));
            EXPECT_TRUE(Log().contains("[param] device D100: no usable configuration plug-in")) << Log().toStdString();
            EXPECT_TRUE(Log().contains("tunora_common")) << Log().toStdString();
        }
    }
}

}  // namespace
