// The Wi-Fi area list: the file as TinyXML reads it back, and the run over the fleet model (checks, progress
// arithmetic, the step indicator, stopping, unticking) with the library's calls doubled or against platsim.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "FakeTransferLibrary.h"
#include "FleetTestSupport.h"
#include "LinkaraSession.h"
#include "MapTables.h"
#include "PlatSim.h"
#include "ScopedFileSizeLimit.h"
#include "TempDir.h"
#include "TransferLog.h"
#include "command/transfer/TransferCalls.h"
#include "command/transfer/WifiAreaFile.h"
#include "command/transfer/WifiAreaRun.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/ModelEnv.h"
#include "model/VMgrDevice.h"
#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"

namespace {

using Lib = CFakeTransferLibrary;

// Builds a map object as the model stores it: the record is zeroed first and the made bytes are
// copied to its start, so they must not be longer than the record. The name goes in as raw bytes,
// which lets a caller pass one in the ANSI code page.
model::UserMapObject Area(int32_t id, const std::string& name, const std::string& lons, const std::string& lats) {
    const auto bytes = platsim::CMapTables::MakeObject(id, 2, 2, name, lons, lats, "0000FF", "", 0);
    model::UserMapObject record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return record;
}

// The saved file as (name, id, attr, num, "lat/long" per point) per RpPoly_s, read back by TinyXML.
struct Poly {
    std::string name, id, attr, num;
    std::vector<std::string> points;
    // Compares the members and the points in order, so comparing two lists also checks the order
    // of the polygons.
    bool operator==(const Poly&) const = default;
};

// A missing parent, a missing element and an empty element all give an empty string, so the
// expected points can write an empty Long simply as nothing after or before the slash.
std::string TextOf(const TiXmlElement* parent, const char* name) {
    const TiXmlElement* e = parent ? parent->FirstChildElement(name) : nullptr;
    return e && e->GetText() ? e->GetText() : "";
}

// Uses EXPECT because a function that returns a value cannot use ASSERT. A file that fails to load
// therefore has to be survived: the loop checks the root for null and the result is then an empty
// list.
std::vector<Poly> ReadBack(const QString& path) {
    TiXmlDocument doc;
    EXPECT_TRUE(doc.LoadFile(QFile::encodeName(path).constData()));
    std::vector<Poly> out;
    const TiXmlElement* root = doc.RootElement();
    EXPECT_TRUE(root && std::string(root->Value()) == "Areas");
    for (const TiXmlElement* p = root ? root->FirstChildElement("RpPoly_s") : nullptr; p;
         p = p->NextSiblingElement("RpPoly_s")) {
        Poly poly{TextOf(p, "name"), TextOf(p, "id"), TextOf(p, "attr"), TextOf(p, "num"), {}};
        for (const TiXmlElement* q = p->FirstChildElement("RpPoint_s"); q; q = q->NextSiblingElement("RpPoint_s"))
            poly.points.push_back(TextOf(q, "Lat") + "/" + TextOf(q, "Long"));
        out.push_back(poly);
    }
    return out;
}

TEST(WifiAreaFileTest, AreasBecomePolygonsWithTheirPoints) {
    // Set before the conversion below, whose result depends on it: the name is held and written as
    // GBK bytes, not as UTF-8.
    platform::SetAnsiCodePage("GBK");
    testsupport::TempDir dir;
    const QString path = QString::fromStdString(dir.Folder()) + "wifi_areas.xml";
    const std::string gbkName = platform::Utf8ToAnsi("港区");
    struct Case {
        const char* what;
        model::UserMapObject area;
        Poly expected;
    };
    // The latitudes decide the number of points. "22.5,22.6," splits into three parts, the last
    // one empty, so num is 3 and the third point is "/". One longitude against "2,3,4" leaves Long
    // empty from the second point on. An empty text still splits into one empty part, hence one
    // point.
    const Case cases[] = {
        {"rectangle",
         Area(201, "Yard", "113.1,113.2", "22.5,22.6"),
         {"Yard", "201", "2048", "2", {"22.5/113.1", "22.6/113.2"}}},
        {"latitudes ending in a comma",
         Area(-7, gbkName, "113.1,113.2", "22.5,22.6,"),
         {gbkName, "-7", "2048", "3", {"22.5/113.1", "22.6/113.2", "/"}}},
        {"fewer longitudes: empty Long",
         Area(9, "P&<Q>", "1", "2,3,4"),
         {"P&<Q>", "9", "2048", "3", {"2/1", "3/", "4/"}}},
        {"empty texts: one empty point", Area(10, "E", "", ""), {"E", "10", "2048", "1", {"/"}}},
    };
    std::vector<model::UserMapObject> all;
    std::vector<Poly> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same path is written again for each case, so a list has to replace the one before it
        // and not be added to it.
        ASSERT_TRUE(transfer::WriteWifiAreaFile(path, {c.area}));
        EXPECT_EQ(ReadBack(path), std::vector<Poly>{c.expected});
        all.push_back(c.area);
        expected.push_back(c.expected);
    }
    // Several areas in row order, in a file without declaration or attributes.
    ASSERT_TRUE(transfer::WriteWifiAreaFile(path, all));
    EXPECT_EQ(ReadBack(path), expected);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are examined because the polygons read back would look the same with a
    // declaration or with attributes that ReadBack ignores.
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("<Areas>"));
    EXPECT_FALSE(bytes.contains("<?xml"));
    EXPECT_FALSE(bytes.contains("=\""));
}

platsim::CFleet WifiAreaFleet() {
    // Three vehicles, so a run with all of them ticked has a progress range of 100 for the upload
    // and 3 * 100 for the deliveries.
    platsim::CFleet fleet;
    fleet.companies = {{1, "Demo Transport", 0}};
    fleet.vehicles = {{"V1", "Van 1", 1, {{"D1", 1, {"CH1"}, 1, 16}}},
                      {"V2", "Van 2", 1, {{"D2", 1, {"CH1"}, 1, 16}}},
                      {"V3", "Van 3", 1, {{"D3", 1, {"CH1"}, 1, 16}}}};
    fleet.users = {{"demo", "demo", 0}};
    return fleet;
}

// Drives the run without its window: the view's callbacks record what the operator would have been
// told or asked, and the tests call ProgressTick themselves, so progress moves only when a test
// wants it to.
class WifiAreaRunTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        model::ModelServices services;
        services.langText = [](int id) { return QStringLiteral("T%1").arg(id); };
        model::SetModelServices(std::move(services));
        fleettest::LoadFleet(WifiAreaFleet(), 1);
        g_VMgrMyMapInfomation.PutShapeObject(Area(201, "Yard", "113.1,113.2", "22.5,22.6"));
        g_VMgrMyMapInfomation.PutShapeObject(Area(202, "Town", "113.0,113.1,113.2", "22.0,22.1,22.2"));
        // Questions are recorded with a leading "?" so that they can be told from plain tips. The
        // answer is read from confirmAnswer at the time of the question, so a test can change it
        // in the middle of a run.
        CWifiAreaRun::View view;
        view.tip = [this](const QString& text) { tips.push_back(text.toStdString()); };
        view.confirm = [this](const QString& text) {
            tips.push_back("?" + text.toStdString());
            return confirmAnswer;
        };
        // Made only now because Load takes its rows from the areas and vehicles put into the model
        // above, and their first state text from the language service.
        run = std::make_unique<CWifiAreaRun>(view);
        run->SetFilePath(QString::fromStdString(m_dir.Folder()) + "wifi_areas.xml");
        run->Load();
    }
    // The run goes first, while the model, the library double and the recorded tips still exist.
    // Left to the destructor it would outlive tips, which is declared after it and so destroyed
    // earlier, although its callbacks write there.
    void TearDown() override {
        run.reset();
        g_VMgrMyMapInfomation.Clear();
        model::SetModelServices({});
        FleetTest::TearDown();
    }
    // A report may leave work on the event queue, so the events are processed before the test
    // looks at the run.
    void Send(Lib::Family family, int code, int value) {
        fake->Send(family, code, value);
        QCoreApplication::processEvents();
    }
    std::vector<std::string> States() const {
        std::vector<std::string> out;
        for (const auto& row : run->Vehicles()) out.push_back(row.stateText.toStdString());
        return out;
    }

    // Held by pointer so that the test against the simulated platform can drop the double and use
    // the real library.
    std::unique_ptr<Lib> fake = std::make_unique<Lib>();
    testsupport::TempDir m_dir;
    std::unique_ptr<CWifiAreaRun> run;
    std::vector<std::string> tips;
    bool confirmAnswer = true;
};

TEST_F(WifiAreaRunTest, RowsAndNothingTickedChecks) {
    ASSERT_EQ(run->Areas().size(), 2u);
    EXPECT_EQ(run->Areas()[1].name, "Town");
    ASSERT_EQ(run->Vehicles().size(), 3u);
    EXPECT_EQ(run->Vehicles()[0].vehicleName, "Van 1");
    EXPECT_EQ(run->Vehicles()[0].stateText, "T40045");
    // Two ways to have half a selection: first all vehicles without an area, which gives text
    // 40214, then, after both inversions, all areas without a vehicle, which gives 40215.
    run->InvertVehicles();
    run->Save();
    run->InvertAreas();
    run->InvertVehicles();
    run->Save();
    EXPECT_EQ(tips, (std::vector<std::string>{"T40214", "T40215"}));
    EXPECT_FALSE(QFile::exists(run->GetFilePath()));
    EXPECT_TRUE(fake->Calls().empty());
}

// A row of the fleet's list holds no delivery of its own until the upload is done and its delivery starts: a list
// of the whole fleet costs no delivery for the vehicles left unticked.
TEST_F(WifiAreaRunTest, OnlyAStartedRowHoldsADelivery) {
    // Draws one character per row, "x" where the row holds a delivery, so "-x-" means that only
    // the second vehicle has one.
    const auto deliveries = [this] {
        std::string held;
        for (const auto& row : run->Vehicles()) held += row.job ? 'x' : '-';
        return held;
    };
    EXPECT_EQ(deliveries(), "---");
    run->SetAreaTicked(0, true);
    run->SetVehicleTicked(1, true);
    run->Save();
    EXPECT_EQ(deliveries(), "---");
    Send(Lib::kUpload, 2, 0);
    EXPECT_EQ(deliveries(), "-x-");
    EXPECT_EQ(fake->Calls("duOpen").size(), 1u);
}

TEST_F(WifiAreaRunTest, UploadOnceThenDeliverToEveryTickedVehicleWithProgress) {
    // Only the second of the two areas is ticked, which is why the file read back below holds one
    // polygon.
    run->SetAreaTicked(1, true);
    run->InvertVehicles();
    run->Save();
    EXPECT_EQ(ReadBack(run->GetFilePath()).size(), 1u);
    EXPECT_TRUE(run->IsBusy());
    EXPECT_EQ(run->GetStep(), CWifiAreaRun::kStepUpload);
    EXPECT_TRUE(run->IsBlinking());
    // 100 for the upload and 100 for each of the three ticked vehicles.
    EXPECT_EQ(run->GetProgressMax(), 400);
    Send(Lib::kUpload, 3, 60);
    EXPECT_EQ(run->GetProgressPos(), 60);
    Send(Lib::kUpload, 2, 0);
    EXPECT_EQ(run->GetProgressPos(), 100);
    EXPECT_EQ(run->GetStep(), CWifiAreaRun::kStepDevice);
    // All three deliveries open as soon as the upload is done, without one waiting for another.
    EXPECT_EQ(fake->Calls("duOpen").size(), 3u);
    EXPECT_EQ(fake->Calls("duOpen")[0], "duOpen V1 104 wifi_areas.xml 7 cfg_7.bin");
    EXPECT_EQ(States(), (std::vector<std::string>{"T40218", "T40218", "T40218"}));
    ASSERT_TRUE(run->IsTicking());

    // The double reaches the last delivery only: it reports 40 % and then completes.
    Send(Lib::kDelivery, 3, 40);
    run->ProgressTick();
    // The tick adds up the shares: 100 for the upload, nothing yet from the first two vehicles and
    // 40 from the third.
    EXPECT_EQ(run->GetProgressPos(), 140);
    EXPECT_EQ(run->Vehicles()[2].percentText, "40 %");
    Send(Lib::kDelivery, 2, 0);
    run->ProgressTick();
    EXPECT_EQ(run->GetProgressPos(), 200);
    EXPECT_EQ(run->Vehicles()[2].stateText, "T40217");
    // Unticking a delivering row keeps it counted: the run does not end as if all were delivered.
    run->SetVehicleTicked(0, false);
    run->SetVehicleTicked(1, false);
    // Rows 0 and 1 are still delivering and only row 2 is done. Were the unticked rows left out of
    // the count, this tick would find everything finished and give the closing tip.
    run->ProgressTick();
    EXPECT_TRUE(run->IsTicking());
    EXPECT_TRUE(tips.empty());
    EXPECT_TRUE(run->IsBusy());
}

TEST_F(WifiAreaRunTest, CancelAsksStopsAndStaysOpenRefusedUploadFailsAtOnce) {
    run->InvertAreas();
    run->InvertVehicles();
    run->Save();
    Send(Lib::kUpload, 2, 0);
    confirmAnswer = false;
    // The result says whether the window may close. A refused question changes nothing, so the run
    // goes on and the window stays.
    EXPECT_FALSE(run->Cancel());
    EXPECT_TRUE(run->IsRunning());
    confirmAnswer = true;
    EXPECT_FALSE(run->Cancel());  // stopped, the window stays
    EXPECT_FALSE(run->IsRunning());
    EXPECT_FALSE(run->IsBusy());
    EXPECT_FALSE(run->IsTicking());
    EXPECT_EQ(run->GetStep(), CWifiAreaRun::kStepStart);
    EXPECT_EQ(States(), (std::vector<std::string>(3, "T40219")));
    EXPECT_EQ(tips, (std::vector<std::string>{"?T40213", "?T40213"}));
    EXPECT_TRUE(run->Cancel());  // nothing runs: the window may close

    tips.clear();
    // Makes the start of the upload fail. The ticks are still in place from the stopped run, so
    // Save gets as far as the upload again, and the tip joins text 40052 with the text of result
    // code 101, not of the 1 set here.
    fake->uploadStartResult = 1;
    run->Save();
    QCoreApplication::processEvents();
    EXPECT_EQ(tips, (std::vector<std::string>{"T40052" + model::GetResultCodeText(101).toStdString()}));
    EXPECT_FALSE(run->IsBusy());
    EXPECT_FALSE(run->IsRunning());
}

// A list that cannot be written whole is not sent: a tip, and the run stays idle without an upload.
TEST_F(WifiAreaRunTest, AListThatCannotBeWrittenIsNotSent) {
    struct Case {
        const char* what;
        std::function<void()> save;
    };
    const Case cases[] = {
        {"full disk",
         [this] {
             // The limit holds for this one Save only. Sixteen bytes are enough to open the file
             // and begin it, but not for a list with an area in it, so the failure comes during
             // writing.
             const testsupport::ScopedFileSizeLimit full(16);  // a few bytes
             run->Save();
         }},
        {"folder gone",
         [this] {
             // The folder "gone" is never created, so here it is the opening of the file that
             // fails.
             run->SetFilePath(QString::fromStdString(m_dir.Folder()) + "gone/wifi_areas.xml");
             run->Save();
         }},
    };
    // Ticked once, outside the loop: the failed saves leave the ticks alone, and a second
    // inversion would clear them and lead to the nothing-ticked tips.
    run->InvertAreas();
    run->InvertVehicles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tips.clear();
        // Taken before the save, since a failed save must leave the step where it was, whichever
        // it is.
        const int step = run->GetStep();
        c.save();
        QCoreApplication::processEvents();
        EXPECT_EQ(tips, (std::vector<std::string>{"T40223"}));
        EXPECT_FALSE(run->IsBusy());
        EXPECT_FALSE(run->IsRunning());
        EXPECT_EQ(run->GetStep(), step);
        EXPECT_FALSE(run->IsBlinking());
        EXPECT_TRUE(fake->Calls().empty());
        EXPECT_EQ(States(), (std::vector<std::string>(3, "T40045")));
    }
}

// The list is written in a folder of the run's own under the temporary folder, which no other user can enter: a
// link a local user put where a shared name would be ("<temp>/ORV/wifi_areas.xml") leads nowhere, and two runs
// never share a file. The folder goes with the run.
TEST_F(WifiAreaRunTest, TheListIsWrittenInAFolderOfTheRunsOwn) {
    testsupport::TempDir temp;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    // Set before the two runs below are made, so that the folders they choose lie under this
    // test's own one. The fixture's run already has its path.
    qputenv("TMPDIR", QByteArray::fromStdString(temp.Path().string()));
    std::filesystem::create_directory(temp / "ORV");
    testsupport::WriteFile(temp / "victim.txt", "the operator's file");
    // Anything written to the shared name would go through the link into victim.txt, so the
    // unchanged text checked below shows that this path was not used.
    std::filesystem::create_symlink(temp / "victim.txt", temp / "ORV" / "wifi_areas.xml");

    // SetFilePath is not called on this run or the other, so both show the path a run chooses by
    // itself.
    auto own = std::make_unique<CWifiAreaRun>(CWifiAreaRun::View{});
    const CWifiAreaRun other(CWifiAreaRun::View{});
    own->Load();
    own->SetAreaTicked(0, true);
    own->SetVehicleTicked(0, true);
    own->Save();
    const QString path = own->GetFilePath();
    const QFileInfo folder(QFileInfo(path).path());
    EXPECT_TRUE(folder.path().startsWith(QString::fromStdString(temp.Path().string()))) << path.toStdString();
    // For a folder the execute bit is the right to enter it, so neither group nor others may list
    // or enter.
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_NE(QFileInfo(other.GetFilePath()).path(), folder.filePath());
    EXPECT_EQ(ReadBack(path).size(), 1u);
    EXPECT_EQ(testsupport::ReadFile(temp / "victim.txt"), "the operator's file");
    own.reset();
    // Asks the file system anew by path; the QFileInfo object above may still hold what it read
    // while the folder existed.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath()));

    // A null value means the variable was not set before, so it is removed again and not left
    // behind as an empty one.
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
}

// The real library against platsim: one upload and three deliveries at once, one device refusing.
TEST_F(WifiAreaRunTest, DeliversThroughThePlatform) {
    // The double is dropped first and the default calls are set after it, so the real library's
    // calls are the ones in force from here on.
    fake.reset();
    SetTransferCalls(TransferCalls());
    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    platsim::CDataServer::Script script;
    // Makes V2's device answer with result 5, so one of the three deliveries fails while the
    // others go through.
    script.deviceResults["V2"] = 5;
    sim.Data().SetScript(script);
    CLinkaraSession session(sim);
    ASSERT_TRUE(session.LoggedIn());
    run->SetAreaTicked(0, true);
    run->InvertVehicles();
    run->Save();
    // Nothing else ticks the run in this test, so the polling does it. The closing tip is the
    // first tip expected, and its arrival ends the wait.
    ASSERT_TRUE(fleettest::WaitFor(
        [&] {
            run->ProgressTick();
            return !tips.empty();
        },
        20000));
    EXPECT_EQ(tips, (std::vector<std::string>{"T40221"}));
    EXPECT_EQ(States(), (std::vector<std::string>{"T40217", model::GetResultCodeText(5).toStdString(), "T40217"}));
    // The refused delivery counts its full 100 as well: 100 + 3 * 100 = 400. Otherwise a run with
    // one failure would never reach its end.
    EXPECT_EQ(run->GetProgressPos(), 400);
    EXPECT_EQ(run->GetStep(), CWifiAreaRun::kStepFinished);
    // The server holds the list as written; each delivery named kind 104 and the device's file name.
    QFile file(run->GetFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    const auto deliveries = platsim::Deliveries(sim.Data().Connections());
    // The refused one is among the three, since V2 was sent its delivery before it answered, and
    // all of them share the single upload counted below.
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(platsim::CountUploads(sim.Data().Connections()), 1);
    for (const platsim::DeviceDelivery& d : deliveries) {
        EXPECT_EQ(d.value, 104);
        EXPECT_EQ(d.deviceFile, "wifi_areas.xml");
        // The stored file is looked up under the name the delivery gave, which ties each device's
        // delivery to the very bytes the run wrote.
        const auto held = sim.Data().StoredFile(d.storedName);
        ASSERT_TRUE(held);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(held->data()), static_cast<qsizetype>(held->size())),
                  written);
    }
}

}  // namespace
