// The record search module: the switchboard's relays and layout, the condition pane searching a vehicle through
// platsim's record service on loopback, its rules on places and times, the module chooser and the vehicle task
// list of the track replay page.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimeEdit>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "FormFit.h"
#include "MapTables.h"
#include "PlaybackTestSupport.h"
#include "RecordServer.h"
#include "ShellTestSupport.h"
#include "common/DlgLoading.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/CxTextButton.h"
#include "controls/XGroupBox.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "map/track/DlgPaneTrackBackControl.h"
#include "model/GpsText.h"
#include "model/LoadThreadNet.h"
#include "model/ModelRecords.h"
#include "model/QueryRecordStore.h"
#include "model/RecordStore.h"
#include "model/VMgrDevice.h"
#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBaseMgr.h"
#include "playback/ui/DlgRecSearch.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/logic/SearchConditions.h"
#include "playback/ui/DlgRecPlayback.h"
#include "playback/ui/DlgRecSearchCondition.h"
#include "playback/ui/DlgRecSearchInfo.h"
#include "playback/ui/DlgVehicleTask.h"
#include "playback/ui/DlgVurResAndBack.h"
#include "streamora/streamora.h"

namespace {

struct Relayed {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

using playbacktest::PumpUntil;

class DlgRecSearchTest : public ::testing::Test {
protected:
    static constexpr int kBus = 7;

    void SetUp() override {
        shelltest::PrepareEnvironment();
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips.push_back(text);
            return IDOK;
        });
        VehicleMap vehicles;
        vehicles["BUS-7"] = shelltest::MakeVehicle(
            kBus, "BUS-7", 4, {shelltest::MakeDevice({.id = 70, .idno = "DEV07", .channels = "1,2,3,4"})}, "Bus 7");
        g_VehicleBaseMgr.Clear();
        g_VehicleBaseMgr.Merge(vehicles, {});
        m_module = std::make_unique<CDlgRecSearch>(nullptr);
        // What reaches the results pane; found files are taken over and kept.
        platform::ui::CMessageTarget* results = platform::ui::MessageTargetOf(m_module->Results());
        for (UINT message : {WM_RECSEARCH_VEHICLE, WM_RECSEARCH_STARTED, WM_RECSEARCH_ALARMTYPE}) {
            results->SetHandler(message, [this, message](WPARAM wParam, LPARAM lParam) -> LRESULT {
                m_relayed.push_back({message, wParam, lParam});
                return 0;
            });
        }
        results->SetHandler(WM_SEARCH_FILE, [this](WPARAM wParam, LPARAM) -> LRESULT {
            m_files.emplace_back(reinterpret_cast<FoundFileEntry*>(wParam));
            return 0;
        });
    }
    void TearDown() override {
        m_module.reset();
        controls::SetMsgTipHook({});
        g_VehicleBaseMgr.Clear();
    }
    CDlgRecSearchCondition* Conditions() const { return m_module->Conditions(); }
    std::vector<Relayed> RelayedOf(UINT message) const {
        std::vector<Relayed> out;
        for (const Relayed& r : m_relayed)
            if (r.message == message) out.push_back(r);
        return out;
    }

    std::unique_ptr<CDlgRecSearch> m_module;
    std::vector<QString> m_tips;
    std::vector<Relayed> m_relayed;
    std::vector<std::unique_ptr<FoundFileEntry>> m_files;
};

QRect Rect(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace

// 70 % playback over 30 % results right of the 245-pixel condition column; a client without height moves
// nothing; the relays pass file type and alarm type as the results pane expects them.
TEST_F(DlgRecSearchTest, LaysOutAndRelaysToTheResultsPane) {
    m_module->show();
    m_module->resize(1000, 500);
    EXPECT_EQ(Conditions()->geometry(), Rect(0, 0, 245, 500));
    EXPECT_EQ(m_module->Playback()->geometry(), Rect(245, 0, 1000, 350));
    EXPECT_EQ(m_module->Results()->geometry(), Rect(245, 350, 1000, 500));
    EXPECT_TRUE(m_module->Chooser()->isHidden()) << "Client bit 18 is off";
    m_module->resize(1000, 0);
    EXPECT_EQ(m_module->Results()->geometry(), Rect(245, 350, 1000, 500)) << "height 0 leaves the children";

    const HWND module = platform::ui::HwndOf(m_module.get());
    SendMessage(module, WM_RECSEARCH_STARTED, kFileTypePicture, 3);
    SendMessage(module, WM_RECSEARCH_ALARMTYPE, 19, 0);
    ASSERT_EQ(RelayedOf(WM_RECSEARCH_STARTED).size(), 1u);
    EXPECT_EQ(RelayedOf(WM_RECSEARCH_STARTED)[0].wParam, WPARAM{kFileTypePicture});
    EXPECT_EQ(RelayedOf(WM_RECSEARCH_STARTED)[0].lParam, 0) << "the alarm type is not relayed with the start";
    EXPECT_EQ(RelayedOf(WM_RECSEARCH_ALARMTYPE)[0].wParam, WPARAM{19});

    // Without a results pane that takes it, the module frees the entry (ASan shows a leak otherwise).
    platform::ui::MessageTargetOf(m_module->Results())->SetHandler(WM_SEARCH_FILE, {});
    SendMessage(module, WM_SEARCH_FILE, reinterpret_cast<WPARAM>(new FoundFileEntry{}), 0);

    m_module->resize(1000, 500);
    SendMessage(module, WM_RECSEARCH_LOADING, 1, 0);
    EXPECT_TRUE(m_module->Loading()->isVisible());
    SendMessage(module, WM_RECSEARCH_LOADING, 0, 0);
    EXPECT_FALSE(m_module->Loading()->isVisible());
}

TEST_F(DlgRecSearchTest, PlayRequestEndsAtTheGivenSecondOrTheFileEnd) {
    FoundFileEntry entry{};
    entry.record.nEndSeconds = 40000;
    EXPECT_EQ(CDlgRecSearch::PlayEndSecond(entry, 36000), 36000);
    EXPECT_EQ(CDlgRecSearch::PlayEndSecond(entry, 0), 40000);
}

// Choosing a vehicle shows it and tells the results pane; a search of the day through the record service
// stamps each file with the device and the search's kind, drops alarm files for record type normal, and
// returns the pane to idle at the end; during the search the inputs are off and a new vehicle is ignored.
TEST_F(DlgRecSearchTest, SearchesAVehicleThroughTheRecordService) {
    platsim::CRecordServer server;
    ASSERT_TRUE(server.Start());
    STREAMORA_SetDirSvr("127.0.0.1", server.Port());
    STREAMORA_SetSession("0123456789abcdef0123456789abcdefXYZ");
    for (int i = 0; i < 3; ++i) {
        platsim::CRecordServer::File file;
        file.devIdno = "DEV07";
        file.name = "/rec/DEV07/ch" + std::to_string(i) + "-20160507.mdvx";
        file.year = 2016;
        file.month = 5;
        file.day = 7;
        file.begSeconds = 3600 * (i + 1);
        file.endSeconds = 3600 * (i + 1) + 1800;
        file.sizeBytes = 200000;
        file.value296 = static_cast<uint32_t>(i);
        file.value304 = i == 2 ? 1 : 0;  // record type alarm
        server.AddFile(file);
    }
    m_module->resize(1000, 600);
    m_module->show();
    Conditions()->SetVehiclePicker([](QWidget*, int*, int*) { return false; });

    m_module->SelectVehicle(kBus, -1);
    EXPECT_EQ(Conditions()->VehicleEdit()->text(), QStringLiteral("Bus 7"));
    ASSERT_EQ(RelayedOf(WM_RECSEARCH_VEHICLE).size(), 1u);
    EXPECT_EQ(RelayedOf(WM_RECSEARCH_VEHICLE)[0].wParam, WPARAM{kBus});

    Conditions()->DateEdit()->setDate(QDate(2016, 5, 7));
    Conditions()->Radio(CDlgRecSearchCondition::kIdNormal)->click();
    EXPECT_TRUE(Conditions()->AlarmTypeList()->isHidden());
    Conditions()->SearchButton()->click();
    ASSERT_TRUE(Conditions()->IsSearching());
    EXPECT_EQ(Conditions()->SearchButton()->GetCaption(), CLanguage::Text(27026));
    EXPECT_FALSE(Conditions()->DateEdit()->isEnabled());
    EXPECT_TRUE(m_module->Loading()->isVisible());
    ASSERT_EQ(RelayedOf(WM_RECSEARCH_STARTED).size(), 1u);
    EXPECT_EQ(RelayedOf(WM_RECSEARCH_STARTED)[0].wParam, WPARAM{kFileTypeRecording});
    m_module->SelectVehicle(99, 1);
    EXPECT_EQ(m_module->GetVehicle(), kBus) << "ignored while searching";

    ASSERT_TRUE(PumpUntil([this] { return !Conditions()->IsSearching(); }));
    EXPECT_TRUE(m_tips.empty());
    ASSERT_EQ(m_files.size(), 2u) << "the alarm file is dropped";
    for (const auto& file : m_files) {
        EXPECT_STREQ(file->record.szDevIdno, "DEV07");
        EXPECT_EQ(file->fileType, kFileTypeRecording);
        EXPECT_EQ(file->location, kLocationDevice);
    }
    EXPECT_EQ(Conditions()->SearchButton()->GetCaption(), CLanguage::Text(27009));
    EXPECT_TRUE(Conditions()->DateEdit()->isEnabled());
    EXPECT_FALSE(m_module->Loading()->isVisible());
    server.Stop();
}

// Begin not before end refuses with 27029; a failed search ends the search and shows 27033 and the code's text.
TEST_F(DlgRecSearchTest, RefusedTimesAndFailedSearches) {
    platsim::CRecordServer server;
    ASSERT_TRUE(server.Start());
    STREAMORA_SetDirSvr("127.0.0.1", server.Port());
    STREAMORA_SetSession("0123456789abcdef0123456789abcdefXYZ");
    platsim::CRecordServer::Script silent;
    silent.searchSilent = true;
    server.SetScript(silent);
    m_module->SelectVehicle(kBus, 1);
    Conditions()->BeginTimeEdit()->setTime(QTime(10, 0, 0));
    Conditions()->EndTimeEdit()->setTime(QTime(10, 0, 0));
    Conditions()->OnSearchButton();
    ASSERT_EQ(m_tips.size(), 1u);
    EXPECT_EQ(m_tips[0], CLanguage::Text(CSearchConditions::kTextBeginNotBeforeEnd));
    EXPECT_FALSE(Conditions()->IsSearching());

    Conditions()->EndTimeEdit()->setTime(QTime(11, 0, 0));
    Conditions()->Radio(CDlgRecSearchCondition::kIdStorage)->click();
    Conditions()->OnSearchButton();
    ASSERT_TRUE(Conditions()->IsSearching());
    Conditions()->OnSearchEnd(4, 0);
    EXPECT_TRUE(Conditions()->IsSearching()) << "progress is no end";
    Conditions()->OnSearchEnd(kSearchStateFailed, 107);
    EXPECT_FALSE(Conditions()->IsSearching());
    ASSERT_EQ(m_tips.size(), 2u);
    EXPECT_EQ(m_tips[1], CLanguage::Text(CSearchConditions::kTextSearchFailed) + model::GetResultCodeText(107));
    server.Stop();
}

// Pictures leave the local disk for the device and close it; logs close every place but the device, and a
// finished search opens only the places the file type allows.
TEST_F(DlgRecSearchTest, PlacesFollowTheFileType) {
    CDlgRecSearchCondition* c = Conditions();
    const auto radio = [c](int id) { return c->Radio(id); };
    EXPECT_TRUE(radio(CDlgRecSearchCondition::kIdDevice)->isChecked());
    EXPECT_TRUE(radio(CDlgRecSearchCondition::kIdRecording)->isChecked());
    EXPECT_TRUE(radio(CDlgRecSearchCondition::kIdAll)->isChecked());
    radio(CDlgRecSearchCondition::kIdLocal)->click();
    radio(CDlgRecSearchCondition::kIdPicture)->click();
    EXPECT_EQ(c->Conditions().GetLocation(), kLocationDevice);
    EXPECT_TRUE(radio(CDlgRecSearchCondition::kIdDevice)->isChecked());
    EXPECT_FALSE(radio(CDlgRecSearchCondition::kIdLocal)->isChecked());
    EXPECT_FALSE(radio(CDlgRecSearchCondition::kIdLocal)->isEnabled());
    EXPECT_FALSE(radio(CDlgRecSearchCondition::kIdRecording)->isChecked());
    c->OnFileType(kFileTypeLog);
    for (int id :
         {CDlgRecSearchCondition::kIdLocal, CDlgRecSearchCondition::kIdStorage, CDlgRecSearchCondition::kIdDownload})
        EXPECT_FALSE(radio(id)->isEnabled()) << id;
    c->EnableInputs(false);
    c->EnableInputs(true);
    EXPECT_FALSE(radio(CDlgRecSearchCondition::kIdStorage)->isEnabled()) << "logs stay on the device";
    c->OnFileType(kFileTypeRecording);
    EXPECT_TRUE(radio(CDlgRecSearchCondition::kIdLocal)->isEnabled());

    // Alarm recordings show the alarm-type list; with no row chosen the alarm type is 0.
    radio(CDlgRecSearchCondition::kIdAlarm)->click();
    EXPECT_FALSE(c->AlarmTypeList()->isHidden());
    c->AlarmTypeList()->setCurrentIndex(-1);
    EXPECT_EQ(c->GetAlarmType(), 0);
    c->AlarmTypeList()->setCurrentIndex(2);
    EXPECT_EQ(c->GetAlarmType(), 3);
}

// Every caption of the condition column shows whole, the map-object build's too: two places too wide to share a
// row take a row each.
TEST_F(DlgRecSearchTest, ConditionsShowTheirCaptionsWhole) {
    for (const uint32_t bits : {0u, 1u << 20}) {
        ScopedClientBits scoped({bits, 0});
        m_module = std::make_unique<CDlgRecSearch>(nullptr);
        m_module->resize(1000, 700);
        m_module->show();
        CDlgRecSearchCondition* c = Conditions();
        c->ApplyServerOptions();
        ASSERT_FALSE(c->Radio(CDlgRecSearchCondition::kIdDownload)->isHidden());
        c->Radio(CDlgRecSearchCondition::kIdAlarm)->click();
        EXPECT_EQ(shelltest::CutTexts(c), std::vector<std::string>{}) << bits;
    }
    m_module.reset();
}

// The chooser's two buttons share the strip's width from the vehicle group's left edge; in the record search
// module the record playback button stays pressed after a click on it.
TEST_F(DlgRecSearchTest, ChooserPlacesItsButtonsAndFollowsItsModule) {
    CDlgVurResAndBack chooser(CDlgVurResAndBack::kModeRecord, nullptr);
    chooser.resize(285, 50);
    chooser.PlaceButtons(20, 250);
    EXPECT_EQ(chooser.TrackButton()->geometry(), QRect(20, 15, 120, 35));
    EXPECT_EQ(chooser.RecordButton()->geometry(), QRect(150, 15, 120, 35));
    chooser.OnRecord();
    EXPECT_TRUE(chooser.RecordButton()->m_bPressedLook);
    EXPECT_FALSE(chooser.TrackButton()->m_bPressedLook);
    CDlgVurResAndBack track(CDlgVurResAndBack::kModeTrack, nullptr);
    EXPECT_TRUE(track.TrackButton()->m_bPressedLook);
}

namespace {

// The custom query of the vehicle task list, recorded.
struct QueryLog {
    std::string text;
    std::vector<int> ids;
    int opened = 0;
};
QueryLog g_query;

model::LoadThreadNetCalls RecordingQueryCalls() {
    model::LoadThreadNetCalls calls;
    calls.queryOpen = [](void** handle) {
        ++g_query.opened;
        *handle = &g_query;
        return 0;
    };
    calls.queryMsgCB = [](void*, void*, model::NetQueryMsgCallback) { return 0; };
    calls.queryCountCB = [](void*, void*, model::NetCountCallback) { return 0; };
    calls.queryDataCB = [](void*, void*, model::NetCustomDataCallback) { return 0; };
    calls.queryStart = [](void*, const int* ids, int count, int, const char* text, const char*) {
        g_query.text = text;
        g_query.ids.assign(ids, ids + count);
        return 0;
    };
    calls.queryStop = [](void*) { return 0; };
    calls.queryClose = [](void*) { return 0; };
    return calls;
}

model::QueryRecord MakeTask(int32_t id, uint32_t beginPacked) {
    model::QueryRecord task{};
    for (int i = 0; i < 4; ++i) {
        task[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * i));
        task[808 + static_cast<size_t>(i)] = static_cast<uint8_t>(beginPacked >> (8 * i));
    }
    return task;
}

}  // namespace

// The entry's tasks are asked as "0,0,<begin>,<end>,7" with the entry's id, nothing for an unknown name; three
// tasks become rows 1, 2 and 3 with the first selected and OK enabled, and OK takes the selected task.
TEST_F(DlgRecSearchTest, VehicleTaskListAsksAndListsTheEntrysTasks) {
    const model::LoadThreadNetCalls saved = model::GetLoadThreadNetCalls();
    model::SetLoadThreadNetCalls(RecordingQueryCalls());
    g_query = {};
    model::VariantRecord line;
    line.SetI32(model::VariantRecord::kId, 12);
    line.SetText(model::VariantRecord::kName, 32, "Route 9");
    ASSERT_TRUE(g_RecordStore.Update(line));
    {
        CDlgVehicleTask list(nullptr);
        TaskQueryRecord request;
        std::strcpy(request.name, "Nowhere");
        request.begin = SYSTEMTIME{2026, 12, 0, 13, 8, 0, 0, 0};
        request.end = SYSTEMTIME{2026, 12, 0, 13, 9, 30, 0, 0};
        list.Start(request);
        EXPECT_EQ(g_query.opened, 0) << "an unknown name asks nothing";
        std::strcpy(request.name, "Route 9");
        list.Start(request);
        EXPECT_EQ(g_query.text, "0,0,2026-12-13 08:00:00,2026-12-13 09:30:00,7");
        EXPECT_EQ(g_query.ids, std::vector<int>{12});

        list.ShowTasks(
            {MakeTask(5, model::PackedTime{2026, 12, 13, 8, 0, 0}.Encode()), MakeTask(6, 0), MakeTask(7, 0)});
        ASSERT_EQ(list.List()->GetItemCount(), 3);
        // Every heading shows whole (its section as wide as the header's own hint for it), and the columns stay
        // within the list.
        list.show();
        QApplication::processEvents();
        const QHeaderView* header = list.List()->horizontalHeader();
        for (int c = 0; c < header->count(); ++c)
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                << header->model()->headerData(c, Qt::Horizontal).toString().toStdString();
        EXPECT_LE(header->length(), list.List()->viewport()->width());
        for (int row = 0; row < 3; ++row) EXPECT_EQ(list.List()->GetItemText(row, 0), QString::number(row + 1));
        EXPECT_EQ(list.List()->GetItemText(0, 2), QStringLiteral("2026-12-13 08:00:00"));
        EXPECT_TRUE(list.OkButton()->isEnabled());
        EXPECT_EQ(list.GetSelectedTask(), model::QueryRecord{}) << "nothing chosen yet";
        list.OkButton()->click();
        EXPECT_EQ(list.GetChosenTaskId(), 5);
        EXPECT_EQ(list.GetSelectedTask()[0], 5);

        // A click on a column heading leaves every row with its own task: the row chosen gives the task it shows.
        emit list.List()->horizontalHeader()->sectionClicked(2);
        list.List()->SetItemState(-1, 0, LVIS_SELECTED);
        list.List()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        list.OkButton()->click();
        const int shown = list.List()->GetItemText(0, 0).toInt();
        EXPECT_EQ(list.GetChosenTaskId(), 4 + shown) << "row 0 shows task number " << shown;
    }
    g_RecordStore.Remove(12);
    model::SetLoadThreadNetCalls(saved);
}

// Enter, from the list or the keypad, takes the chosen task as OK does, and does nothing while OK is off (no task
// listed yet).
TEST_F(DlgRecSearchTest, EnterInTheVehicleTaskListTakesTheChosenTaskWhileOkIsOn) {
    CDlgVehicleTask list(nullptr);
    list.show();
    ASSERT_FALSE(list.OkButton()->isEnabled());
    QTest::keyClick(list.List(), Qt::Key_Return);
    EXPECT_EQ(list.GetChosenTaskId(), -1);
    EXPECT_TRUE(list.isVisible());
    list.ShowTasks({MakeTask(5, 0), MakeTask(6, 0)});
    ASSERT_TRUE(list.OkButton()->isEnabled());
    QTest::keyClick(list.List(), Qt::Key_Return);
    EXPECT_EQ(list.GetChosenTaskId(), 5);
    list.List()->SetItemState(-1, 0, LVIS_SELECTED);
    list.List()->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    QTest::keyClick(list.List(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(list.GetChosenTaskId(), 6);
}

// In the Chinese run no heading of the task list stays English.
TEST_F(DlgRecSearchTest, VehicleTaskHeadingsFollowTheLanguage) {
    const shelltest::ScopedChinese chinese;
    CDlgVehicleTask list(nullptr);
    list.Create();
    const QAbstractItemModel* model = list.List()->model();
    ASSERT_EQ(model->columnCount(), 7);
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString heading = model->headerData(c, Qt::Horizontal).toString();
        EXPECT_FALSE(heading.isEmpty()) << c;
        EXPECT_FALSE(heading.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << heading.toStdString();
    }
}

// Client bit 12: the conditions sit 5 pixels inside a 300-pixel strip of RGB(40, 21, 110) on white, both the
// module and the conditions are rounded, and the conditions draw their own title band instead of group boxes.
TEST_F(DlgRecSearchTest, Bit12RoundsTheModuleAndItsConditions) {
    ScopedClientBits bits({1u << 12, 0});
    m_module = std::make_unique<CDlgRecSearch>(nullptr);
    m_module->resize(1000, 500);
    m_module->show();
    EXPECT_EQ(Conditions()->geometry(), Rect(5, 5, 295, 495));
    EXPECT_EQ(m_module->Playback()->geometry(), Rect(305, 0, 1000, 350));
    EXPECT_EQ(m_module->Results()->geometry(), Rect(305, 350, 1000, 500));
    for (QWidget* window : {static_cast<QWidget*>(m_module.get()), static_cast<QWidget*>(Conditions())}) {
        const QRegion mask = window->mask();
        EXPECT_FALSE(mask.contains(QPoint(0, 0))) << "rounded corner";
        EXPECT_TRUE(mask.contains(QPoint(window->width() / 2, window->height() / 2)));
        EXPECT_TRUE(mask.contains(QPoint(window->width() / 2, 0)));
    }
    const QImage module = m_module->grab().toImage();
    EXPECT_EQ(module.pixelColor(2, 250), QColor(40, 21, 110));
    EXPECT_EQ(module.pixelColor(302, 250), QColor(Qt::white));
    const QImage conditions = Conditions()->grab().toImage();
    EXPECT_EQ(conditions.pixelColor(Conditions()->width() - 20, 30), QColor(240, 240, 240)) << "title band";
    for (int id : {CDlgRecSearchCondition::kIdLocationGroup, CDlgRecSearchCondition::kIdTimeGroup,
                   CDlgRecSearchCondition::kIdPlaceGroup, CDlgRecSearchCondition::kIdFileTypeGroup,
                   CDlgRecSearchCondition::kIdRecordTypeGroup})
        EXPECT_TRUE(platform::ui::GetDlgItem(Conditions(), id)->isHidden()) << id;
    EXPECT_GE(Conditions()->GetLocationGroupRect().top(), 40) << "below the title band";
    m_module.reset();
}

// Client bit 20: the alarm-type group lists the map objects that name the vehicle's device among their remark's
// fields, refilled as the list drops down, and the chosen object's id is the search's alarm type.
TEST_F(DlgRecSearchTest, Bit20ListsTheMapObjectsOfTheVehiclesDevice) {
    ScopedClientBits bits({1u << 20, 0});
    m_module = std::make_unique<CDlgRecSearch>(nullptr);
    // Objects name registered devices only.
    g_VMgrDevice.Merge({{70, g_VehicleBaseMgr.FindVehicleById(kBus)->GetMainDevice()}});
    using platsim::CMapTables;
    g_VMgrMyMapInfomation.PutShapeObject(
        CMapTables::MakeObject(301, 2, 2, "Depot", "113.1", "22.5", "FF0000", "DEV07", 0));
    g_VMgrMyMapInfomation.PutShapeObject(
        CMapTables::MakeObject(302, 2, 2, "Elsewhere", "113.1", "22.5", "FF0000", "DEV99", 0));
    g_VMgrMyMapInfomation.PutTypeOneObject(
        CMapTables::MakeObject(303, 1, 7, "Stop", "113.1", "22.5", "FF0000", "X1,DEV07", 0));
    CDlgRecSearchCondition* c = Conditions();
    auto* group = static_cast<CXGroupBox*>(platform::ui::GetDlgItem(c, CDlgRecSearchCondition::kIdAlarmTypeGroup));
    EXPECT_EQ(group->GetWindowText(), CLanguage::Text(70217));
    EXPECT_EQ(c->AlarmTypeList()->count(), 0) << "no vehicle, no objects";

    m_module->SelectVehicle(kBus, -1);
    const auto rows = [c] {
        std::vector<std::pair<QString, int>> out;
        for (int i = 0; i < c->AlarmTypeList()->count(); ++i)
            out.emplace_back(c->AlarmTypeList()->itemText(i), c->AlarmTypeList()->itemData(i).toInt());
        return out;
    };
    using Rows = std::vector<std::pair<QString, int>>;
    EXPECT_EQ(rows(), (Rows{{"Stop", 303}, {"Depot", 301}}));

    g_VMgrMyMapInfomation.PutShapeObject(
        CMapTables::MakeObject(304, 2, 2, "Yard", "113.1", "22.5", "FF0000", "DEV07", 0));
    EXPECT_EQ(rows().size(), 2u) << "refilled only as it drops down";
    c->Radio(CDlgRecSearchCondition::kIdAlarm)->click();
    c->AlarmTypeList()->showPopup();
    c->AlarmTypeList()->hidePopup();
    EXPECT_EQ(rows(), (Rows{{"Stop", 303}, {"Depot", 301}, {"Yard", 304}}));
    c->AlarmTypeList()->setCurrentIndex(2);
    EXPECT_EQ(c->GetAlarmType(), 304);
    g_VMgrMyMapInfomation.Clear();
    g_VMgrDevice.Clear();
    m_module.reset();
}
