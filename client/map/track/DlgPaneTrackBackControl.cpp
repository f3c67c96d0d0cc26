/*
 * Searches a vehicle's track for a period, or reads it from a stored file, collects its points and
 * starts their replay. The search's callbacks only store what came and post a message to this
 * window, whose handlers then do the work on the UI thread. The points live in the intake and are
 * lent to the parent pane in batches; a generation number tells what was due for a cleared track
 * from what belongs to the current one. Replacing a track keeps a fixed order: stop the replay,
 * make the pane drop its points, delete the map's track, then return the points to the pool.
 */
#include "map/track/DlgPaneTrackBackControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QTimeEdit>

#include <cstring>
#include <memory>

#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/ProSliderCtrl.h"
#include "devtree/DevTreeMessages.h"
#include "devtree/pickers/DlgDevCombobox.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/TimeUtil.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "map/DlgPaneMap.h"
#include "map/MapPaneHost.h"
#include "map/objects/DlgMarkerPoint.h"
#include "map/track/DlgGPSRecord.h"
#include "map/track/FileGPS.h"
#include "map/track/TrackFilter.h"
#include "model/GpsText.h"
#include "model/ModelText.h"
#include "model/RecordStore.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Window.h"
#include "services/WinPosStore.h"

namespace {

// The bit-12 skin's title band above the controls.
constexpr int kSkin12TitleHeight = 40;

// The entries carry no unit. GetDistanceFilter passes the chosen text together with the unit
// index, so "1" means one kilometre or one mile depending on the setting; a change of unit
// converts nothing here.
const char* const kDistanceItems[] = {"0", "0.01", "0.05", "0.1", "0.5", "1", "3", "5", "10", "30", "50"};
// km, mile, knots: the distance unit's caption by the speed unit setting.
constexpr int kDistanceUnitTexts[] = {39037, 39036, 39055};

// The parent given to the constructor owns the widget, so nothing here deletes controls. The id is
// what lets the position store find a control in PlaceSkinLayout.
template <class W>
W* MakeChild(QWidget* parent, int id) {
    auto* widget = new W(parent);
    platform::ui::SetDlgCtrlID(widget, id);
    return widget;
}

}  // namespace

// The order matters. The distance unit is read before ApplyLanguage, which shows its caption, and
// the controls exist before anything touches them. ApplySkinLook follows ApplyLanguage because the
// bit-18 skin empties the radio captions that ApplyLanguage has just set; the other way round they
// would appear twice, once from the radio and once painted.
CDlgPaneTrackBackControl::CDlgPaneTrackBackControl(QWidget* parent) : QWidget(parent) {
    setObjectName("IDD_DLG_TRACKBACK_CONTROL");
    m_hWnd = platform::ui::HwndOf(this);
    m_search.SetOwner(this);
    m_nDistanceUnit = g_ConfigLumivoINI.GetSpeedUnit();
    CreateControls();
    RegisterHandlers();
    ApplyLanguage();
    ApplySkinLook();
    ReplayInit();
    UpdateButtons();
}

CDlgPaneTrackBackControl::~CDlgPaneTrackBackControl() {
    // The query's thread has ended when Stop returns: no callback reaches the members below afterwards.
    m_search.Stop();
    m_search.Close();
    StopReplayTimer();
    // The map's track goes before the points do, as in ResetTrack and LoadTrackFile, because
    // returned points may be freed by the pool.
    DeleteMapTrack();
    m_intake.ReturnPoints();
}

// Ignores a failed post, so it suits messages that carry plain numbers or nothing. A message that
// hands over a pointer needs the result, which is why OnTrackData calls PostMessage itself.
void CDlgPaneTrackBackControl::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    PostMessage(Hwnd(), message, wParam, lParam);
}

// The pane is the parent widget; without a parent the message is dropped. Posting means the pane
// reacts after the current handler has returned, in the order of the calls, so the order of
// PostToPane calls in a method is the order the pane sees.
void CDlgPaneTrackBackControl::PostToPane(UINT message, WPARAM wParam, LPARAM lParam) {
    if (parentWidget() != nullptr) PostMessage(platform::ui::HwndOf(parentWidget()), message, wParam, lParam);
}

void CDlgPaneTrackBackControl::CreateControls() {
    m_pVehicleGroup = MakeChild<QGroupBox>(this, kIdVehicleGroup);
    m_pPicker = new CDlgDevCombobox(this);
    m_pVehicleEdit = MakeChild<QLineEdit>(this, kIdVehicleEdit);
    m_pVehicleEdit->hide();

    m_pTimeGroup = MakeChild<QGroupBox>(this, kIdTimeGroup);
    m_pBeginLabel = MakeChild<QLabel>(this, kIdBeginLabel);
    m_pEndLabel = MakeChild<QLabel>(this, kIdEndLabel);
    m_pBeginDate = MakeChild<QDateEdit>(this, kIdBeginDate);
    m_pBeginTime = MakeChild<QTimeEdit>(this, kIdBeginTime);
    m_pEndDate = MakeChild<QDateEdit>(this, kIdEndDate);
    m_pEndTime = MakeChild<QTimeEdit>(this, kIdEndTime);
    const QDate today = QDate::currentDate();
    // The default period is the whole current day: both dates are today, and the times below run
    // from 00:00:00 to 23:59:59.
    for (QDateEdit* date : {m_pBeginDate, m_pEndDate}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat("yyyy-MM-dd");
        date->setDate(today);
    }
    for (QTimeEdit* time : {m_pBeginTime, m_pEndTime}) time->setDisplayFormat("HH:mm:ss");
    m_pBeginTime->setTime(QTime(0, 0, 0));
    m_pEndTime->setTime(QTime(23, 59, 59));

    m_pFilterGroup = MakeChild<QGroupBox>(this, kIdFilterGroup);
    m_pDistanceLabel = MakeChild<QLabel>(this, kIdDistanceLabel);
    m_pDistanceCombo = MakeChild<QComboBox>(this, kIdDistanceCombo);
    for (const char* item : kDistanceItems) m_pDistanceCombo->addItem(QString::fromLatin1(item));
    m_pDistanceCombo->setCurrentIndex(0);
    m_pDistanceUnit = MakeChild<QLabel>(this, kIdDistanceUnit);
    m_pParkingLabel = MakeChild<QLabel>(this, kIdParkingLabel);
    m_pParkingEdit = MakeChild<QLineEdit>(this, kIdParkingEdit);
    m_pParkingEdit->setMaxLength(4);
    // Four digits at most, 0 to 9999. An emptied field is still possible while typing and reads as
    // 0 through toInt. StartQuery multiplies the number by 60, so the default 3 goes into the
    // query as 180.
    m_pParkingEdit->setValidator(new QIntValidator(0, 9999, m_pParkingEdit));
    m_pParkingEdit->setText("3");
    m_pParkingUnit = MakeChild<QLabel>(this, kIdParkingUnit);
    m_pMileageLabel = MakeChild<QLabel>(this, kIdMileageLabel);
    m_pMileageEdit = MakeChild<QLineEdit>(this, kIdMileageEdit);
    m_pMileageEdit->setReadOnly(true);

    m_pModeGroup = MakeChild<QGroupBox>(this, kIdModeGroup);
    m_pModeNormal = MakeChild<QRadioButton>(this, kIdModeNormal);
    m_pModeFast = MakeChild<QRadioButton>(this, kIdModeFast);
    m_pModeNormal->setChecked(true);
    m_pDisplayGroup = MakeChild<QGroupBox>(this, kIdDisplayGroup);
    m_pShowLabels = MakeChild<QCheckBox>(this, kIdShowLabels);
    m_pShowLabels2 = MakeChild<QCheckBox>(this, kIdShowLabels2);
    // Shares one rectangle with m_pShowLabels in LayoutControls, so the two must not be visible
    // together.
    m_pShowLabels2->hide();
    m_pSpeedLabel = MakeChild<QLabel>(this, kIdSpeedLabel);
    m_pSpeedSlider = MakeChild<QSlider>(this, kIdSpeedSlider);
    m_pSpeedSlider->setOrientation(Qt::Horizontal);
    if (g_VersionsMgr.IsClientBit12()) m_pSpeedSlider->hide();
    m_pPositionLabel = MakeChild<QLabel>(this, kIdPositionLabel);
    m_pPositionSlider = MakeChild<CProSliderCtrl>(this, kIdPositionSlider);
    m_pPositionSlider->setOrientation(Qt::Horizontal);

    m_pPlay = MakeChild<CCxButton>(this, kIdPlay);
    m_pStop = MakeChild<CCxButton>(this, kIdStop);
    m_pDelete = MakeChild<CCxButton>(this, kIdDelete);
    m_pExport = MakeChild<CCxButton>(this, kIdExport);
    m_pLine = MakeChild<CCxButton>(this, kIdLine);
    m_pRecords = MakeChild<CCxTextButton>(this, kIdRecords);
    m_pSearch = MakeChild<CCxTextButton>(this, kIdSearch);
    m_pRecords->SetImages();
    m_pSearch->SetImages();

    connect(m_pSearch, &QAbstractButton::clicked, this, [this] { OnSearch(); });
    connect(m_pRecords, &QAbstractButton::clicked, this, [this] { OnOpenRecord(); });
    connect(m_pDelete, &QAbstractButton::clicked, this, [this] { OnDelete(); });
    connect(m_pExport, &QAbstractButton::clicked, this, [this] { OnExport(); });
    connect(m_pLine, &QAbstractButton::clicked, this, [this] { OnMakeLine(); });
}

void CDlgPaneTrackBackControl::ApplyLanguage() {
    m_pVehicleGroup->setTitle(CLanguage::Text(39685));
    m_pTimeGroup->setTitle(CLanguage::Text(20001));
    m_pBeginLabel->setText(CLanguage::Text(35005));
    m_pEndLabel->setText(CLanguage::Text(35006));
    m_pFilterGroup->setTitle(CLanguage::Text(39670));
    m_pDistanceLabel->setText(CLanguage::Text(39663));
    m_pParkingLabel->setText(CLanguage::Text(39661));
    m_pParkingUnit->setText(CLanguage::Text(39662));
    m_pMileageLabel->setText(CLanguage::Text(39631));
    m_pModeGroup->setTitle(CLanguage::Text(39511));
    m_pModeNormal->setText(CLanguage::Text(39646));
    m_pModeFast->setText(CLanguage::Text(39647));
    m_pDisplayGroup->setTitle(CLanguage::Text(39671));
    m_pShowLabels->setText(CLanguage::Text(82000));
    m_pShowLabels2->setText(CLanguage::Text(20007));
    m_pSpeedLabel->setText(CLanguage::Text(20007));
    m_pPositionLabel->setText(CLanguage::Text(27109));
    m_pRecords->SetButtonText(CLanguage::Text(27015));
    m_pSearch->SetButtonText(CLanguage::Text(27009));
    // Called again with the unit already set, just to fetch its caption in the current language.
    SetDistanceUnit(m_nDistanceUnit);
}

void CDlgPaneTrackBackControl::RegisterHandlers() {
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_TRACK_SEARCHMSG, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        OnSearchMessage(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    });
    target->SetHandler(WM_TRACK_SEARCHPOINT, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The point travels as a bare pointer in wParam and its generation in lParam, the same
        // pair OnTrackData posts. The cast back must match that side exactly.
        OnPointArrived(reinterpret_cast<_VehicleTrack_S*>(wParam), static_cast<uint32_t>(lParam));
        return 0;
    });
    target->SetHandler(WM_TRACK_SEARCHCOUNT, [this](WPARAM, LPARAM) -> LRESULT {
        OnSearchCount();
        return 0;
    });
    target->SetHandler(WM_TRACK_FILELOADED, [this](WPARAM wParam, LPARAM) -> LRESULT {
        // Takes ownership first, so the structure is freed when the handler ends, whether
        // OnFileLoaded uses it or drops it as outdated.
        const std::unique_ptr<TrackFileLoaded> loaded(reinterpret_cast<TrackFileLoaded*>(wParam));
        if (loaded) OnFileLoaded(*loaded);
        return 0;
    });
    // A read still queued when the window goes: its points are the pool's, which frees them with the control.
    target->SetDiscard(WM_TRACK_FILELOADED,
                       [](WPARAM wParam, LPARAM) { delete reinterpret_cast<TrackFileLoaded*>(wParam); });
    target->SetHandler(WM_TRACK_LENDPOINTS, [this](WPARAM, LPARAM) -> LRESULT {
        OnLendPoints();
        return 0;
    });
    target->SetHandler(WM_DEVCOMBO_SELVEHICLE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        // Only notes the id. OnSearch resolves the picker's text anew and overwrites it, so typing
        // another name after a pick still searches for the typed one.
        m_nVehicleId = static_cast<int>(wParam);
        return 0;
    });
    target->SetHandler(WM_TRACK_RESUME, [this](WPARAM, LPARAM) -> LRESULT {
        OnResume();
        return 0;
    });
    target->SetHandler(WM_TRACK_SELECTPOINT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnSelectPoint(static_cast<int>(wParam));
        return 0;
    });
}

void CDlgPaneTrackBackControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutControls();
}

// Bit 12 is asked before bit 18 here, in paintEvent and in PlaceSkinLayout. The three must agree:
// a client with both bits would otherwise get the look of one skin and the layout of the other.
void CDlgPaneTrackBackControl::ApplySkinLook() {
    if (g_VersionsMgr.IsClientBit12()) {
        for (QGroupBox* group : {m_pVehicleGroup, m_pTimeGroup, m_pFilterGroup, m_pModeGroup, m_pDisplayGroup})
            group->hide();  // kept for their rectangles: the control paints them
        m_titleCorner = platform::ui::ReadPictureFile(controls::SkinFile(QStringLiteral("page_left_top1-4.jpg")),
                                                      platform::ui::kButtonPicture);
        m_groupIcon = platform::ui::ReadPictureFile(controls::SkinFile(QStringLiteral("track_control_static_logo.png")),
                                                    platform::ui::kIconPicture);
    } else if (g_VersionsMgr.IsClientBit18()) {
        QPalette white;
        white.setColor(QPalette::WindowText, Qt::white);
        for (QWidget* text : std::initializer_list<QWidget*>{
                 m_pVehicleGroup, m_pTimeGroup, m_pFilterGroup, m_pModeGroup, m_pDisplayGroup, m_pBeginLabel,
                 m_pEndLabel, m_pDistanceLabel, m_pDistanceUnit, m_pParkingLabel, m_pParkingUnit, m_pMileageLabel,
                 m_pShowLabels, m_pShowLabels2, m_pSpeedLabel, m_pPositionLabel})
            text->setPalette(white);
        // The radios' captions are painted beside them.
        m_pModeNormal->setText(QString());
        m_pModeFast->setText(QString());
    }
}

void CDlgPaneTrackBackControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (g_VersionsMgr.IsClientBit12()) {
        PaintSkin12(painter);
    } else if (g_VersionsMgr.IsClientBit18()) {
        PaintSkin18(painter);
    } else {
        painter.fillRect(rect(), QColor(240, 240, 240));
    }
}

void CDlgPaneTrackBackControl::PaintSkin12(QPainter& painter) {
    painter.fillRect(rect(), QColor(240, 240, 240));
    painter.drawImage(0, 0, m_titleCorner);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(QRect(49, 13, width() - 49, 20), Qt::AlignLeft | Qt::AlignTop, CLanguage::Text(39630));
    const QPen separator(QColor(220, 220, 220));
    painter.setPen(separator);
    painter.drawLine(0, kSkin12TitleHeight - 1, width(), kSkin12TitleHeight - 1);
    // The hidden group boxes still supply the rectangles, so moving a box in the layout moves its
    // painted heading too. The caption ids are listed here separately from ApplyLanguage; the
    // vehicle heading is 39602 here and 39685 there.
    const std::pair<QGroupBox*, int> groups[] = {{m_pVehicleGroup, 39602},
                                                 {m_pTimeGroup, 20001},
                                                 {m_pModeGroup, 39511},
                                                 {m_pFilterGroup, 39670},
                                                 {m_pDisplayGroup, 39671}};
    for (const auto& [group, text] : groups) {
        const QRect box = group->geometry();
        painter.setPen(separator);
        painter.drawLine(0, box.top(), width(), box.top());
        painter.drawImage(box.left() + 4, box.top() + 4, m_groupIcon);
        painter.setPen(QColor(0x33, 0x33, 0x33));
        // The icon starts 4 in from the box, so the text begins 4 after the icon's right edge.
        // With an icon 16 wide in a box at x 4, the icon covers 8 to 23 and the text starts at 28.
        // A picture that could not be read has width 0, and the heading then simply starts further
        // left.
        painter.drawText(QRect(box.left() + 8 + m_groupIcon.width(), box.top() + 2, box.width(), 18),
                         Qt::AlignLeft | Qt::AlignVCenter, CLanguage::Text(text));
    }
}

void CDlgPaneTrackBackControl::PaintSkin18(QPainter& painter) {
    const COLORREF pane = g_UIManager.GetRecSearchColor();
    painter.fillRect(rect(), QColor(GetRValue(pane), GetGValue(pane), GetBValue(pane)));
    painter.setPen(Qt::white);
    // Stands in for the captions ApplySkinLook emptied. The text starts 20 right of the radio's
    // left edge, which leaves room for its round indicator, and may run on to the control's right
    // edge.
    for (const auto& [radio, text] : {std::pair{m_pModeNormal, 10087}, std::pair{m_pModeFast, 39647}}) {
        const QRect r = radio->geometry();
        painter.drawText(QRect(r.left() + 20, r.top(), width() - r.left() - 20, r.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, CLanguage::Text(text));
    }
}

// Works down the window with y as the top of the next block; each step is the block's height plus
// a gap. Without a skin the groups start at 4, 64, 188, 304 and 358, the sliders at 414 and 442,
// the image buttons at 474 and the text buttons at 518. The bit-12 skin starts at 44, so its
// blocks first land 40 lower. A change to one height must go into the step after it as well.
void CDlgPaneTrackBackControl::LayoutControls() {
    const int w = width();
    const int inner = w - 20;
    int y = g_VersionsMgr.IsClientBit12() ? kSkin12TitleHeight + 4 : 4;
    m_pVehicleGroup->setGeometry(4, y, w - 8, 56);
    // The picker lies inside the vehicle group: 10 in from its sides, 22 below its top, 2 above its bottom.
    m_pPicker->setGeometry(m_pVehicleGroup->x() + 10, y + 22, m_pVehicleGroup->width() - 20, 56 - 24);
    y += 60;
    // Each caption above its date and time: beside them the column is too narrow for a whole date.
    m_pTimeGroup->setGeometry(4, y, w - 8, 120);
    const int labelW = 60;
    // The date gets 11/20 of the inner width and the time the rest after a gap of 2. At a width of
    // 260, inner is 240: the date is 132 wide, the time starts at 144 and is 106 wide, ending at
    // 250 like the captions.
    const int dateW = inner * 11 / 20;
    m_pBeginLabel->setGeometry(10, y + 18, inner, 20);
    m_pBeginDate->setGeometry(10, y + 38, dateW, 24);
    m_pBeginTime->setGeometry(12 + dateW, y + 38, inner - dateW - 2, 24);
    m_pEndLabel->setGeometry(10, y + 66, inner, 20);
    m_pEndDate->setGeometry(10, y + 86, dateW, 24);
    m_pEndTime->setGeometry(12 + dateW, y + 86, inner - dateW - 2, 24);
    y += 124;
    m_pFilterGroup->setGeometry(4, y, w - 8, 112);
    // The units keep room for the longest of them (any distance unit may be chosen later) inside the group; the
    // fields take what the captions and units leave.
    constexpr int kTextSlackPx = 2;  // a glyph's overhang past its advance
    int unitW = m_pParkingUnit->fontMetrics().horizontalAdvance(m_pParkingUnit->text());
    for (const int text : kDistanceUnitTexts)
        unitW = std::max(unitW, m_pDistanceUnit->fontMetrics().horizontalAdvance(CLanguage::Text(text)));
    unitW += kTextSlackPx;
    // Captions get at least 120, more when a translation needs it, so all three fields start at
    // the same x whatever the language.
    int captionW = 2 * labelW;
    for (const QLabel* caption : {m_pDistanceLabel, m_pParkingLabel, m_pMileageLabel})
        captionW = std::max(captionW, caption->sizeHint().width());
    const int fieldX = 10 + captionW;
    // Example: inner 240, captions 120 and units 32 leave a field of 84. It covers 130 to 214, the
    // unit starts at 218 and ends at 250. In a very narrow pane the field shrinks to 0 instead of
    // getting a negative width.
    const int fieldW = std::max(0, inner - captionW - 4 - unitW);
    const int unitX = fieldX + fieldW + 4;
    m_pDistanceLabel->setGeometry(10, y + 22, captionW, 24);
    m_pDistanceCombo->setGeometry(fieldX, y + 22, fieldW, 24);
    m_pDistanceUnit->setGeometry(unitX, y + 22, unitW, 24);
    m_pParkingLabel->setGeometry(10, y + 52, captionW, 24);
    m_pParkingEdit->setGeometry(fieldX, y + 52, fieldW, 24);
    m_pParkingUnit->setGeometry(unitX, y + 52, unitW, 24);
    m_pMileageLabel->setGeometry(10, y + 82, captionW, 24);
    m_pMileageEdit->setGeometry(fieldX, y + 82, std::max(0, inner - captionW), 24);
    y += 116;
    m_pModeGroup->setGeometry(4, y, w - 8, 50);
    m_pModeNormal->setGeometry(14, y + 22, inner / 2 - 4, 22);
    m_pModeFast->setGeometry(14 + inner / 2, y + 22, inner / 2 - 4, 22);
    y += 54;
    m_pDisplayGroup->setGeometry(4, y, w - 8, 50);
    m_pShowLabels->setGeometry(14, y + 22, inner - 8, 22);
    m_pShowLabels2->setGeometry(14, y + 22, inner - 8, 22);
    y += 56;
    m_pSpeedLabel->setGeometry(10, y, labelW, 24);
    m_pSpeedSlider->setGeometry(10 + labelW, y, inner - labelW, 24);
    y += 28;
    m_pPositionLabel->setGeometry(10, y, labelW, 24);
    m_pPositionSlider->setGeometry(10 + labelW, y, inner - labelW, 24);
    y += 32;
    PlaceImageButtons(y);
    y += 44;
    const int buttonW = (inner - 8) / 2;
    m_pRecords->setGeometry(10, y, buttonW, 28);
    m_pSearch->setGeometry(18 + buttonW, y, buttonW, 28);
    // Has to stay last: the skins move controls that were placed above, and a later setGeometry
    // would undo that.
    PlaceSkinLayout();
}

// Five squares of 36 at steps of 42, so x runs 10, 52, 94, 136, 178 and the row ends at 214.
// Called for the common layout and again by the skins with another y.
void CDlgPaneTrackBackControl::PlaceImageButtons(int y) {
    int x = 10;
    for (CCxButton* button : {m_pPlay, m_pStop, m_pDelete, m_pExport, m_pLine}) {
        button->setGeometry(x, y, 36, 36);
        x += 42;
    }
}

void CDlgPaneTrackBackControl::PlaceSkinLayout() {
    if (g_VersionsMgr.IsClientBit12()) {
        // A control the store has no rectangle for keeps its place from above instead of vanishing.
        g_WinPosStore.PlaceControls(this, QStringLiteral("IDD_DLG_TRACKBACK_CONTROL"),
                                    {kIdPlay, kIdStop, kIdDelete, kIdExport, kIdLine});
        // Comes after PlaceControls because the group may have been moved by it, and the row hangs
        // on the group's new bottom edge.
        PlaceImageButtons(m_pDisplayGroup->geometry().bottom() + 6);
        SetRoundWindowRgn(this);
    } else if (g_VersionsMgr.IsClientBit18()) {
        // QRect's bottom is the last row inside it: a label at 442 with height 24 ends at 465, so
        // the row starts at 471, 3 higher than in the common layout.
        PlaceImageButtons(m_pPositionLabel->geometry().bottom() + 6);
    }
}

// With bit 15 set the id is looked up in the record store, otherwise among the vehicles.
// m_nVehicleId changes only when the id is found. Just the second case has a separate picker text;
// the first falls back to the name, which is also what OnSearch compares with the record.
void CDlgPaneTrackBackControl::SetVehicle(int nVehicleId) {
    QString name;
    QString pickerText;
    if (g_VersionsMgr.IsClientBit15()) {
        if (const VariantRecordPtr record = g_RecordStore.FindById(nVehicleId)) {
            m_nVehicleId = nVehicleId;
            name = g_RecordStore.GetNameText(record->Name());
        }
    } else if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId)) {
        m_nVehicleId = nVehicleId;
        name = vehicle->GetDisplayName();
        pickerText = CDlgDevCombobox::EntryText(*vehicle);
    }
    m_pVehicleEdit->setText(name);
    // The search reads the picker: a vehicle handed over from the tree or a menu is searched as if picked.
    m_pPicker->Combo()->setEditText(pickerText.isEmpty() ? name : pickerText);
    PostToPane(WM_TRACK_VEHICLE, static_cast<WPARAM>(nVehicleId));
}

void CDlgPaneTrackBackControl::SetDistanceUnit(int nUnit) {
    // The unit indexes kDistanceUnitTexts, which has three entries. Any other value is ignored and
    // the earlier unit stays.
    if (nUnit < 0 || nUnit > 2) return;
    m_nDistanceUnit = nUnit;
    m_pDistanceUnit->setText(CLanguage::Text(kDistanceUnitTexts[nUnit]));
}

TrackQueryTime CDlgPaneTrackBackControl::ReadBegin() const {
    return model::DateTimeToSystemTime(m_pBeginDate->date(), m_pBeginTime->time());
}

TrackQueryTime CDlgPaneTrackBackControl::ReadEnd() const {
    return model::DateTimeToSystemTime(m_pEndDate->date(), m_pEndTime->time());
}

int CDlgPaneTrackBackControl::GetDistanceFilter() const {
    return GetDistanceFilterMeters(m_pDistanceCombo->currentText(), m_nDistanceUnit);
}

// The same button starts and stops: a click during a running search only ends it and clears what
// had arrived. Otherwise the picker's text must resolve to an existing vehicle and the period must
// be valid before anything of the current track is touched, so a refused search leaves that track
// on show.
void CDlgPaneTrackBackControl::OnSearch() {
    if (m_search.IsRunning()) {
        m_bTrackReady = false;
        // Tells OnSearchMessage that this end was wanted, so an error report from the stopped
        // search shows no message. StartQuery clears it again.
        m_bStoppedByOperator = true;
        m_search.Stop();
        PostToPane(WM_TRACK_LOADING, 0);
        ResetTrack();
        UpdateButtons();
        return;
    }
    const QString text = m_pPicker->GetText();
    if (text.isEmpty()) return;
    const int vehicleId = m_pPicker->ResolveVehicle();
    if (vehicleId == -1) {
        ShowMsgTipById(27094, MsgTipOk);
        return;
    }
    const bool busLine = g_VersionsMgr.IsClientBit15() != 0;
    VariantRecordPtr record;
    if (busLine) {
        record = g_RecordStore.FindById(vehicleId);
        // The resolved record must still carry exactly the name in the picker; an id whose name
        // differs is refused like an unknown vehicle.
        if (!record || g_RecordStore.GetNameText(record->Name()) != text) {
            ShowMsgTipById(27094, MsgTipOk);
            return;
        }
    } else if (!g_VehicleBaseMgr.FindVehicleById(vehicleId)) {
        ShowMsgTipById(27094, MsgTipOk);
        return;
    }
    m_nVehicleId = vehicleId;
    const TrackQueryTime begin = ReadBegin();
    const TrackQueryTime end = ReadEnd();
    // Only -1, begin before end, goes on. An end equal to the begin is refused as well, since such
    // a period holds no time.
    if (CompareSystemTime(begin, end) != -1) {
        ShowMsgTipById(27029, MsgTipOk);
        m_pEndTime->setFocus();
        return;
    }
    if (busLine) {
        auto task = std::make_unique<TaskQueryRecord>();
        const std::string_view name = record->Name();
        // Copies at most one byte less than the array holds, which keeps the last byte for the
        // terminator; a longer name is cut.
        std::memcpy(task->name, name.data(), std::min<size_t>(name.size(), sizeof task->name - 1));
        task->begin = begin;
        task->end = end;
        // In this mode the pane runs the query, not m_search. Without a parent, or when posting
        // fails, the task still belongs to the unique_ptr and is freed on return.
        if (parentWidget() != nullptr && PostMessage(platform::ui::HwndOf(parentWidget()), WM_TRACK_TASKQUERY,
                                                     reinterpret_cast<WPARAM>(task.get()), 0)) {
            task.release();  // the message owns it now
        }
        return;
    }
    StartQuery(vehicleId, begin, end);
}

void CDlgPaneTrackBackControl::StartQuery(int nVehicleId, const TrackQueryTime& begin, const TrackQueryTime& end) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId);
    if (!vehicle) return;
    m_nVehicleId = nVehicleId;
    const int parking = m_pParkingEdit->text().toInt() * 60;
    const int distance = GetDistanceFilter();
    const QString deviceText = vehicle->GetDeviceText();
    // Asking for the same vehicle, period and filters again replays the points already here
    // instead of asking the server. All three conditions are needed: the query may match while its
    // track was deleted, stopped halfway or replaced by a file, and those cases must search anew.
    if (m_search.IsSameQuery(deviceText, begin, end, distance, parking, 1) && GetPointCount() > 0 && m_bTrackReady) {
        StopReplay();
        StartReplay();
        return;
    }
    ResetTrack();
    m_intake.ReturnPoints();  // also when no point arrived yet: the items and count belong to the old search
    m_bStoppedByOperator = false;
    // The file name is fixed now, from the times the query uses. The operator can change the date
    // fields while the search runs, and OnSearchMessage saves under this name at the end.
    m_strTrackFileName = CFileGPS::MakeTrackFileName(vehicle->GetDisplayName(), begin, end);
    PostToPane(WM_TRACK_LOADING, 1);
    m_search.SetQuery(deviceText, begin, end, distance, parking, 1);
    m_search.Start();
    UpdateButtons();
}

void CDlgPaneTrackBackControl::OnSearchMsg(int nKind, int nCode) {
    Post(WM_TRACK_SEARCHMSG, static_cast<WPARAM>(nKind), static_cast<LPARAM>(nCode));
}

// Takes kDataRecordSize bytes from pRecord, so the caller must supply that many. The intake turns
// them into a point and reports the generation it belongs to; a null result means there is nothing
// to post. The point joins the track only when OnPointArrived handles the message.
void CDlgPaneTrackBackControl::OnTrackData(const uint8_t* pRecord) {
    uint32_t generation = 0;
    _VehicleTrack_S* point = m_intake.TakeRecord({pRecord, CTrackSearch::kDataRecordSize}, &generation);
    if (point == nullptr) return;
    // A point whose message cannot be posted is not part of the track.
    if (!PostMessage(Hwnd(), WM_TRACK_SEARCHPOINT, reinterpret_cast<WPARAM>(point), static_cast<LPARAM>(generation)))
        m_intake.DropRecord(point, generation);
}

void CDlgPaneTrackBackControl::OnCountRecord(int32_t nCount, int32_t nExtra1, int32_t nExtra2) {
    // Stored before the message is posted: the message carries no numbers, and OnSearchCount reads
    // the count back from the intake.
    m_intake.SetCountRecord(nCount, nExtra1, nExtra2);
    Post(WM_TRACK_SEARCHCOUNT);
}

void CDlgPaneTrackBackControl::OnSearchCount() {
    const int expected = m_intake.ExpectedCount();
    // The range ends at the announced count, and OnPointArrived moves the position on by one for
    // points the intake marks, so the bar shows how much of the track has arrived.
    m_pPositionSlider->SetProgressRange(0, expected);
    PostToPane(WM_TRACK_COUNT, static_cast<WPARAM>(expected));
}

// The intake decides what an arrival means and returns flags; this method only acts on them. A
// point that was not appended changes nothing here.
void CDlgPaneTrackBackControl::OnPointArrived(_VehicleTrack_S* pPoint, uint32_t nGeneration) {
    const CTrackIntake::Arrival arrival =
        m_intake.OnPointArrived(pPoint, nGeneration, GetReplayIndex(), GetReplayMode() == kModeFast);
    if (!arrival.appended) return;
    // The points that arrive in one turn of the event loop go to the pane together, in the next.
    SyncLending();
    if (arrival.postReceived) m_bReceivedDue = true;
    // In fast mode the points themselves wait for the end of the search, but a due
    // WM_TRACK_RECEIVED still needs the turn, so lending is scheduled for that alone.
    if (arrival.postReceived || GetReplayMode() == kModeNormal) ScheduleLending();
    if (arrival.advanceProgress) m_pPositionSlider->SetProgressPos(m_pPositionSlider->GetProgressPos() + 1);
    if (arrival.resume) {
        // The pane has the points up to here before the replay starts over them.
        LendPoints();
        Post(WM_TRACK_RESUME);
        PostToPane(WM_TRACK_RECEIVED, static_cast<WPARAM>(arrival.receivedCount));
    }
}

// Kind 1 reports a failure and kind 3 the end of the data; other kinds are ignored. The end stops
// the search, settles the count, saves the track and starts its replay. A failure leaves
// m_bTrackReady false, so the same query is sent again next time.
void CDlgPaneTrackBackControl::OnSearchMessage(int nKind, int nCode) {
    // The report of a search that was stopped meanwhile (it waited in the queue) is stale.
    const bool current = m_search.IsRunning();
    if (nKind == 1) {
        if (!m_bStoppedByOperator && current) {
            PostToPane(WM_TRACK_LOADING, 0);
            m_search.Stop();
            ShowMsgTip(QString("%1:%2").arg(CLanguage::Text(39620), model::FormatResultMessage(nCode)), MsgTipOk);
            UpdateButtons();
        }
        m_bTrackReady = false;
        m_pPositionSlider->setEnabled(true);
        return;
    }
    if (nKind != 3 || !current) return;
    PostToPane(WM_TRACK_LOADING, 0);
    m_search.Stop();
    const int count = GetPointCount();
    // Fewer than three points are not kept as a track. ResetTrack returns at once when there are
    // none, so the intake and the slider are also reset here directly.
    if (count < 3) {
        ResetTrack();
        m_intake.ReturnPoints();
        PostToPane(WM_TRACK_LOADING, 0);
        m_bTrackReady = true;
        UpdateButtons();
        m_pPositionSlider->setValue(0);
        m_pPositionSlider->SetProgressPos(0);
        ShowMsgTipById(39621, MsgTipOk);
        return;
    }
    // The last points that arrived go to the pane before the count that ends the track.
    LendPoints();
    // Read before SetExpectedCount stores the number that really arrived. The pane gets
    // WM_TRACK_COUNT here only if no count record came; otherwise OnSearchCount has already posted
    // one.
    const bool countKnown = m_intake.IsCountKnown();
    m_intake.SetExpectedCount(count);
    // In fast mode LendPoints held the points back, so the whole track is handed over here in one
    // go.
    if (GetReplayMode() == kModeFast && m_trackPointsHandler) m_trackPointsHandler(m_intake.Points());
    if (!countKnown) PostToPane(WM_TRACK_COUNT, static_cast<WPARAM>(count));
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    g_FileGPS.SaveTrack(m_nVehicleId, vehicle ? vehicle->GetDisplayName() : QString(), m_strTrackFileName,
                        m_intake.Points());
    m_bTrackReady = true;
    Post(WM_TRACK_RESUME);
    UpdateButtons();
    PostToPane(WM_TRACK_RECEIVED, static_cast<WPARAM>(count));
    ShowMileage();
}

void CDlgPaneTrackBackControl::ShowMileage() {
    const int64_t metres = m_intake.TrackMileageMeters();
    if (metres < 0) return;
    // Divides by 1000.0 so that fractions survive: 1500 metres go on as 1.5.
    m_pMileageEdit->setText(model::FormatDistance(metres / 1000.0, true));
}

void CDlgPaneTrackBackControl::ResetTrack() {
    // With no points there is nothing on the map or in the charts to remove. A caller that must
    // reset the intake even then, such as StartQuery, calls ReturnPoints itself.
    if (GetPointCount() == 0) return;
    StopReplay();
    ClearLentPoints();
    DeleteMapTrack();
    m_intake.ReturnPoints();
    UpdateButtons();
    m_pPositionSlider->SetProgressPos(0);
}

void CDlgPaneTrackBackControl::OnDelete() {
    if (GetPointCount() == 0) return;
    if (ShowMsgTipById(39622, MsgTipOkCancel) == IDOK) ResetTrack();
}

void CDlgPaneTrackBackControl::OnExport() {
    if (GetPointCount() == 0) {
        ShowMsgTipById(39669, MsgTipOk);
        return;
    }
    PostToPane(WM_TRACK_EXPORT);
}

void CDlgPaneTrackBackControl::OnOpenRecord() {
    CDlgGPSRecord dialog(this);
    // Cancelling, or an empty name, leaves the current track as it is; LoadTrackFile would clear
    // it first.
    if (dialog.DoModal() == IDOK && !dialog.m_strFileName.isEmpty()) LoadTrackFile(dialog.m_strFileName);
    UpdateButtons();
}

void CDlgPaneTrackBackControl::ClearLentPoints() {
    // Sent, not posted: returning the points may free them (the pool trims itself), so the charts must have let
    // go of them before.
    if (parentWidget() != nullptr) SendMessage(platform::ui::HwndOf(parentWidget()), WM_TRACK_CLEARED, 0, 0);
}

// Clears the current track before the read begins, so it is gone even when the read cannot start.
// True means only that the read was started; the points come later with WM_TRACK_FILELOADED.
bool CDlgPaneTrackBackControl::LoadTrackFile(const QString& fileName) {
    StopReplay();
    ClearLentPoints();
    DeleteMapTrack();
    m_intake.ReturnPoints();
    // The track shown is no longer the last search's: searching that again asks the server.
    m_bTrackReady = false;
    // A long file takes seconds to read: the UI thread does not wait for it.
    const bool started = m_intake.StartFileLoad(fileName, Hwnd(), WM_TRACK_FILELOADED);
    UpdateButtons();
    return started;
}

void CDlgPaneTrackBackControl::OnFileLoaded(TrackFileLoaded& loaded) {
    int vehicleId = -1;
    QString name;
    // A read for a track cleared meanwhile (another file, a search, a delete) is dropped.
    if (!m_intake.TakeFile(loaded, &vehicleId, &name)) return;
    // The replay names and marks the file's vehicle, whichever vehicle is picked.
    m_nVehicleId = vehicleId;
    m_pVehicleEdit->setText(name);
    PostToPane(WM_TRACK_VEHICLE, static_cast<WPARAM>(vehicleId));
    // A long file's points go to the pane a batch per turn of the event loop; the replay starts after the last.
    SyncLending();
    // Set after SyncLending, which clears both flags when it meets a new generation. Set earlier,
    // they would be lost in LendPoints, and the replay would never start.
    m_bFileLending = true;
    m_bFileCut = loaded.cut;
    LendPoints();
    UpdateButtons();
}

// Runs once, when the last batch of a file has gone to the pane. The total is announced after the
// points, and the notice about a cut file comes last, when the replay has already been started.
void CDlgPaneTrackBackControl::FinishFileLoad() {
    const int count = GetPointCount();
    PostToPane(WM_TRACK_COUNT, static_cast<WPARAM>(count));
    PostToPane(WM_TRACK_RECEIVED, static_cast<WPARAM>(count));  // the point list's rows
    m_intake.SetExpectedCount(count);
    StartReplay();
    UpdateButtons();
    if (m_bFileCut) ShowMsgTip(FillPlaces(CLanguage::Text(39686), {QString::number(count)}), MsgTipOk);
}

void CDlgPaneTrackBackControl::SyncLending() {
    const uint32_t generation = m_intake.Generation();
    if (m_nLendGeneration == generation) return;
    // What was due for a cleared track is not the new one's.
    m_nLendGeneration = generation;
    m_bReceivedDue = false;
    m_bFileLending = false;
    m_bFileCut = false;
}

void CDlgPaneTrackBackControl::ScheduleLending() {
    // Keeps at most one lending message in the queue: a hundred points arriving in one turn cause
    // a single post. If posting fails the flag stays false and the next call tries again.
    if (!m_bLendPosted) m_bLendPosted = PostMessage(Hwnd(), WM_TRACK_LENDPOINTS, 0, 0) != FALSE;
}

void CDlgPaneTrackBackControl::OnLendPoints() {
    // Cleared before lending: LendPoints may schedule the next batch, and with the flag still set
    // that post would be skipped and the rest of the points would stay behind.
    m_bLendPosted = false;
    LendPoints();
}

// Lends one batch, then reports the received count if due, then either schedules itself again or
// finishes a file. With 500 points of which the first batch ends at 200, the pane gets 200 as the
// end index, and a new message brings the next batch; FinishFileLoad runs only when all 500 are
// lent.
void CDlgPaneTrackBackControl::LendPoints() {
    SyncLending();
    const bool fileLending = m_bFileLending;
    // In fast mode a search's points go to the charts with the whole track at its end (SetTrackPoints).
    const bool lend = fileLending || GetReplayMode() == kModeNormal;
    if (lend) {
        if (const int end = m_intake.LendNextBatch(); end > 0)
            PostToPane(WM_TRACK_POINT, static_cast<WPARAM>(end), static_cast<LPARAM>(m_intake.Generation()));
    }
    if (m_bReceivedDue) {
        m_bReceivedDue = false;
        PostToPane(WM_TRACK_RECEIVED, static_cast<WPARAM>(GetPointCount()));
    }
    if (lend && m_intake.PointsLent() < GetPointCount()) {
        ScheduleLending();  // the rest after the event loop had its turn
    } else if (fileLending) {
        // Switched off first, so another LendPoints call during or after FinishFileLoad cannot
        // finish the same load twice.
        m_bFileLending = false;
        FinishFileLoad();
    }
}

void CDlgPaneTrackBackControl::OnMakeLine() {
    // A line needs two ends, so a single point is refused with the same message as an empty track.
    if (GetPointCount() < 2) {
        ShowMsgTipById(39669, MsgTipOk);
        return;
    }
    QString longitudes;
    QString latitudes;
    JoinPointTexts(m_intake.Points(), longitudes, latitudes);
    CDlgMarkerPoint editor(this);
    editor.SetMode(CDlgMarkerPoint::kModeLine);
    editor.SetDrawnShape(4, longitudes, latitudes, QStringLiteral("FF0000"));
    if (editor.DoModal() != IDOK) return;
    const model::UserMapLine line = editor.GetLineRecord();
    const MapPaneHost& host = GetMapPaneHost();
    // Both host functions are optional and are tested before the call. The line is drawn on the
    // main map if there is one and passed on for storing independently of that.
    if (CDlgPaneMap* map = host.mainMapPane ? host.mainMapPane() : nullptr) map->ShowMapLine(line, true);
    if (host.addUserLine) host.addUserLine(line);
}

// Builds two comma lists in which entry n of one belongs to entry n of the other. Points at
// 116.1/39.9 and 116.2/39.8 give "116.1,116.2" and "39.9,39.8". Both texts are added or neither,
// or the pairs would shift.
void CDlgPaneTrackBackControl::JoinPointTexts(const VehicleTrackList& points, QString& longitudes, QString& latitudes) {
    constexpr int kKept = CDlgMarkerPoint::kMaxLineChars;
    longitudes.clear();
    latitudes.clear();
    for (const _VehicleTrack_S* point : points) {
        // Stops only when both lists have reached the limit, so the shorter one is filled too.
        // Entries are added whole, which means a list can end up longer than kKept.
        if (longitudes.size() >= kKept && latitudes.size() >= kKept) break;
        const QString lon = model::GetLongitudeText(point->gps);
        const QString lat = model::GetLatitudeText(point->gps);
        // A point without a position has no texts: an empty entry would break the editor's coordinate lists.
        if (lon.isEmpty() || lat.isEmpty()) continue;
        // The comma goes in front of a further entry, so a skipped point leaves no gap. Testing
        // one list is enough because both grow together.
        if (!longitudes.isEmpty()) {
            longitudes += u',';
            latitudes += u',';
        }
        longitudes += lon;
        latitudes += lat;
    }
}
