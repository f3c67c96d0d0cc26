/*
 * Collects the conditions of a record search, starts and stops it, and passes what it finds to the
 * parent pane. A click on a radio writes into m_conditions and SyncRadios then sets the radios
 * from it, so that object holds the choice and not the widgets. StartSearch gives the search this
 * pane's window and locks the inputs; found files and the end come back as WM_SEARCH_FILE and
 * WM_SEARCH_END. A stop by the operator, the end message and the destructor all go through
 * FinishSearch, which unlocks the inputs again. State for the other panes goes to the parent,
 * which relays it.
 */
#include "playback/ui/DlgRecSearchCondition.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTimeEdit>

#include <algorithm>
#include <memory>

#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/DropDownCombo.h"
#include "controls/XGroupBox.h"
#include "devtree/pickers/DlgDevList.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "model/GpsText.h"
#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Window.h"
#include "playback/core/PlaybackMessages.h"
#include "services/SvrConfig.h"
#include "services/WinPosStore.h"

namespace {

// The bit-12 skin's title band above the controls.
constexpr int kSkin12TitleHeight = 40;
constexpr int kRowHeight = 24;

// The parent owns the new widget, so the pointers kept by the pane are never deleted by hand.
template <class W>
W* MakeChild(QWidget* parent, int id) {
    auto* widget = new W(parent);
    platform::ui::SetDlgCtrlID(widget, id);
    return widget;
}

QString T(int id) {
    return CLanguage::Text(static_cast<uint32_t>(id));
}

// Captions whose shared language ids carry other windows' words (27030, 20001, 27020, 27032, 27001, 27002)
// have ids of their own.
constexpr int kTextTimeGroup = 92000;
constexpr int kTextDate = 92001;
constexpr int kTextPlaceGroup = 92002;
constexpr int kTextRecordTypeGroup = 92003;
constexpr int kTextNormal = 92004;
constexpr int kTextAlarm = 92005;
constexpr int kTextDeviceLog = 93050;  // the resource's caption "日志", translated
// Client bit 20 searches by the user's map objects instead of alarm types.
constexpr int kTextMapObjectGroup = 70217;

// Location, file type and record type of each radio.
struct RadioMeaning {
    int id;
    int text;
    enum Kind { kLocation, kFileType, kRecordType } kind;
    int value;
};
// One row per radio drives its creation, caption, check, enabling and painting. A new radio needs
// a row here and also its id in one of the placeRadios calls of LayoutControls, or it gets no
// place.
constexpr RadioMeaning kRadios[] = {
    {CDlgRecSearchCondition::kIdDevice, 27003, RadioMeaning::kLocation, kLocationDevice},
    {CDlgRecSearchCondition::kIdLocal, 27063, RadioMeaning::kLocation, kLocationLocal},
    {CDlgRecSearchCondition::kIdStorage, 27004, RadioMeaning::kLocation, kLocationStorage},
    {CDlgRecSearchCondition::kIdDownload, 27075, RadioMeaning::kLocation, kLocationDownload},
    {CDlgRecSearchCondition::kIdRecording, 27066, RadioMeaning::kFileType, kFileTypeRecording},
    {CDlgRecSearchCondition::kIdPicture, 27065, RadioMeaning::kFileType, kFileTypePicture},
    {CDlgRecSearchCondition::kIdLog, kTextDeviceLog, RadioMeaning::kFileType, kFileTypeLog},
    {CDlgRecSearchCondition::kIdNormal, kTextNormal, RadioMeaning::kRecordType, kRecordTypeNormal},
    {CDlgRecSearchCondition::kIdAlarm, kTextAlarm, RadioMeaning::kRecordType, kRecordTypeAlarm},
    {CDlgRecSearchCondition::kIdAll, 27005, RadioMeaning::kRecordType, kRecordTypeAll},
};

// The record type radios stay the same for each file type; only the heading over them changes. A
// file type not named here gets the recordings' heading.
int RecordTypeCaption(int fileType) {
    if (fileType == kFileTypePicture) return 27067;
    if (fileType == kFileTypeLog) return 64107;
    return kTextRecordTypeGroup;
}

}  // namespace

// The order matters: the controls must exist before anything else touches them, and ApplySkinLook
// follows ApplyLanguage because the bit-18 look clears the radio captions that ApplyLanguage sets.
// Calling ApplyLanguage again in that look would bring the captions back on top of the painted
// ones.
CDlgRecSearchCondition::CDlgRecSearchCondition(QWidget* parent) : QWidget(parent) {
    setObjectName("IDD_DLG_REC_SEARCH_CONDITION");
    CreateControls();
    RegisterHandlers();
    ApplyLanguage();
    ApplySkinLook();
    FillAlarmTypes();
    SyncRadios();
    ShowAlarmTypeGroup();
}

CDlgRecSearchCondition::~CDlgRecSearchCondition() {
    // Nothing is posted once the search has stopped; the parent hears the loading indicator go.
    FinishSearch();
}

HWND CDlgRecSearchCondition::Hwnd() const {
    // HwndOf wants a non-const widget; the cast lets const methods ask for the handle.
    return platform::ui::HwndOf(const_cast<CDlgRecSearchCondition*>(this));
}

void CDlgRecSearchCondition::CreateControls() {
    // Group boxes first: the controls they frame lie above them.
    m_pVehicleGroup = MakeChild<CXGroupBox>(this, kIdLocationGroup);
    m_pTimeGroup = MakeChild<CXGroupBox>(this, kIdTimeGroup);
    m_pPlaceGroup = MakeChild<CXGroupBox>(this, kIdPlaceGroup);
    m_pFileTypeGroup = MakeChild<CXGroupBox>(this, kIdFileTypeGroup);
    m_pRecordTypeGroup = MakeChild<CXGroupBox>(this, kIdRecordTypeGroup);
    m_pAlarmTypeGroup = MakeChild<CXGroupBox>(this, kIdAlarmTypeGroup);

    m_pVehicleEdit = MakeChild<QLineEdit>(this, kIdVehicleEdit);
    // The vehicle comes from the picker or from SetVehicleChannel; the edit only shows it and is
    // never read back.
    m_pVehicleEdit->setReadOnly(true);
    m_pChooseVehicle = MakeChild<CCxTextButton>(this, kIdVehicleButton);
    m_pDateLabel = MakeChild<QLabel>(this, kIdDateLabel);
    m_pDate = MakeChild<QDateEdit>(this, kIdDate);
    m_pDate->setCalendarPopup(true);
    m_pDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_pDate->setDate(QDate::currentDate());
    m_pBeginLabel = MakeChild<QLabel>(this, kIdBeginLabel);
    m_pBeginTime = MakeChild<QTimeEdit>(this, kIdBeginTime);
    m_pEndLabel = MakeChild<QLabel>(this, kIdEndLabel);
    m_pEndTime = MakeChild<QTimeEdit>(this, kIdEndTime);
    for (QTimeEdit* time : {m_pBeginTime, m_pEndTime}) time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_pBeginTime->setTime(QTime(0, 0, 0));
    // Together with the begin time this makes the whole chosen day the default span.
    m_pEndTime->setTime(QTime(23, 59, 59));

    for (const RadioMeaning& meaning : kRadios) {
        auto* radio = MakeChild<QRadioButton>(this, meaning.id);
        // The groups share one parent: each radio's check is set from the conditions, not by Qt's exclusion.
        radio->setAutoExclusive(false);
        m_radios.emplace_back(meaning.id, radio);
        // Uses clicked, which setChecked does not emit, so SyncRadios can set the radios without
        // coming back here. The handler keeps its own copy of the table row.
        connect(radio, &QRadioButton::clicked, this, [this, meaning] {
            if (meaning.kind == RadioMeaning::kLocation) {
                OnLocation(meaning.value);
            } else if (meaning.kind == RadioMeaning::kFileType) {
                OnFileType(meaning.value);
            } else {
                OnRecordType(meaning.value);
            }
        });
    }
    Radio(kIdLog)->hide();  // until the settings open the device log

    auto* alarmTypes = MakeChild<CDropDownCombo>(this, kIdAlarmTypeList);
    // The map objects of Client bit 20 come and go during the run: the list is refilled as it opens.
    alarmTypes->SetDropDownHandler([this] {
        // In the other builds the rows depend on the vehicle alone, so filling them when it
        // changes is enough.
        if (g_VersionsMgr.IsClientBit20()) FillAlarmTypes();
    });
    m_pAlarmTypes = alarmTypes;
    m_pSearch = MakeChild<CCxTextButton>(this, kIdSearch);
    for (CCxTextButton* button : {m_pChooseVehicle, m_pSearch}) {
        if (g_VersionsMgr.IsClientBit18()) {
            button->SetImages(controls::SkinFile(QStringLiteral("vur_btn_bk.jpg")),
                              controls::SkinFile(QStringLiteral("vur_btn_bk_over.jpg")),
                              controls::SkinFile(QStringLiteral("vur_btn_bk_over.jpg")),
                              controls::SkinFile(QStringLiteral("vur_btn_bk_unenable.jpg")));
            button->SetTextColor(RGB(255, 255, 255));
            button->SetHoverTextColor(RGB(255, 255, 255));
        } else {
            button->SetImages();
        }
    }
    connect(m_pChooseVehicle, &QAbstractButton::clicked, this, [this] { OnChooseVehicle(); });
    connect(m_pSearch, &QAbstractButton::clicked, this, [this] { OnSearchButton(); });
}

void CDlgRecSearchCondition::RegisterHandlers() {
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_SEARCH_END, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        OnSearchEnd(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    });
    target->SetHandler(WM_SEARCH_FILE, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Takes the record over at once, so it is freed after the call whether or not it passes
        // the conditions; OnSearchFile makes a new entry of what it keeps.
        const std::unique_ptr<SearchFileRecord> record(reinterpret_cast<SearchFileRecord*>(wParam));
        if (record) OnSearchFile(*record, lParam);
        return 0;
    });
    // A record whose message is dropped before it is handled is freed here instead.
    target->SetDiscard(WM_SEARCH_FILE,
                       [](WPARAM wParam, LPARAM) { delete reinterpret_cast<SearchFileRecord*>(wParam); });
}

void CDlgRecSearchCondition::ApplyLanguage() {
    m_pVehicleGroup->SetWindowText(T(39602));
    m_pChooseVehicle->SetButtonText(T(39602));
    m_pTimeGroup->SetWindowText(T(kTextTimeGroup));
    m_pDateLabel->setText(T(kTextDate));
    m_pBeginLabel->setText(T(35005));
    m_pEndLabel->setText(T(35006));
    m_pPlaceGroup->SetWindowText(T(kTextPlaceGroup));
    m_pFileTypeGroup->SetWindowText(T(27064));
    // Heading and button caption are taken from the current state, so a call during a search or
    // with another file type chosen still shows the right words.
    m_pRecordTypeGroup->SetWindowText(T(RecordTypeCaption(m_conditions.GetFileType())));
    m_pAlarmTypeGroup->SetWindowText(T(g_VersionsMgr.IsClientBit20() ? kTextMapObjectGroup : 27097));
    for (const RadioMeaning& meaning : kRadios) Radio(meaning.id)->setText(T(meaning.text));
    m_pSearch->SetButtonText(T(IsSearching() ? 27026 : 27009));
}

void CDlgRecSearchCondition::ApplySkinLook() {
    // The alarm type group is not hidden with the others: ShowAlarmTypeGroup alone decides about
    // it, and PaintSkin12 paints no heading for it.
    if (g_VersionsMgr.IsClientBit12()) {
        // Kept for their rectangles: the pane paints them.
        for (CXGroupBox* group : {m_pVehicleGroup, m_pTimeGroup, m_pPlaceGroup, m_pFileTypeGroup, m_pRecordTypeGroup})
            group->hide();
        m_titleCorner = platform::ui::ReadPictureFile(controls::SkinFile(QStringLiteral("page_left_top1-4.jpg")),
                                                      platform::ui::kButtonPicture);
        m_groupIcon = platform::ui::ReadPictureFile(controls::SkinFile(QStringLiteral("track_control_static_logo.png")),
                                                    platform::ui::kIconPicture);
    } else if (g_VersionsMgr.IsClientBit18()) {
        const COLORREF border = g_VersionsMgr.IsSubClientBit0() ? RGB(128, 128, 128) : RGB(54, 89, 169);
        for (CXGroupBox* group :
             {m_pVehicleGroup, m_pTimeGroup, m_pPlaceGroup, m_pFileTypeGroup, m_pRecordTypeGroup, m_pAlarmTypeGroup}) {
            group->SetTextColor(RGB(255, 255, 255)).SetBorderColor(border).SetBorderStyle(CXGroupBox::kFlat);
        }
        // A QLabel draws its text in the palette's WindowText colour.
        QPalette white;
        white.setColor(QPalette::WindowText, Qt::white);
        for (QLabel* label : {m_pDateLabel, m_pBeginLabel, m_pEndLabel}) label->setPalette(white);
        // The radios' captions are painted beside them.
        for (const auto& [id, radio] : m_radios) radio->setText(QString());
    }
}

// Gives null for an id without a row in kRadios. The callers use the result unchecked, so they
// must pass ids from that table.
QRadioButton* CDlgRecSearchCondition::Radio(int id) const {
    for (const auto& [radioId, radio] : m_radios)
        if (radioId == id) return radio;
    return nullptr;
}

// ---- the module's calls

void CDlgRecSearchCondition::SetVehicleChannel(int nVehicleId, int nChannel) {
    // The conditions must not change under a running search. m_strDevIdno is left alone here,
    // since StartSearch takes it afresh from the vehicle.
    if (IsSearching()) return;
    m_nVehicleId = nVehicleId;
    m_nChannel = nChannel;
    ShowVehicle();
    FillAlarmTypes();
}

void CDlgRecSearchCondition::ApplyServerOptions() {
    Radio(kIdDownload)->setVisible(g_SvrConfig.IsDownloadServerEnabled() && g_LayoutMgr.IsDownloadServerEnabled());
    Radio(kIdLog)->setVisible(g_ConfigLumivoINI.GetDevLogOpen() != 0);
    // A hidden radio takes no space, so showing or hiding one moves everything below it.
    LayoutControls();
}

void CDlgRecSearchCondition::PlaceControls() {
    g_WinPosStore.PlaceControls(this, QStringLiteral("IDD_DLG_REC_SEARCH_CONDITION"));
}

QRect CDlgRecSearchCondition::GetLocationGroupRect() const {
    return m_pVehicleGroup->geometry();
}

// ---- the operator's actions

bool CDlgRecSearchCondition::PickVehicle(int* vehicleId, int* channel) {
    // A picker that has been set replaces the dialog altogether.
    if (m_picker) return m_picker(this, vehicleId, channel);
    CDlgDevList picker(this);
    picker.m_nCheckMode = 0;
    picker.m_nShowChannels = 1;
    // On cancel the outputs are not written.
    if (picker.DoModal() != IDOK) return false;
    *vehicleId = picker.m_nSelectedVehicle;
    *channel = picker.m_nSelectedChannel;
    return true;
}

// Needs no check for a running search, because EnableInputs disables the button then. StartSearch
// also comes here when it has no known vehicle. Cancelling keeps the previous choice.
void CDlgRecSearchCondition::OnChooseVehicle() {
    int vehicleId = 0;
    int channel = -1;
    if (!PickVehicle(&vehicleId, &channel)) return;
    m_nVehicleId = vehicleId;
    m_nChannel = channel;
    ShowVehicle();
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId))
        m_strDevIdno = QString::fromStdString(platform::AnsiToUtf8(vehicle->GetMainDevIdno()));
    FillAlarmTypes();
}

void CDlgRecSearchCondition::ShowVehicle() {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    // An unknown id, such as one never chosen, leaves the text as it is and tells the parent
    // nothing.
    if (!vehicle) return;
    const QString name = vehicle->GetDisplayName();
    // Channel -1 means all channels and shows the name alone; otherwise vehicle "Bus 7" with
    // channel "CH2" reads "Bus 7(CH2)".
    m_pVehicleEdit->setText(m_nChannel == -1 ? name
                                             : QStringLiteral("%1(%2)").arg(name, vehicle->GetChannelName(m_nChannel)));
    SendToParent(WM_RECSEARCH_VEHICLE, static_cast<WPARAM>(m_nVehicleId), 0);
}

void CDlgRecSearchCondition::OnSearchButton() {
    if (IsSearching()) {
        // The search may end by itself while the question is open; FinishSearch then finds nothing
        // running and just resets the button and the inputs.
        if (ShowMsgTipById(kTextStopQuestion, MsgTipOkCancel) == IDOK) FinishSearch();
        return;
    }
    StartSearch();
}

void CDlgRecSearchCondition::OnLocation(int location) {
    m_conditions.SetLocation(location);
    // Needed even when the value did not change: without Qt's exclusion a click on the checked
    // radio unchecks it, and this checks it again. The same holds for the two handlers below.
    SyncRadios();
}

void CDlgRecSearchCondition::OnFileType(int fileType) {
    m_conditions.SetFileType(fileType);
    m_pRecordTypeGroup->SetWindowText(T(RecordTypeCaption(fileType)));
    // Which locations are open depends on the file type, so the location radios are brought up to
    // date here too.
    SyncRadios();
    update();
}

void CDlgRecSearchCondition::OnRecordType(int recordType) {
    m_conditions.SetRecordType(recordType);
    SyncRadios();
    // The alarm type list is shown only while the record type is alarm.
    ShowAlarmTypeGroup();
}

void CDlgRecSearchCondition::SyncRadios() {
    for (const RadioMeaning& meaning : kRadios) {
        // Starts from the record type and replaces it for the other two kinds, so each radio is
        // compared with the value of its own group only.
        int current = m_conditions.GetRecordType();
        if (meaning.kind == RadioMeaning::kLocation) current = m_conditions.GetLocation();
        if (meaning.kind == RadioMeaning::kFileType) current = m_conditions.GetFileType();
        Radio(meaning.id)->setChecked(current == meaning.value);
        // Clicks can change only which locations are open, so the other radios' enabling is left
        // to EnableInputs.
        if (meaning.kind == RadioMeaning::kLocation)
            Radio(meaning.id)->setEnabled(!IsSearching() && m_conditions.IsLocationEnabled(meaning.value));
    }
}

void CDlgRecSearchCondition::ShowAlarmTypeGroup() {
    const bool shown = m_conditions.GetRecordType() == kRecordTypeAlarm;
    m_pAlarmTypeGroup->setVisible(shown);
    m_pAlarmTypes->setVisible(shown);
    // The search button sits right under the last shown group and has to move up or down with this
    // one.
    LayoutControls();
}

int CDlgRecSearchCondition::GetAlarmType() const {
    const int row = m_pAlarmTypes->currentIndex();
    // An empty list has row -1 and passes no value. Reading its item data instead would give 0,
    // which could not be told from a row whose code is 0.
    return m_conditions.AlarmTypeOfSearch(row < 0 ? std::nullopt
                                                  : std::optional<int>(m_pAlarmTypes->itemData(row).toInt()));
}

// Refills the list for the current vehicle. Without a vehicle the map object list ends up empty,
// while the alarm types are still asked for, with kind 0 and no input names.
void CDlgRecSearchCondition::FillAlarmTypes() {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    std::vector<AlarmTypeRow> rows;
    if (g_VersionsMgr.IsClientBit20()) {
        // The markers, areas and lines of the vehicle's device; the object's id travels as the alarm type.
        if (vehicle) {
            // A row with text id 0 shows its own text, here the object's name; any other id is
            // looked up in the language when the row is added.
            for (const auto& [name, id] : g_VMgrMyMapInfomation.GetDeviceObjects(vehicle->GetMainDevIdno()))
                rows.push_back({0, name, id});
        }
    } else {
        std::vector<QString> inputs;
        QString kind8Text2;
        QString kind8Text48;
        if (vehicle) {
            for (int i = 0; i < vehicle->GetIoCount(); ++i) inputs.push_back(vehicle->GetIoName(i));
            // The two texts differ only in the number: with "A" and "B" as the language texts they
            // read "A(1)B" and "A(5)B".
            kind8Text2 = QStringLiteral("%1(%2)%3").arg(T(31004)).arg(1).arg(T(64008));
            kind8Text48 = QStringLiteral("%1(%2)%3").arg(T(31004)).arg(5).arg(T(64008));
        }
        rows = CSearchConditions::AlarmTypeRows(vehicle != nullptr, vehicle ? vehicle->GetKind() : 0,
                                                vehicle && vehicle->IsMainDevDvs(),
                                                vehicle && vehicle->IsMainDevType1(), inputs, kind8Text2, kind8Text48);
    }
    // Read before clear(), which resets the index. The row number is kept, not the code: row 5
    // stays selected among 8 new rows, but among 4 the first row is taken. With no rows at all
    // nothing is selected.
    const int selected = m_pAlarmTypes->currentIndex();
    m_pAlarmTypes->clear();
    for (const AlarmTypeRow& row : rows) m_pAlarmTypes->addItem(row.textId != 0 ? T(row.textId) : row.text, row.code);
    m_pAlarmTypes->setCurrentIndex(selected >= 0 && selected < m_pAlarmTypes->count() ? selected : 0);
}

// Checks everything first and locks the inputs only after the search has really started, so the
// early returns have nothing to undo.
void CDlgRecSearchCondition::StartSearch() {
    const std::optional<SearchTimes> times =
        CSearchConditions::MakeTimes(m_pDate->date(), m_pBeginTime->time(), m_pEndTime->time());
    // There are no times when the begin is not before the end; the focus goes to the end time for
    // correcting it.
    if (!times) {
        ShowMsgTipById(CSearchConditions::kTextBeginNotBeforeEnd, MsgTipOk);
        m_pEndTime->setFocus();
        return;
    }
    auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    // Without a known vehicle the operator is asked once. If that is cancelled the second lookup
    // fails too, and the start ends without a message.
    if (!vehicle) {
        OnChooseVehicle();
        vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
        if (!vehicle) return;
    }
    if (!vehicle->GetMainDevice()) return;
    // Kept for the whole search, because OnSearchFile passes it on with each record found.
    m_strDevIdno = QString::fromStdString(platform::AnsiToUtf8(vehicle->GetMainDevIdno()));
    const int alarmType = GetAlarmType();
    if (!m_conditions.StartSearch(Hwnd(), m_strDevIdno, m_nChannel, *times, alarmType)) {
        // A refused start leaves nothing running: say so rather than wait for an end that never comes.
        ShowMsgTip(T(CSearchConditions::kTextSearchFailed), MsgTipOk);
        return;
    }
    m_nForwarded = 0;
    m_pSearch->SetButtonText(T(27026));
    EnableInputs(false);
    // These are sent and not posted, so the results pane knows the file type and alarm type before
    // the first found file is handled here.
    SendToParent(WM_RECSEARCH_STARTED, static_cast<WPARAM>(m_conditions.GetFileType()), alarmType);
    SendToParent(WM_RECSEARCH_ALARMTYPE, static_cast<WPARAM>(alarmType), 0);
    SendToParent(WM_RECSEARCH_LOADING, 1, 0);
}

// May be called with or without a running search: the search and the loading indicator are touched
// only when one runs, the button and the inputs are reset in any case.
void CDlgRecSearchCondition::FinishSearch() {
    if (IsSearching()) {
        SendToParent(WM_RECSEARCH_LOADING, 0, 0);
        m_conditions.FinishSearch();
    }
    m_pSearch->SetButtonText(T(27009));
    EnableInputs(true);
}

// The search button is left out on purpose: during a search it is the stop button and must stay
// usable.
void CDlgRecSearchCondition::EnableInputs(bool enable) {
    for (QWidget* input :
         std::initializer_list<QWidget*>{m_pChooseVehicle, m_pDate, m_pBeginTime, m_pEndTime, m_pAlarmTypes})
        input->setEnabled(enable);
    for (const RadioMeaning& meaning : kRadios) {
        // The places stay closed that the file type closes (pictures: the local disk; logs: all but the device).
        const bool open = meaning.kind != RadioMeaning::kLocation || m_conditions.IsLocationEnabled(meaning.value);
        // Disabling closes every radio; enabling opens all file and record types but only the
        // locations the conditions allow.
        Radio(meaning.id)->setEnabled(enable && open);
    }
}

void CDlgRecSearchCondition::OnSearchEnd(int code, int value) {
    // Other codes do not end the search, and an end that arrives after the operator stopped it
    // finds no search running and is dropped.
    if (!IsSearching() || (code != kSearchStateFailed && code != kSearchStateEnd)) return;
    // Before the tip, so that the loading indicator and the locked inputs do not stay while the
    // tip waits for an answer.
    FinishSearch();
    if (code == kSearchStateFailed)
        ShowMsgTip(T(CSearchConditions::kTextSearchFailed) + model::GetResultCodeText(value), MsgTipOk);
}

void CDlgRecSearchCondition::OnSearchFile(const SearchFileRecord& record, LPARAM lParam) {
    const std::optional<FoundFileEntry> entry = m_conditions.OnSearchFile(record, m_strDevIdno);
    // No entry means the record does not belong in the results, and it goes no further.
    if (!entry) return;
    // The entry outlives this call in the results pane, so it has to be on the heap.
    auto owned = std::make_unique<FoundFileEntry>(*entry);
    QWidget* parent = parentWidget();
    if (parent == nullptr) return;
    ++m_nForwarded;
    // The module takes the entry over when it handles the message; unhandled, it stays ours to free.
    bool handled = false;
    platform::ui::MessageTargetOf(parent)->Dispatch(WM_SEARCH_FILE, reinterpret_cast<WPARAM>(owned.get()), lParam,
                                                    &handled);
    if (handled) owned.release();
}

void CDlgRecSearchCondition::SendToParent(UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a parent the message is dropped. That loses nothing that must be freed, as only
    // plain numbers are sent this way; found entries go through OnSearchFile.
    if (QWidget* parent = parentWidget()) SendMessage(platform::ui::HwndOf(parent), message, wParam, lParam);
}

// ---- look

void CDlgRecSearchCondition::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutControls();
    if (g_VersionsMgr.IsClientBit12()) SetRoundWindowRgn(this);
}

// Places everything from top to bottom, y being the top of the next group. At a width of 300 the
// groups are 292 wide and their contents 276, from x 12 to 288: the vehicle edit takes 12 to 212
// and its button 218 to 288.
void CDlgRecSearchCondition::LayoutControls() {
    const int w = width();
    const int groupW = w - 8;
    const int inner = groupW - 16;
    int y = g_VersionsMgr.IsClientBit12() ? kSkin12TitleHeight + 4 : 4;

    m_pVehicleGroup->setGeometry(4, y, groupW, 58);
    m_pVehicleEdit->setGeometry(12, y + 22, inner - 76, kRowHeight);
    m_pChooseVehicle->setGeometry(w - 82, y + 22, 70, kRowHeight);
    y += 62;

    // Three rows of 30 under a heading: the pickers start 20, 50 and 80 below the group's top and
    // the last ends at 104, inside the height of 112.
    m_pTimeGroup->setGeometry(4, y, groupW, 22 + 3 * 30);
    const int labelW = 80;
    const std::pair<QLabel*, QWidget*> timeRows[] = {
        {m_pDateLabel, m_pDate}, {m_pBeginLabel, m_pBeginTime}, {m_pEndLabel, m_pEndTime}};
    int row = y + 20;
    for (const auto& [label, picker] : timeRows) {
        label->setGeometry(12, row, labelW, kRowHeight);
        picker->setGeometry(12 + labelW, row, inner - labelW, kRowHeight);
        row += 30;
    }
    y += 22 + 3 * 30 + 4;

    // Radios two to a row (the record types three), fewer when a caption needs more than its share of the row;
    // each group as high as the rows of its shown radios.
    const auto placeRadios = [&](CXGroupBox* group, std::initializer_list<int> ids, int perRow) {
        // Asks isHidden and not isVisible, because the first layout runs in the constructor, when
        // the pane is not shown yet and no child counts as visible.
        int widest = 0;
        for (int id : ids)
            if (!Radio(id)->isHidden()) widest = std::max(widest, Radio(id)->sizeHint().width());
        while (perRow > 1 && widest > inner / perRow) --perRow;
        const int cell = inner / perRow;
        int i = 0;
        for (int id : ids) {
            QRadioButton* radio = Radio(id);
            if (radio->isHidden()) continue;
            // i counts only the shown radios, so a hidden one leaves no gap. With two to a row, i
            // = 3 gives the second column of the second row.
            radio->setGeometry(12 + (i % perRow) * cell, y + 20 + (i / perRow) * kRowHeight, cell, kRowHeight);
            ++i;
        }
        // Rounds up: three radios at two to a row give (3 + 1) / 2 = 2 rows, a group 74 high and a
        // step of 78. A group with no shown radio still keeps the height of one row.
        const int rows = std::max(1, (i + perRow - 1) / perRow);
        group->setGeometry(4, y, groupW, 22 + rows * kRowHeight + 4);
        y += 22 + rows * kRowHeight + 8;
    };
    placeRadios(m_pPlaceGroup, {kIdDevice, kIdLocal, kIdStorage, kIdDownload}, 2);
    placeRadios(m_pFileTypeGroup, {kIdRecording, kIdPicture, kIdLog}, 2);
    placeRadios(m_pRecordTypeGroup, {kIdNormal, kIdAlarm, kIdAll}, 3);

    // When hidden, the group takes no space and the search button follows the record types
    // directly.
    if (!m_pAlarmTypeGroup->isHidden()) {
        m_pAlarmTypeGroup->setGeometry(4, y, groupW, 22 + kRowHeight + 6);
        m_pAlarmTypes->setGeometry(12, y + 20, inner, kRowHeight);
        y += 22 + kRowHeight + 10;
    }
    m_pSearch->setGeometry((w - 100) / 2, y + 4, 100, 28);
    update();
}

void CDlgRecSearchCondition::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    {
        // The block ends the DC's life before the skin is painted with the same painter.
        platform::ui::CPaintDC dc(&painter);
        g_UIManager.FillRecSearchBk(Hwnd(), dc.GetSafeHdc());
    }
    if (g_VersionsMgr.IsClientBit12()) {
        PaintSkin12(painter);
    } else if (g_VersionsMgr.IsClientBit18()) {
        PaintSkin18(painter);
    }
}

// Paints the title band and the headings of the group boxes that ApplySkinLook hid; their geometry
// is still set by the layout and says where each heading goes.
void CDlgRecSearchCondition::PaintSkin12(QPainter& painter) {
    painter.fillRect(QRect(0, 0, width(), kSkin12TitleHeight), QColor(240, 240, 240));
    painter.drawImage(0, 0, m_titleCorner);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(QRect(49, 13, width() - 49, 20), Qt::AlignLeft | Qt::AlignTop, T(11004));
    const QPen separator(QColor(220, 220, 220));
    painter.setPen(separator);
    painter.drawLine(0, kSkin12TitleHeight - 1, width(), kSkin12TitleHeight - 1);
    const std::pair<CXGroupBox*, int> groups[] = {{m_pVehicleGroup, 39602},
                                                  {m_pTimeGroup, kTextTimeGroup},
                                                  {m_pPlaceGroup, kTextPlaceGroup},
                                                  {m_pFileTypeGroup, 27064},
                                                  {m_pRecordTypeGroup, kTextRecordTypeGroup}};
    for (const auto& [group, text] : groups) {
        const QRect box = group->geometry();
        // Set in every round, because the heading's text below leaves the painter with the dark
        // pen.
        painter.setPen(separator);
        painter.drawLine(0, box.top(), width(), box.top());
        painter.drawImage(box.left() + 4, box.top() + 4, m_groupIcon);
        painter.setPen(QColor(0x33, 0x33, 0x33));
        // Leaves 4 pixels after the icon: with a box at 4 and an icon 16 wide, the icon covers 8
        // to 24 and the text starts at 28.
        painter.drawText(QRect(box.left() + 8 + m_groupIcon.width(), box.top() + 2, box.width(), 18),
                         Qt::AlignLeft | Qt::AlignVCenter, T(text));
    }
}

// Draws the captions that ApplySkinLook removed from the radios, in white.
void CDlgRecSearchCondition::PaintSkin18(QPainter& painter) {
    painter.setPen(Qt::white);
    for (const RadioMeaning& meaning : kRadios) {
        const QRadioButton* radio = Radio(meaning.id);
        // isVisible is right here, unlike in the layout, since painting happens only while the
        // pane is shown.
        if (!radio->isVisible()) continue;
        const QRect r = radio->geometry();
        // Starts 17 pixels in, to keep the text clear of the radio's round mark.
        painter.drawText(QRect(r.left() + 17, r.top() + 2, r.width() - 17, r.height() - 2),
                         Qt::AlignLeft | Qt::AlignVCenter, T(meaning.text));
    }
}
