// Type-129 alarm pictures against platsim's record service on loopback, through the real media library: a cell
// in picture mode and the build-variant picture loader each download the picture the alarm names and show it,
// byte-identical with the JPEG the device side holds.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstring>
#include <functional>

#include "AlarmActivity.h"
#include "PlatSim.h"
#include "TempDir.h"
#include "VideoTestSupport.h"
#include "foundation/ConfigLumivoINI.h"
#include "model/VMgrDevice.h"
#include "streamora/streamora.h"
#include "video/grid/PVFrameWnd.h"
#include "video/picture/CellPictureLoader.h"
#include "video/picture/PictureFileRecord.h"
#include "video/picture/PicturePlay.h"

using namespace videotest;
using platsim::CAlarmActivity;

namespace {

// Each test gets its own simulator, temporary folder and initialised media library, with vehicle
// 812 known to the client as device D812.
class AlarmPictureNetTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        AddVehicles({812});
        g_ConfigLumivoINI.Init(QString::fromStdString(m_dir.Folder() + "data"), QString::fromStdString(m_dir.Folder()));
        m_folder = QString::fromStdString(m_dir.Folder() + "down/");
        g_ConfigLumivoINI.SetDownloadPath(m_folder);
        platsim::CPlatSim::Options options;
        options.recordService = true;
        // The simulator starts first, because the library is then given the port its directory
        // listens on; a failed start ends SetUp here.
        ASSERT_TRUE(m_sim.Start(options));
        STREAMORA_Initialize(0);
        STREAMORA_SetDirSvr("127.0.0.1", m_sim.Directory().UserPort());
        STREAMORA_SetSession("picture-test");
    }
    void TearDown() override {
        // Undone in reverse order: the library shuts down while the simulator still runs, and the
        // shared settings let go of the temporary folder last.
        STREAMORA_UnInitialize();
        m_sim.Stop();
        g_ConfigLumivoINI.Init(QString(), QString());
        VideoTest::TearDown();
    }
    // Pumps the UI thread until the condition holds; false after a generous limit (a hung download).
    static bool PumpUntil(const std::function<bool()>& condition) {
        QElapsedTimer timer;
        timer.start();
        // The condition is tested before the clock, so one that already holds returns at once.
        // Otherwise it is retried about every 10 ms until 20 seconds have passed.
        while (!condition()) {
            if (timer.elapsed() > 20000) return false;
            Pump();
            QThread::msleep(10);
        }
        return true;
    }
    // A file that cannot be opened reads as empty, the same as an empty file, so an expected
    // picture should be known to be non-empty before comparing.
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray DevicePicture(const std::vector<uint8_t>& alarm) {
        const SearchFileRecord record = video::MakePictureFileRecord(alarm);
        // The length is bounded by the array, because a path that fills szFile completely would
        // have no terminating zero.
        const std::string path(record.szFile, strnlen(record.szFile, sizeof record.szFile));
        const std::optional<std::string> jpeg = CAlarmActivity::DevicePicture(path);
        return jpeg ? QByteArray::fromStdString(*jpeg) : QByteArray();
    }

    platsim::CPlatSim m_sim;
    testsupport::TempDir m_dir;
    QString m_folder;
};

}  // namespace

TEST_F(AlarmPictureNetTest, ACellInPictureModeShowsTheAlarmsPictureFromTheDevice) {
    CPVFrameWnd cell(nullptr, 0, nullptr);
    ASSERT_TRUE(cell.StartPicture(812));
    const auto device = g_VMgrDevice.FindDeviceByIdno("D812");
    ASSERT_TRUE(device);
    // Channel 1 of this alarm returns in the checks below: HasPicture(1), shown channel 1 and the
    // file name 812-1.jpg.
    const std::vector<uint8_t> alarm = CAlarmActivity::PictureAlarm(m_sim.State(), "D812", 1, 5);
    const QByteArray expected = DevicePicture(alarm);
    ASSERT_FALSE(expected.isEmpty());

    cell.OnAlarmRecord(*device, alarm);
    CPicturePlay* play = cell.GetPicturePlay();
    ASSERT_TRUE(PumpUntil([&] { return play->HasPicture(1); }));
    // Having the picture and showing it are waited for separately, since the display may follow
    // the download only after more events.
    EXPECT_TRUE(PumpUntil([&] { return play->GetShownChannel() == 1; }));
    EXPECT_EQ(Read(m_folder + "812-1.jpg"), expected);
    cell.ClosePicture();
    // The player is still asked after ClosePicture, so closing must stop it without deleting it.
    EXPECT_FALSE(play->IsRunning());
}

TEST_F(AlarmPictureNetTest, TheVariantLoaderDownloadsAndShowsTheAlarmsPicture) {
    TestCell owner;
    CCellPictureLoader loader(&owner);
    loader.SetTurnMs(50);
    const std::vector<uint8_t> alarm = CAlarmActivity::PictureAlarm(m_sim.State(), "D812", 2, 6);
    const SearchFileRecord record = video::MakePictureFileRecord(alarm);
    // The record is queued before Start, so the loader has work from the beginning.
    loader.QueueFileRecord(record);
    ASSERT_EQ(loader.Start(), 1);
    ASSERT_TRUE(PumpUntil([&] { return loader.HasPicture(); }));
    EXPECT_EQ(loader.Stop(), 1);
    // The path comes from the loader's own PictureTarget, so this compares the file's bytes and
    // does not fix its name.
    EXPECT_EQ(Read(CCellPictureLoader::PictureTarget(m_folder, record)), DevicePicture(alarm));
}
