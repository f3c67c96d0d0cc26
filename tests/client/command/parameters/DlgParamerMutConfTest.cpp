// The multi-device application against platsim: one upload, then one apply per vehicle in row order, off-line
// vehicles marked and skipped, repeated runs that skip rows already done, a mode change that starts over, and
// result 2 ending a run. The stand-in plug-in (tests/plugins/ParamProbe.cpp) saves the configuration.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <filesystem>
#include <vector>

#include "FleetTestSupport.h"
#include "FormFit.h"
#include "ShellTestSupport.h"
#include "SimSession.h"
#include "TempDir.h"
#include "command/parameters/DlgParamerMutConf.h"
#include "command/parameters/DlgPrarmerConfDevSel.h"
#include "controls/ControlsEnv.h"
#include "controls/DlgMsgTip.h"
#include "foundation/FileUtil.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/DynLib.h"
#include "platform/Paths.h"
#include "platform/ui/DlgItem.h"
#include "services/PluginDeviceConfigEntity.h"

namespace {

namespace fs = std::filesystem;
using shelltest::English;
using testsupport::SimSession;

// Fixture whose tests share a running simulator, three vehicle ids in row order and one loaded
// plug-in. Messages land in m_tips instead of a box, and that list also serves as the signal that
// a run has ended.
class DlgParamerMutConfTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips.push_back(text);
            return 1;
        });
        ASSERT_TRUE(m_session.Start());
        fleettest::LoadFleet(m_session.Sim().Fleet());
        VehicleMap vehicles;
        g_VehicleBaseMgr.GetVehicles(vehicles);
        for (const auto& [idno, vehicle] : vehicles) {
            // Vehicles without a main device are passed over, because the tests dereference
            // GetMainDevice() on each id kept here.
            if (vehicle->GetMainDevice() && m_vehicles.size() < 3) m_vehicles.push_back(vehicle->GetId());
        }
        ASSERT_EQ(m_vehicles.size(), 3u);
        // The middle vehicle is off line, the others on line.
        for (size_t i = 0; i < 3; ++i)
            g_VehicleBaseMgr.FindVehicleById(m_vehicles[i])->GetMainDevice()->SetOnline(i == 1 ? 0 : 1);
        m_savedAppDir = GetAppDir();
        SetAppDirForTesting(QString::fromStdString(m_appDir.Folder()));
        fs::copy_file(fs::path(platform::ModuleFolder()) / "testplugins" / "param_probe.so",
                      m_appDir / "param_probe.so");
        // The path ends in .dll although the file copied above is param_probe.so, so binding
        // depends on the loader mapping one name to the other.
        m_plugin.Load(QString::fromStdString(m_appDir.Folder() + "param_probe.dll"));
        ASSERT_TRUE(m_plugin.IsBound());
        // A second handle to the same file, used to look up ParamProbe_Setup. Setup affects the
        // dialogs because both handles refer to one loaded module.
        m_probe = LoadLibrary((m_appDir.Folder() + "param_probe.so").c_str());
        ASSERT_NE(m_probe, nullptr);
        m_upload = QString::fromStdString((m_appDir / "changed.cfg").string());
    }
    // The hook captures this, so it must go before the fixture does. The plug-in is unloaded while
    // its folder still exists, since m_appDir is destroyed after TearDown.
    void TearDown() override {
        controls::SetMsgTipHook(nullptr);
        m_plugin.Unload();
        SetAppDirForTesting(m_savedAppDir);
        fleettest::ClearModel();
    }
    // Sets what the probe's next save returns and writes: 1 with "all=1" gives the dialog a file
    // to upload, 0 with an empty text stands for no changes. Call it before Open, which already
    // depends on the answer.
    void Setup(int saveResult, const char* text) {
        // GetProcAddress yields an untyped pointer, so nothing checks this signature against the
        // plug-in's; the two must be changed together.
        reinterpret_cast<void (*)(int, int, int, int, const char*)>(GetProcAddress(m_probe, "ParamProbe_Setup"))(
            1, 0, 0, saveResult, text);
    }
    // The dialog over the three vehicles with the plug-in and the upload file, made.
    void Open(CDlgParamerMutConf& dialog) {
        dialog.SetVehicleList(&m_vehicles);
        dialog.SetPlugin(&m_plugin);
        dialog.SetUploadPath(m_upload);
        // Create comes last because the list, plug-in and path must be in place by then: with a
        // save result of 0, the mode is already 1 when it returns.
        dialog.Create();
    }
    // Reads one column from top to bottom; column 2 holds progress, 3 the state text and 4 the
    // result.
    std::vector<QString> Column(const CDlgParamerMutConf& dialog, int column) {
        std::vector<QString> cells;
        for (int r = 0; r < 3; ++r) cells.push_back(dialog.CellText(r, column));
        return cells;
    }
    // A run is taken as over once a message has arrived. Clear m_tips before starting one, or this
    // returns true at once on the previous run's message.
    bool RunEnds() {
        return SimSession::WaitFor([this] { return !m_tips.empty(); });
    }

    SimSession m_session;
    std::vector<int> m_vehicles;
    std::vector<QString> m_tips;
    testsupport::TempDir m_appDir;
    QString m_savedAppDir;
    CPluginDeviceConfigEntity m_plugin;
    HMODULE m_probe = nullptr;
    QString m_upload;
};

// The selection's copy of the configuration ("tar*.tmp" in the temporary folder) goes with the dialog, whether it
// was cancelled or accepted with nothing ticked.
TEST_F(DlgParamerMutConfTest, TheSelectionsCopyGoesWithTheDialog) {
    testsupport::TempDir temp;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    // Qt takes its temporary folder from TMPDIR, so pointing it at an empty folder keeps other
    // programs' files out of the count.
    qputenv("TMPDIR", QByteArray::fromStdString(temp.Path().string()));
    const auto leftOver = [&temp] {
        return QDir(QString::fromStdString(temp.Path().string())).entryList({QStringLiteral("tar*.tmp")}, QDir::Files);
    };
    for (const bool accept : {true, false}) {
        {
            CDlgPrarmerConfDevSel selection;
            selection.SetPlugin(&m_plugin);
            selection.SetPaths(QString(), m_upload);
            selection.Create();
            // Proves that the copy exists while the dialog lives; without this, the empty folder
            // checked afterwards would prove nothing.
            EXPECT_EQ(leftOver().size(), 1);
            if (accept)
                static_cast<QDialog&>(selection).accept();
            else
                static_cast<QDialog&>(selection).reject();
        }
        EXPECT_TRUE(leftOver().isEmpty())
            << (accept ? "accepted" : "cancelled") << " " << leftOver().join(u' ').toStdString();
    }
    // A null value means the variable was unset before, so it is removed again rather than left
    // set but empty.
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
}

TEST_F(DlgParamerMutConfTest, RunsSkipOfflineAndDoneRowsAndAModeChangeStartsOver) {
    Setup(1, "all=1");
    CDlgParamerMutConf dialog;
    Open(dialog);
    ASSERT_EQ(dialog.Mode(), -1);
    // With mode -1 the call ends in a message and starts no run, which is why it is checked
    // without waiting.
    dialog.OnConfigure();
    EXPECT_EQ(m_tips, std::vector<QString>{English(60028)}) << "no mode chosen";
    m_tips.clear();

    dialog.OnModeAll();
    dialog.OnConfigure();
    ASSERT_TRUE(RunEnds());
    EXPECT_EQ(m_tips, std::vector<QString>{English(60008)});
    EXPECT_EQ(dialog.UploadCount(), 1);
    const QString success = QStringLiteral("SUCCESS");
    EXPECT_EQ(Column(dialog, 4), (std::vector<QString>{success, QString(), success}));
    // The off-line middle row gets its own state text, while its progress and result stay empty;
    // that empty result is what makes the next run try it again.
    EXPECT_EQ(Column(dialog, 3), (std::vector<QString>{English(60019), English(10544), English(60019)}));
    EXPECT_EQ(Column(dialog, 2), (std::vector<QString>{"100%", QString(), "100%"}));
    const auto first = g_VehicleBaseMgr.FindVehicleById(m_vehicles[0])->GetMainDevice()->GetIdno();
    const auto applied = m_session.Sim().Data().Content(4, first);
    EXPECT_EQ(std::string(applied.begin(), applied.end()), "all=1");

    // The same mode again: no upload, only the row without "SUCCESS" is tried (and still off line).
    m_tips.clear();
    // Counted after the first run, so an equal number later shows that neither the finished rows
    // nor the off-line one opened a connection.
    const size_t connections = m_session.Sim().Data().Connections().size();
    dialog.OnConfigure();
    ASSERT_TRUE(RunEnds());
    EXPECT_EQ(dialog.UploadCount(), 1);
    EXPECT_EQ(m_session.Sim().Data().Connections().size(), connections);
    EXPECT_EQ(Column(dialog, 4), (std::vector<QString>{success, QString(), success}));

    // Another mode resets every row and uploads its own file; result 2 ends the run at the first row.
    platsim::CDataServer::Script script;
    script.deviceResult = 2;
    m_session.Sim().Data().SetScript(script);
    // The probe needs its new text before OnConfigure, because the second upload is made from a
    // fresh save.
    Setup(1, "changed=1");
    m_tips.clear();
    dialog.OnModeChanged();
    dialog.OnConfigure();
    ASSERT_TRUE(RunEnds());
    EXPECT_EQ(dialog.UploadCount(), 2);
    EXPECT_EQ(m_tips, std::vector<QString>{model::GetResultCodeText(2)});
    EXPECT_EQ(Column(dialog, 4), (std::vector<QString>{QString(), QString(), QString()}));
    // The first row shows the device's answer and the other two the waiting text 60016, so the
    // reset reached them but the run did not.
    EXPECT_EQ(Column(dialog, 3), (std::vector<QString>{model::GetResultCodeText(2), English(60016), English(60016)}));
    EXPECT_FALSE(dialog.IsApplying());
    // The path is read while the dialog still holds the copy; CloseCheck then deletes the file.
    const QString fullCopy = dialog.FullCopyPath();
    EXPECT_TRUE(dialog.CloseCheck());
    EXPECT_FALSE(QFile::exists(fullCopy));
}

// A save result of 0 makes the dialog choose mode 1 by itself and disable the other button,
// whereas a result of 1 leaves the mode at -1 until the operator picks.
TEST_F(DlgParamerMutConfTest, NoChangesAtOpeningLeavesOnlyAllParameters) {
    Setup(0, "");
    CDlgParamerMutConf dialog;
    Open(dialog);
    EXPECT_EQ(dialog.Mode(), 1);
    EXPECT_FALSE(platform::ui::GetDlgItem(&dialog, CDlgParamerMutConf::kIdModeChanged)->isEnabled());
    EXPECT_EQ(Column(dialog, 3), (std::vector<QString>{English(60016), English(60016), English(60016)}));
}

TEST_F(DlgParamerMutConfTest, ButtonsShowTheirCaptionsWholeAndEndAtTheListsEdge) {
    Setup(0, "");
    CDlgParamerMutConf dialog;
    Open(dialog);
    // Shown first so that pending layout work is applied before captions and edges are measured.
    dialog.show();
    EXPECT_EQ(shelltest::CutTexts(&dialog), std::vector<std::string>{});
    const QRect list = platform::ui::GetDlgItem(&dialog, CDlgParamerMutConf::kIdList)->geometry();
    EXPECT_EQ(platform::ui::GetDlgItem(&dialog, IDCANCEL)->geometry().right(), list.right());
}

}  // namespace
