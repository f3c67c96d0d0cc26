// The parameter window against platsim: on-line requests (2/46) carried byte for byte, the reply limit, and
// file mode's download of pieces out of order, upload, apply, closing and refused opens. The stand-in plug-in
// (tests/plugins/ParamProbe.cpp) is copied into a program folder of the test's own under the device's key.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "CommandResponder.h"
#include "FleetTestSupport.h"
#include "Recorder.h"
#include "ShellTestSupport.h"
#include "SimSession.h"
#include "TempDir.h"
#include "command/parameters/DlgParamerConf.h"
#include "command/parameters/ParamKey.h"
#include "controls/ControlsEnv.h"
#include "controls/DlgMsgTip.h"
#include "foundation/FileUtil.h"
#include "linkara/linkara.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "netcommon/Wire.h"
#include "platform/DynLib.h"
#include "platform/Paths.h"
#include "services/PluginDeviceConfigMgr.h"

namespace {

// The library refuses these opens (gives no handle) while set; otherwise its own export runs.
std::atomic<bool> g_refuseDownloadOpen{false};
std::atomic<bool> g_refuseApplyOpen{false};

// Finds the library's own definition of a function that this program defines too. RTLD_NEXT starts
// the search behind the calling module. An ordinary call by name would land in the definition here
// again and never end.
template <class F>
F LibraryExport(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The test program's own definitions stand before the library's for every caller in it.
int LINKARA_DLOpenGetDevCfg(void** ppHandle, const char* pszDevIdno) {
    // A refusal is shown to the caller in both ways, a null handle and a non-zero result, and the
    // real library is not reached.
    if (g_refuseDownloadOpen) {
        *ppHandle = nullptr;
        return 1;
    }
    // The lookup is done once, at the first open that is not refused, and kept for later calls.
    static const auto open = LibraryExport<int (*)(void**, const char*)>("LINKARA_DLOpenGetDevCfg");
    return open(ppHandle, pszDevIdno);
}

int LINKARA_ULOpenSetDevCfg(void** ppHandle, const char* pszDevIdno, int nServerNumber, const char* pszFileName) {
    // Has its own switch, so a test can refuse the apply while the download before it goes
    // through.
    if (g_refuseApplyOpen) {
        *ppHandle = nullptr;
        return 1;
    }
    static const auto open = LibraryExport<int (*)(void**, const char*, int, const char*)>("LINKARA_ULOpenSetDevCfg");
    return open(ppHandle, pszDevIdno, nServerNumber, pszFileName);
}

namespace {

namespace fs = std::filesystem;
using shelltest::English;
using testsupport::SimSession;

// Joins several texts without a separator, the way the tips made of a heading and a reason are
// expected.
QString Texts(std::initializer_list<int> ids) {
    QString text;
    for (int id : ids) text += English(id);
    return text;
}

// Builds a reply record of 4 + 1024 = 1028 bytes, the length in front and the text behind. The
// length is written as given, even if it is a lie: 5000 leaves the text zero and the block at 1028
// bytes, so the receiver has to notice it.
std::vector<uint8_t> ReplyBlock(int32_t length, char fill) {
    std::vector<uint8_t> block(1028, 0);
    netcommon::WriteU32(block.data(), static_cast<uint32_t>(length));
    if (length > 0 && length <= 1024) std::memset(&block[4], fill, static_cast<size_t>(length));
    return block;
}

// Runs the window against a live platsim session, with the model loaded from that same platsim's
// fleet, so the device the window asks for is one the simulator knows.
class DlgParamerConfTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        // Questions with OK and Cancel get m_answer, which a test can change between steps. Plain
        // messages get 1.
        controls::SetMsgTipHook([this](int type, const QString& text) {
            m_tips.push_back(text);
            return type == MsgTipOkCancel ? m_answer : 1;
        });
        ASSERT_TRUE(m_session.Start());
        fleettest::LoadFleet(m_session.Sim().Fleet());
        // The first online vehicle's main device.
        VehicleMap vehicles;
        g_VehicleBaseMgr.GetVehicles(vehicles);
        // Takes the first vehicle that is online and has a main device. If there is none the
        // assertion below stops the test, since the requests need a device.
        for (const auto& [id, vehicle] : vehicles) {
            if (const auto device = vehicle->GetMainDevice(); device && vehicle->IsOnline()) {
                m_device = device;
                break;
            }
        }
        ASSERT_TRUE(m_device);
        // PlaceProbe points the program folder elsewhere for the whole process, so the old one is
        // kept for TearDown to put back.
        m_savedAppDir = GetAppDir();
    }
    void TearDown() override {
        // The switches are global and are cleared here as well, so a test that stops at a failed
        // assertion cannot leave the next one with refused opens.
        g_refuseDownloadOpen = false;
        g_refuseApplyOpen = false;
        controls::SetMsgTipHook(nullptr);
        SetAppDirForTesting(m_savedAppDir);
        fleettest::ClearModel();
    }

    // Puts the stand-in plug-in into a fresh program folder as the library the device's key chooses.
    void PlaceProbe(int fileMode, int saveResult, const char* saveText) {
        const fs::path probe = fs::path(platform::ModuleFolder()) / "testplugins" / "param_probe.so";
        SetAppDirForTesting(QString::fromStdString(m_appDir.Folder()));
        // The same key that chooses a plug-in for the device also decides the file name here, so
        // the window will find the probe when it looks for its own library.
        const int key =
            ParamPluginKey(static_cast<int8_t>(m_device->GetKind()), static_cast<int8_t>(m_device->GetSubType()), 0);
        QString library = CPluginDeviceConfigMgr::ChooseLibrary(key).path;
        library.replace(QStringLiteral(".dll"), QStringLiteral(".so"));
        fs::copy_file(probe, library.toStdString(), fs::copy_options::overwrite_existing);
        // Loads the copy from the path at which the window will look for it. Loading one file
        // twice in a process gives the same library, so what is set up here holds for the window's
        // calls too.
        m_probe = LoadLibrary(library.toUtf8().constData());
        ASSERT_NE(m_probe, nullptr);
        // Hands the probe its mode, a size of 400 by 300, and the result and text its save step
        // will give. Tests call this export again to change the outcome later.
        Probe<void (*)(int, int, int, int, const char*)>("ParamProbe_Setup")(fileMode, 400, 300, saveResult, saveText);
    }
    template <class F>
    F Probe(const char* name) {
        return reinterpret_cast<F>(GetProcAddress(m_probe, name));
    }

    // Returns the recorded type 2 commands of one subtype, whole, with the 48 bytes in front of
    // the body still there. Shorter records are skipped before their header is read.
    std::vector<platsim::Received> Commands(uint16_t subType) {
        std::vector<platsim::Received> out;
        for (const auto& r : m_session.Sim().Recorder().Snapshot())
            if (r.listener == "user" && r.bytes.size() >= 48 && r.bytes[5] == 2 &&
                netcommon::ReadU16(&r.bytes[6]) == subType)
                out.push_back(r);
        return out;
    }

    SimSession m_session;
    std::shared_ptr<CDevBase> m_device;
    std::vector<QString> m_tips;
    int m_answer = 1;
    testsupport::TempDir m_appDir;
    QString m_savedAppDir;
    HMODULE m_probe = nullptr;
};

TEST_F(DlgParamerConfTest, OnlineRequestsTravelByteExactAndRepliesAreChecked) {
    CPluginDeviceConfigEntity none;  // no library: on-line mode
    CDlgParamerConf dialog;
    dialog.SetDeviceId(m_device->GetId());
    dialog.SetPlugin(&none);
    dialog.Create();
    ASSERT_FALSE(dialog.IsFileMode());
    ASSERT_EQ(dialog.DeviceIdno(), m_device->GetIdno());

    ParamBuf request{};
    request.nLength = 1024;
    // The letters run from a to z and start over, so a body shifted by a few bytes would differ
    // from the request.
    for (int i = 0; i < 1024; ++i) request.szParam[i] = static_cast<char>('a' + i % 26);
    struct Case {
        std::vector<uint8_t> body;
        int result;
        int replyLength;
    };
    const Case cases[] = {
        {ReplyBlock(1024, 'r'), 1, 1024},      // a full reply, byte-exact
        {ReplyBlock(0, 'r'), 1, 0},            // success with nothing in it
        {std::vector<uint8_t>(100, 7), 1, 0},  // another size: the library keeps nothing, an empty reply
        {ReplyBlock(5000, 'r'), 0, -1},        // a length the record cannot hold: failed, never copied
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        // The answer is queued before the request is made, because the callback blocks until the
        // reply is in or the limit has passed.
        m_session.Sim().Commands().Queue(2, 46, platsim::CCommandResponder::Answer::WithBody(c.body));
        ParamBuf reply{};
        // The reply length starts at -1 to tell "left alone" from "set to 0": an empty success
        // writes 0, a failed request leaves -1.
        reply.nLength = -1;
        m_tips.clear();
        EXPECT_EQ(CDlgParamerConf::ParamCallbackProc(0, &request, &reply, &dialog), c.result);
        EXPECT_EQ(reply.nLength, c.replyLength);
        if (c.replyLength > 0) {
            EXPECT_EQ(std::string(reply.szParam, 1024), std::string(1024, 'r'));
        }
        if (c.result == 0) {
            EXPECT_EQ(m_tips, std::vector<QString>{Texts({10525, 10527})});
        }
        ++sent;
    }
    // What the device got: its IDNO, the type and the whole 1028-byte record.
    const auto commands = Commands(46);
    ASSERT_EQ(commands.size(), sent);
    const std::vector<uint8_t> body(commands[0].bytes.begin() + 48, commands[0].bytes.end());
    // The body has 32 bytes for the device number, 4 for the type and 1028 for the record, so at
    // least 1064 bytes. More is allowed.
    ASSERT_GE(body.size(), 32u + 4 + 1028);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body.data())), m_device->GetIdno());
    // The type is the callback's first argument, 0 here. After it come the record's length at 36
    // and its text at 40.
    EXPECT_EQ(netcommon::ReadU32(&body[32]), 0u);
    EXPECT_EQ(netcommon::ReadU32(&body[36]), 1024u);
    EXPECT_EQ(std::memcmp(&body[40], request.szParam, 1024), 0);

    // A request longer than the record is refused without sending.
    request.nLength = 5000;
    ParamBuf reply{};
    EXPECT_EQ(CDlgParamerConf::ParamCallbackProc(0, &request, &reply, &dialog), 0);
    // The count of commands is still that of the four cases, so the refusal came before the
    // network.
    EXPECT_EQ(Commands(46).size(), sent);
}

TEST_F(DlgParamerConfTest, SilenceTimesOutAndALateAnswerDoesNotReachTheNextRequest) {
    CPluginDeviceConfigEntity none;
    CDlgParamerConf dialog;
    dialog.SetDeviceId(m_device->GetId());
    dialog.SetPlugin(&none);
    // A short limit keeps the two timeouts of this test brief.
    dialog.SetReplyLimitMs(150);
    dialog.Create();
    ParamBuf request{};
    request.nLength = 3;
    std::memcpy(request.szParam, "abc", 3);
    ParamBuf reply{};
    // The first answer is held until the second request arrives, long after the first wait gave up: it reaches the
    // window while the second request waits for its own.
    platsim::CCommandResponder& commands = m_session.Sim().Commands();
    commands.Queue(2, 46, platsim::CCommandResponder::Answer::Held());
    EXPECT_EQ(CDlgParamerConf::ParamCallbackProc(0, &request, &reply, &dialog), 0);
    // The timeout is told with 10534, not with the 10527 that a bad reply gives.
    EXPECT_EQ(m_tips, std::vector<QString>{Texts({10525, 10534})});
    m_tips.clear();
    // When the second request arrives, the held answer to the first is let go and the second gets
    // none. So the only answer that can come during the second wait is the wrong one, and taking
    // it would turn the expected 0 into a success.
    commands.SetAnswerChooser(2, 46, [&commands](std::span<const uint8_t>) {
        commands.SendHeld();
        return std::optional(platsim::CCommandResponder::Answer::Dropped());
    });
    EXPECT_EQ(CDlgParamerConf::ParamCallbackProc(1, &request, &reply, &dialog), 0)
        << "the late answer of the first request must not complete the second";
    // The second request ends in its own timeout, which shows that the late answer was passed over
    // and did not cut the wait short.
    EXPECT_EQ(m_tips, std::vector<QString>{Texts({10525, 10534})});
}

TEST_F(DlgParamerConfTest, FileModeDownloadsPiecesInPlaceThenUploadsAndApplies) {
    PlaceProbe(1, 0, "");
    // The bytes are i * 7 + 1 modulo 256. As 7 is odd, no two of the 150 are equal, so a piece
    // written to the wrong place cannot go unnoticed.
    std::vector<uint8_t> content(150);
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7 + 1);
    auto& data = m_session.Sim().Data();
    data.SetContent(4, m_device->GetIdno(), content);
    platsim::CDataServer::Script script;
    // The last 50 bytes are sent before the middle ones. Writing the pieces in order of arrival
    // would swap the two, so each must go to its own offset.
    script.recvPieces = {{0, 50}, {100, 50}, {50, 50}};
    data.SetScript(script);

    auto dialog = std::make_unique<CDlgParamerConf>();
    dialog->SetDeviceId(m_device->GetId());
    dialog->Create();
    ASSERT_TRUE(dialog->IsFileMode());
    // Both paths are kept now, because the test looks for the files again after the window has
    // closed.
    const QString download = dialog->DownloadPath();
    const QString upload = dialog->UploadPath();
    ASSERT_TRUE(QFileInfo(download).fileName().startsWith(QStringLiteral("tar")));
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog->IsDownloading(); }));
    // The plug-in must have been given the downloaded file to show, under the very path the window
    // reports.
    EXPECT_EQ(Probe<const char* (*)()>("ParamProbe_Displayed")(), QFile::encodeName(download).toStdString());
    QFile file(download);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray got = file.readAll();
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()), content);
    file.close();

    // Nothing changed: the hint, no upload.
    dialog->OnConfigure();
    EXPECT_EQ(m_tips, std::vector<QString>{English(60027)});
    EXPECT_FALSE(dialog->IsUploading());

    // From here on the probe reports a change and writes "changed=1" as the new file, which starts
    // the upload.
    Probe<void (*)(int, int, int, int, const char*)>("ParamProbe_Setup")(1, 400, 300, 1, "changed=1");
    m_tips.clear();
    dialog->OnConfigure();
    EXPECT_EQ(Probe<const char* (*)()>("ParamProbe_SavedPath")(), QFile::encodeName(upload).toStdString());
    EXPECT_EQ(Probe<int (*)()>("ParamProbe_SavedFlag")(), 0);
    // Upload and apply run on their own after OnConfigure, and the closed window together with a
    // tip marks their end.
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog->isVisible() && !m_tips.empty(); }));
    EXPECT_EQ(m_tips, std::vector<QString>{English(60008)});
    // The simulator's content for the device has been replaced by the probe's text, so the file
    // was not just uploaded but applied.
    const auto applied = data.Content(4, m_device->GetIdno());
    EXPECT_EQ(std::string(applied.begin(), applied.end()), "changed=1");
    EXPECT_FALSE(dialog->ServerFileName().empty());
    // Both temporary files have to go when the window is done with them.
    EXPECT_FALSE(QFile::exists(download));
    EXPECT_FALSE(QFile::exists(upload));
}

TEST_F(DlgParamerConfTest, FileModeMissingServerFileClosesWithItsOwnMessage) {
    PlaceProbe(1, 0, "");
    platsim::CDataServer::Script script;
    // Makes the simulator answer the download with an error code instead of data. The code has its
    // own text, 63012, which the tip must show.
    script.recvErrorCode = 36;
    m_session.Sim().Data().SetScript(script);
    CDlgParamerConf dialog;
    dialog.SetDeviceId(m_device->GetId());
    dialog.Create();
    const QString download = dialog.DownloadPath();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !m_tips.empty(); }));
    EXPECT_EQ(m_tips, std::vector<QString>{Texts({10525, 63012})});
    // Without a file there is nothing to set, so the window ends itself as cancelled and removes
    // its download file.
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_FALSE(QFile::exists(download));
}

// A download or apply the library refuses to open ends as a failed request with its tip, instead of leaving the
// busy window up: the refused download closes the window, the refused apply leaves it ready to try again.
TEST_F(DlgParamerConfTest, FileModeTransfersTheLibraryRefusesEndWithTheirFailure) {
    struct Case {
        const char* name;
        std::atomic<bool>* refuse;
        QString tip;
        bool closes;
    };
    // The same result code 101 is worded differently in the two cases: the download shows the full
    // result message, the apply just the text of the code.
    const Case cases[] = {
        {"download", &g_refuseDownloadOpen, model::FormatResultMessage(101), true},
        {"apply", &g_refuseApplyOpen, model::GetResultCodeText(101), false},
    };
    // The probe reports a change from the start, so that OnConfigure in the apply case goes on to
    // upload.
    PlaceProbe(1, 1, "x=2");
    m_session.Sim().Data().SetContent(4, m_device->GetIdno(), std::vector<uint8_t>(10, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_tips.clear();
        *c.refuse = true;
        CDlgParamerConf dialog;
        dialog.SetDeviceId(m_device->GetId());
        dialog.Create();
        ASSERT_TRUE(dialog.IsFileMode());
        // The apply case first lets its download finish and then starts the upload that leads to
        // the refused open. The download case has nothing to do but wait for its tip.
        if (!c.closes) {
            ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsDownloading(); }));
            dialog.OnConfigure();
        }
        // A failed wait is noted without leaving the loop, so the switch is still cleared below
        // and the next case runs.
        EXPECT_TRUE(SimSession::WaitFor([&] { return !m_tips.empty(); }));
        EXPECT_EQ(m_tips, std::vector<QString>{c.tip});
        EXPECT_EQ(dialog.result() == IDCANCEL, c.closes);
        // None of the three states may be left on, since each would mean a transfer the window
        // still believes in.
        EXPECT_FALSE(dialog.IsDownloading() || dialog.IsUploading() || dialog.IsApplying());
        *c.refuse = false;
    }
}

TEST_F(DlgParamerConfTest, ClosingDuringAnUploadAsksAndCancelKeepsItRunning) {
    PlaceProbe(1, 1, "x=2");
    m_session.Sim().Data().SetContent(4, m_device->GetIdno(), std::vector<uint8_t>(10, 1));
    platsim::CDataServer::Script script;
    // The simulator holds back the upload's result, so the upload is still running when the window
    // is asked to close.
    script.holdResult = true;
    m_session.Sim().Data().SetScript(script);
    CDlgParamerConf dialog;
    dialog.SetDeviceId(m_device->GetId());
    dialog.Create();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsDownloading(); }));
    const QString download = dialog.DownloadPath();
    const QString upload = dialog.UploadPath();
    dialog.OnConfigure();
    ASSERT_TRUE(dialog.IsUploading());
    m_answer = 0;
    // Answering the question with 0 means no: closing is refused and the upload goes on untouched.
    EXPECT_FALSE(dialog.CloseCheck());
    EXPECT_EQ(m_tips, std::vector<QString>{English(60017)});
    EXPECT_TRUE(dialog.IsUploading());
    m_answer = 1;
    // The same question answered with 1 ends the upload, and both temporary files are gone by the
    // time CloseCheck returns.
    EXPECT_TRUE(dialog.CloseCheck());
    EXPECT_FALSE(dialog.IsUploading());
    EXPECT_FALSE(QFile::exists(download));
    EXPECT_FALSE(QFile::exists(upload));
}

}  // namespace
