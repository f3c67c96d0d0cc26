// The track point list and the information pane: the cells a row shows for its point (state column by device
// type, distance mode, fix and fuel sensor), addresses filled in from the geocoder (an injected one, and the
// real one against platsim's reverse geocoding), the pane's track messages, the click that selects a point,
// the vehicle change, and the export read back from the written workbook (which asks the geocoder nothing).

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "HttpResponder.h"
#include "ReverseGeocode.h"
#include "ShellTestSupport.h"
#include "TempDir.h"
#include "TrackPointTestSupport.h"
#include "XlsxReadBack.h"
#include "cartola/cartola.h"
#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "foundation/ConfigLumivoINI.h"
#include "map/track/DlgPaneTrackInfo.h"
#include "map/track/TrackMessages.h"
#include "map/track/WndTrackSpeed.h"
#include "map/track/WndTrackYouliang.h"
#include "services/ExcelExport.h"
#include "model/GPSAddreeParseManager.h"
#include "model/MapLibraryCartola.h"
#include "model/SvrVersion.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

using namespace shelltest;
using Col = CTrackPointListModel::Column;

namespace {

enum : int32_t { kFuelCar = 1, kTruck = 2, kPlainCar = 3 };
constexpr uint32_t kFuelFeature = 1u << 7;  // with server version 2

class TrackInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareEnvironment();
        g_SvrVersion.Set(2);
        m_unit = g_ConfigLumivoINI.GetSpeedUnit();
        g_ConfigLumivoINI.SetSpeedUnit(0);
        DevicePtr fuelDevice = MakeDevice({.id = 10, .idno = "D10", .features = kFuelFeature});
        model::DevListDevice record = fuelDevice->GetDevInfo();
        record.SetU8(model::dev::kSensorCount, 1);
        record.SetText(model::dev::kSensorNames, model::veh::kNameTextSize, "Cab");
        fuelDevice->SetDevInfo(record);
        VehicleMap vehicles;
        vehicles["V1"] = MakeVehicle(kFuelCar, "V1", 1, {fuelDevice}, "Car 1");
        vehicles["V2"] = MakeVehicle(kTruck, "V2", 1, {MakeDevice({.id = 20, .idno = "D20"})}, "Truck 2");
        model::DevListVehicle truck = vehicles["V2"]->GetInfo();
        truck.SetI32(model::veh::kDevType, 5);
        vehicles["V2"]->SetInfo(truck);
        vehicles["V3"] = MakeVehicle(kPlainCar, "V3", 1, {MakeDevice({.id = 30, .idno = "D30"})}, "Car 3");
        g_VehicleBaseMgr.Clear();
        g_VehicleBaseMgr.Merge(vehicles, {});

        // Point 0: 60 km/h heading north, 12.345 km accumulated, device at 50 km, 5.07 L, 21.5 degrees in the cab.
        AddPoint("V1", true, 600, 12345, 50000, 507, 215);
        AddPoint("V1", false, 0, 12345, 50000, 0, 0);  // no fix
        AddPoint("V2", true, 300, 100, 1000, 0, 0);    // not a vehicle device
        AddPoint("V3", true, 300, 100, 1000, 0, 0);    // no fuel sensor
        AddPoint("X9", true, 300, 100, 1000, 0, 0);    // unknown vehicle
    }
    void TearDown() override {
        g_ConfigLumivoINI.SetSpeedUnit(m_unit);
        g_VehicleBaseMgr.Clear();
        g_SvrVersion.Clear();
    }

    void AddPoint(const char* idno, bool fix, uint32_t speedTenths, uint32_t mileage, uint32_t deviceMileage,
                  uint32_t fuel, int16_t temperature) {
        _VehicleTrack_S p =
            tracktest::MakePoint(22.5, 114.0, static_cast<int>(m_points.size()) * 10, deviceMileage, fix);
        p.SetIdno(idno);
        p.gps.speedWord = (fuel << 14) | speedTenths;
        p.gps.temperatures[0] = temperature;
        p.mileage = mileage;
        m_points.push_back(p);
    }
    CTrackPointListModel::PointSource Source() {
        return [this](int index) {
            return index >= 0 && index < static_cast<int>(m_points.size()) && !m_bCleared ? &m_points[index] : nullptr;
        };
    }
    QString Speed(const char* text) { return English(20007) + u':' + QString::fromUtf8(text); }

    int m_unit = 0;
    bool m_bCleared = false;
    std::vector<_VehicleTrack_S> m_points;
};

TEST_F(TrackInfoTest, CellsShowThePointForItsVehicle) {
    CTrackPointListModel model(Source(), [](int32_t, int32_t, int32_t) { return false; });
    model.SetRowCount(6);
    const QString north = English(20077);
    const QString fuel = English(39665) + QStringLiteral(":5.07 ") + English(39664);
    const QString mileage = English(39631) + u':';

    EXPECT_EQ(model.CellText(0, Col::kNumber), QStringLiteral("1"));
    EXPECT_EQ(model.CellText(0, Col::kRelation), QStringLiteral("0"));
    EXPECT_EQ(model.CellText(0, Col::kTime), QStringLiteral("2024-05-06 08:00:00"));
    EXPECT_EQ(model.CellText(0, Col::kAddress), QStringLiteral("114.000000, 22.500000"));  // until the geocoder answers
    // A device without its disk reports: the alarm text colours the row as a warning.
    EXPECT_FALSE(model.CellText(0, Col::kAlarm).isEmpty());
    EXPECT_EQ(model.CellText(0, Col::kStatusWord), QStringLiteral("Warning"));
    EXPECT_EQ(model.CellText(0, Col::kState), Speed("60.00 km/h(") + north + QStringLiteral("),") + mileage +
                                                  QStringLiteral("12.35/50.00 km,Cab:21.5 ,") + fuel);
    model.SetDistanceMode(1);
    EXPECT_EQ(model.CellText(0, Col::kState), Speed("60.00 km/h(") + north + QStringLiteral("),") + mileage +
                                                  QStringLiteral("12.35 km,Cab:21.5 ,") + fuel);
    // Without a fix: no mileage; the temperatures and the fuel stay.
    EXPECT_EQ(model.CellText(1, Col::kState), English(20007) + u':' + English(20085) + QStringLiteral(",Cab:0.0 ,") +
                                                  English(39665) + QStringLiteral(":0.00 ") + English(39664));
    EXPECT_EQ(model.CellText(1, Col::kAddress), English(20085));
    // Device type 5: empty state, the other columns filled.
    EXPECT_TRUE(model.CellText(2, Col::kState).isEmpty());
    EXPECT_EQ(model.CellText(2, Col::kNumber), QStringLiteral("3"));
    // No fuel sensor: no fuel part.
    EXPECT_EQ(model.CellText(3, Col::kState),
              Speed("30.00 km/h(") + north + QStringLiteral("),") + mileage + QStringLiteral("0.10 km"));
    // An unknown vehicle, a row past the points, a row past the count: empty.
    for (int row : {4, 5, 6})
        for (int column = 0; column < Col::kColumnCount; ++column)
            EXPECT_TRUE(model.CellText(row, column).isEmpty()) << row << "," << column;

    EXPECT_EQ(model.headerData(Col::kRelation, Qt::Horizontal).toString(), QStringLiteral("Relation"));
    EXPECT_EQ(model.headerData(Col::kState, Qt::Horizontal).toString(), English(39645));
}

// The list grows with the batches of points, each batch's new rows inserted as one range; rows that a count
// made ahead of their points are asked again when the points come; a count grows and shrinks the rows as ranges
// too; a cleared track takes its rows with it at once, and the next batch's rows start from the first.
TEST_F(TrackInfoTest, BatchesOfPointsInsertRowsAsRanges) {
    CTrackPointListModel model(Source(), [](int32_t, int32_t, int32_t) { return false; });
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    const auto range = [](const QSignalSpy& spy, int n) { return std::pair(spy[n][1].toInt(), spy[n][2].toInt()); };
    model.PointsLent(2);
    model.PointsLent(2);  // nothing new
    model.PointsLent(3);
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(range(inserted, 0), std::pair(0, 1));
    EXPECT_EQ(range(inserted, 1), std::pair(2, 2));
    EXPECT_TRUE(changed.isEmpty());

    model.SetRowCount(5);  // announced: two rows ahead of their points
    ASSERT_EQ(inserted.count(), 3);
    EXPECT_EQ(range(inserted, 2), std::pair(3, 4));
    changed.clear();
    model.PointsLent(5);
    EXPECT_EQ(inserted.count(), 3);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 3);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 4);
    model.SetRowCount(4);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(range(removed, 0), std::pair(4, 4));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(reset.count(), 0);

    model.TrackCleared();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);
    model.PointsLent(1);
    EXPECT_EQ(range(inserted, inserted.count() - 1), std::pair(0, 0));
    model.PointsLent(3);
    EXPECT_EQ(range(inserted, inserted.count() - 1), std::pair(1, 2));
    EXPECT_EQ(reset.count(), 1);
}

TEST_F(TrackInfoTest, AddressesFillInOnceAndStaleAnswersAreDropped) {
    std::vector<std::tuple<int32_t, int32_t, int32_t>> asked;
    CTrackPointListModel* model = nullptr;
    CTrackPointListModel owned(Source(), [&](int32_t tag, int32_t lon, int32_t lat) {
        asked.emplace_back(tag, lon, lat);
        return true;
    });
    model = &owned;
    model->SetRowCount(5);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    EXPECT_EQ(model->CellText(0, Col::kAddress), QStringLiteral("114.000000, 22.500000"));
    EXPECT_EQ(model->CellText(0, Col::kAddress), QStringLiteral("114.000000, 22.500000"));
    ASSERT_EQ(asked.size(), 1u);  // asked once, while the answer is on its way
    EXPECT_EQ(std::get<1>(asked[0]), 114000000);
    EXPECT_EQ(std::get<2>(asked[0]), 22500000);
    model->CellText(1, Col::kAddress);  // no fix: nothing to ask
    EXPECT_EQ(asked.size(), 1u);

    CTrackAddressCache::Answer(&model->Addresses(), std::get<0>(asked[0]), true, QStringLiteral("7 Mill Road"));
    QTRY_COMPARE(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(model->CellText(0, Col::kAddress), QStringLiteral("7 Mill Road"));

    // A new track: the old answers no longer fit its points.
    model->CellText(3, Col::kAddress);
    ASSERT_EQ(asked.size(), 2u);
    model->TrackCleared();
    model->SetRowCount(5);  // the new track's rows
    CTrackAddressCache::Answer(&model->Addresses(), std::get<0>(asked[1]), true, QStringLiteral("stale"));
    QCoreApplication::processEvents();
    EXPECT_EQ(model->CellText(3, Col::kAddress), QStringLiteral("114.000000, 22.500000"));
    EXPECT_EQ(model->CellText(0, Col::kAddress), QStringLiteral("114.000000, 22.500000"));
}

// An export reads every point's cells: the addresses found so far, the coordinates for the rest, and it asks the
// geocoder for none of them, however long it lets the geocoder's answers come back.
TEST_F(TrackInfoTest, TheExportAsksTheGeocoderNothing) {
    for (int i = 0; i < 300; ++i) AddPoint("V1", true, 600, 12345, 50000, 507, 215);
    std::vector<int32_t> asked;
    CTrackPointListModel* model = nullptr;
    CTrackPointListModel owned(Source(), [&](int32_t tag, int32_t, int32_t) {
        asked.push_back(tag);
        CTrackAddressCache::Answer(&model->Addresses(), tag, true, QStringLiteral("7 Mill Road"));
        return true;
    });
    model = &owned;
    model->SetRowCount(static_cast<int>(m_points.size()));
    model->CellText(0, Col::kAddress);  // shown
    QTRY_COMPARE(model->CellText(0, Col::kAddress), QStringLiteral("7 Mill Road"));
    ASSERT_EQ(asked.size(), 1u);

    QTableView list;
    list.setModel(model);
    testsupport::TempDir dir;
    const QString path = QString::fromStdString((dir / "track.xlsx").string());
    shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest&) { return path; });
    controls::SetMsgTipHook([](int, const QString&) { return 1; });
    CExcelExport().ExportListCtrlToExcel(&list, QStringLiteral("Report"));
    ASSERT_TRUE(testsupport::WaitForExports());
    controls::SetMsgTipHook(nullptr);

    EXPECT_EQ(asked.size(), 1u);
    const testsupport::XlsxSheet sheet = testsupport::ReadXlsxFirstSheet(path);
    ASSERT_TRUE(sheet.bRead);
    ASSERT_EQ(sheet.rows.size(), m_points.size() + 1);
    EXPECT_EQ(sheet.rows[1].value(Col::kAddress), QStringLiteral("7 Mill Road"));
    EXPECT_EQ(sheet.rows.back().value(Col::kAddress), QStringLiteral("114.000000, 22.500000"));
}

TEST_F(TrackInfoTest, TheProgramsGeocoderFillsAddressesFromPlatsim) {
    platsim::CRecorder recorder;
    platsim::CHttpResponder http(&recorder);
    http.SetPage(platsim::kReversePath, &platsim::ReverseGeocodeJson, "application/json");
    ASSERT_TRUE(http.Start());
    const model::MapLibraryCalls saved = model::GetMapLibraryCalls();
    model::SetMapLibraryCalls(model::CartolaMapLibraryCalls());
    MAP_SetGeocoderService(("http://127.0.0.1:" + std::to_string(http.Port()) + "/").c_str());
    g_GPSAddreeParseManager.CloseGeocoder();
    ASSERT_EQ(g_GPSAddreeParseManager.OpenGeocoderFor(0), 1);

    {
        CTrackPointListModel model(Source());
        model.SetRowCount(4);
        EXPECT_EQ(model.CellText(3, Col::kAddress), QStringLiteral("114.000000, 22.500000"));
        QElapsedTimer waited;
        waited.start();
        while (!model.CellText(3, Col::kAddress).endsWith(QStringLiteral("Demo City")) && waited.elapsed() < 20000)
            QTest::qWait(20);
        EXPECT_TRUE(model.CellText(3, Col::kAddress).endsWith(QStringLiteral(", Demo City")))
            << model.CellText(3, Col::kAddress).toStdString();
    }
    g_GPSAddreeParseManager.CloseGeocoder();
    MAP_SetGeocoderService(nullptr);
    model::SetMapLibraryCalls(saved);
    http.Stop();
}

// The pane under a parent that records what the pane posts to it.
class TrackInfoPaneTest : public TrackInfoTest {
protected:
    void SetUp() override {
        TrackInfoTest::SetUp();
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(900, 300);
        platform::ui::MessageTargetOf(m_parent.get())->SetHandler(WM_TRACK_SELECTPOINT, [this](WPARAM w, LPARAM) {
            m_selected.push_back(static_cast<int>(w));
            return LRESULT(0);
        });
        m_pane = new CDlgPaneTrackInfo(
            m_parent.get(), Source(),
            [] { return QStringLiteral("Car 1_2024-05-06 08-00-00_2024-05-06 09-00-00.gps"); },
            [](int32_t, int32_t, int32_t) { return false; }, [this] { return m_generation; });
        m_pane->setGeometry(0, 0, 900, 300);
        m_parent->show();
        Send(WM_TRACK_POINT, m_points.size());  // one batch: every point
        Send(WM_TRACK_COUNT, m_points.size());
        Send(WM_TRACK_RECEIVED, 4);
    }
    void TearDown() override {
        m_parent.reset();
        TrackInfoTest::TearDown();
    }
    void Send(UINT message, WPARAM wParam, LPARAM lParam = 0) {
        platform::ui::MessageTargetOf(m_pane)->Dispatch(message, wParam, lParam);
    }

    std::unique_ptr<QWidget> m_parent;
    uint32_t m_generation = 0;
    CDlgPaneTrackInfo* m_pane = nullptr;
    std::vector<int> m_selected;
};

TEST_F(TrackInfoPaneTest, ReplayMessagesMoveListAndChartsAndAClickSelectsThePoint) {
    QTableView* list = m_pane->List();
    EXPECT_EQ(list->model()->rowCount(), 4);
    EXPECT_TRUE(list->isColumnHidden(Col::kRelation) && list->isColumnHidden(Col::kStatusWord));
    Send(WM_TRACK_PLAYSTART, 1);
    EXPECT_EQ(m_pane->GetDistanceMode(), 1);
    Send(WM_TRACK_PLAYPOS, 2);
    EXPECT_EQ(list->selectionModel()->selectedRows().value(0).row(), 2);
    EXPECT_EQ(m_pane->SpeedChart()->GetCurrentIndex(), 2);
    EXPECT_EQ(m_pane->FuelChart()->BarCount(), 3);
    Send(WM_TRACK_PLAYSTATE, 2);  // paused: nothing changes
    EXPECT_EQ(m_pane->SpeedChart()->GetCurrentIndex(), 2);
    Send(WM_TRACK_PLAYSTATE, 0);  // stopped: the charts rewind
    EXPECT_EQ(m_pane->SpeedChart()->GetCurrentIndex(), 0);

    list->scrollToTop();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 1)).center());
    QTRY_COMPARE(m_selected.size(), 1u);
    EXPECT_EQ(m_selected[0], 1);

    // The points go back to the control's pool: charts empty, and the list's rows go with them.
    m_bCleared = true;
    Send(WM_TRACK_CLEARED, 0);
    EXPECT_EQ(m_pane->SpeedChart()->PointsHeld(), 0u);
    EXPECT_EQ(m_pane->FuelChart()->PointsHeld(), 0u);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_TRUE(m_pane->ListModel()->CellText(0, Col::kTime).isEmpty());
}

// Messages that waited in the queue while their track was cleared are dropped; the next track's are taken.
TEST_F(TrackInfoPaneTest, MessagesOfAClearedTrackAreDropped) {
    Send(WM_TRACK_CLEARED, 0);
    m_generation = 1;
    Send(WM_TRACK_POINT, 4, 0);
    Send(WM_TRACK_PLAYPOS, 3, 0);
    EXPECT_EQ(m_pane->SpeedChart()->PointsHeld(), 0u);
    EXPECT_EQ(m_pane->SpeedChart()->GetCurrentIndex(), 0);
    EXPECT_TRUE(m_pane->List()->selectionModel()->selectedRows().isEmpty());
    Send(WM_TRACK_POINT, 4, 1);
    Send(WM_TRACK_PLAYPOS, 3, 1);
    EXPECT_EQ(m_pane->FuelChart()->PointsHeld(), 4u);
    EXPECT_EQ(m_pane->FuelChart()->GetCurrentIndex(), 3);
    EXPECT_EQ(m_pane->List()->selectionModel()->selectedRows().value(0).row(), 3);
}

TEST_F(TrackInfoPaneTest, VehicleChangeShowsTheFuelTabByTheMainDevice) {
    EXPECT_FALSE(m_pane->TabButton(CDlgPaneTrackInfo::kTabFuel)->isVisible());
    m_pane->OnTabSpeed();
    EXPECT_TRUE(m_pane->SpeedChart()->isVisible());
    EXPECT_FALSE(m_pane->List()->isVisible());
    Send(WM_TRACK_VEHICLE, 999);  // no such vehicle: nothing changes
    EXPECT_EQ(m_pane->GetCurrentTab(), CDlgPaneTrackInfo::kTabSpeed);
    Send(WM_TRACK_VEHICLE, kFuelCar);
    EXPECT_EQ(m_pane->GetCurrentTab(), CDlgPaneTrackInfo::kTabList);
    EXPECT_TRUE(m_pane->TabButton(CDlgPaneTrackInfo::kTabFuel)->isVisible());
    EXPECT_TRUE(m_pane->TabButton(CDlgPaneTrackInfo::kTabList)->m_bPressedLook);
    m_pane->OnTabFuel();
    EXPECT_TRUE(m_pane->FuelChart()->isVisible());
    EXPECT_FALSE(m_pane->TabButton(CDlgPaneTrackInfo::kTabList)->m_bPressedLook);
    Send(WM_TRACK_VEHICLE, kPlainCar);
    EXPECT_FALSE(m_pane->TabButton(CDlgPaneTrackInfo::kTabFuel)->isVisible());
    EXPECT_TRUE(m_pane->List()->isVisible());
}

TEST_F(TrackInfoPaneTest, ExportProposesTheTrackNameAndWritesWhatTheCellsShow) {
    testsupport::TempDir dir;
    const QString path = QString::fromStdString((dir / "track.xlsx").string());
    std::vector<shell::FileChoiceRequest> asked;
    shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest& request) {
        asked.push_back(request);
        return path;
    });
    std::vector<QString> tips;
    controls::SetMsgTipHook([&](int, const QString& text) {
        tips.push_back(text);
        return 1;
    });
    Send(WM_TRACK_EXPORT, 0);
    ASSERT_TRUE(testsupport::WaitForExports());
    controls::SetMsgTipHook(nullptr);

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].start, QStringLiteral("Car 1_2024-05-06 08-00-00_2024-05-06 09-00-00.xlsx"));
    ASSERT_EQ(tips.size(), 1u);
    const testsupport::XlsxSheet sheet = testsupport::ReadXlsxFirstSheet(path);
    ASSERT_TRUE(sheet.bRead);
    EXPECT_EQ(sheet.sheetName, English(35017));
    ASSERT_EQ(sheet.rows.size(), 5u);
    QStringList headings;
    for (int c = 0; c < Col::kRelation; ++c) headings << English(CTrackPointListModel::ColumnCaptionId(c));
    EXPECT_EQ(sheet.rows[0], headings);
    for (int row = 0; row < 4; ++row) {
        QStringList cells;
        for (int c = 0; c < Col::kRelation; ++c) cells << m_pane->ListModel()->CellText(row, c);
        while (!cells.isEmpty() && cells.back().isEmpty()) cells.removeLast();  // the sheet has no empty tail cells
        EXPECT_EQ(sheet.rows[row + 1], cells) << row;
    }
}

}  // namespace
