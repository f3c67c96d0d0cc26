/*
 * Shows the current track as a table and two charts on three tabs, one page visible at a time.
 * Messages drive it: they announce new points, move the replay mark, set the row count and empty
 * the pages when the track is cleared. Points are borrowed by pointer through a callback that
 * takes an index, so every use must end while WM_TRACK_CLEARED is being handled. Messages that
 * lead to a point carry the track generation, and those of an earlier track are dropped. A click
 * in the table travels the other way, as a message posted to the parent.
 */
#include "map/track/DlgPaneTrackInfo.h"

#include <QHeaderView>
#include <QTableView>

#include "services/ExcelExport.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "foundation/VersionsMgr.h"
#include "map/track/DlgPaneTrackBackControl.h"
#include "map/track/TrackMessages.h"
#include "map/track/WndTrackSpeed.h"
#include "map/track/WndTrackYouliang.h"
#include "model/DevBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kTextTable = 35017;
// Captions and ids are in tab order: the constructor's loop gives entry i of both to m_pTabs[i],
// so a change of order must be made in both arrays and in the tab constants.
constexpr int kTabCaptions[3] = {39667, 20007, 39665};
constexpr int kTabIds[3] = {CDlgPaneTrackInfo::kTabListId, CDlgPaneTrackInfo::kTabSpeedId,
                            CDlgPaneTrackInfo::kTabFuelId};
constexpr COLORREF kTabTextColor = 0x808080;
constexpr COLORREF kTabHoverTextColor = 0x050505;
constexpr int kInfoRowHeight = 18;
constexpr int kStoppedState = 0;

}  // namespace

// The pane reaches the track only through callbacks, so it can run without a replay control.
// trackFileName and trackGeneration may be empty: the name is then blank and the generation counts
// as 0. The model, the list and the charts are children of this widget, which deletes them.
CDlgPaneTrackInfo::CDlgPaneTrackInfo(QWidget* parent, CTrackPointListModel::PointSource points,
                                     std::function<QString()> trackFileName, CTrackAddressCache::RequestFn geocode,
                                     std::function<uint32_t()> trackGeneration)
    : QWidget(parent),
      m_pModel(new CTrackPointListModel(std::move(points), std::move(geocode), this)),
      m_trackFileName(std::move(trackFileName)),
      m_trackGeneration(std::move(trackGeneration)),
      m_pList(new QTableView(this)),
      m_pSpeed(new CWndTrackSpeed(this)),
      m_pFuel(new CWndTrackYouliang(this)) {
    const bool bit12 = g_VersionsMgr.IsClientBit12();
    for (int i = 0; i < 3; ++i) {
        auto* button = new CCxButton(this);
        m_pTabs[i] = button;
        platform::ui::SetDlgCtrlID(button, kTabIds[i]);
        // With bit 12 the list tab has the same picture for both looks, so only its text colour
        // changes under the mouse.
        if (i == kTabList && bit12)
            button->SetImages(controls::SkinFile(QStringLiteral("tab5_on.jpg")),
                              controls::SkinFile(QStringLiteral("tab5_on.jpg")));
        else
            button->SetImages(controls::SkinFile(QStringLiteral("playback_tab.jpg")),
                              controls::SkinFile(QStringLiteral("playback_tab_over.jpg")));
        button->SetTextColor(kTabTextColor);
        button->SetHoverTextColor(kTabHoverTextColor);
        button->SetButtonText(controls::LangText(kTabCaptions[i]));
    }
    connect(m_pTabs[kTabList], &QAbstractButton::clicked, this, [this] { OnTabList(); });
    connect(m_pTabs[kTabSpeed], &QAbstractButton::clicked, this, [this] { OnTabSpeed(); });
    connect(m_pTabs[kTabFuel], &QAbstractButton::clicked, this, [this] { OnTabFuel(); });

    platform::ui::SetDlgCtrlID(m_pList, kListId);
    m_pList->setModel(m_pModel);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setShowGrid(true);
    // Rows must stay in point order, because OnPlayPos uses a point index directly as a row
    // number.
    m_pList->setSortingEnabled(false);
    m_pList->setWordWrap(false);
    m_pList->verticalHeader()->hide();
    m_pList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pList->verticalHeader()->setDefaultSectionSize(kInfoRowHeight);
    m_pList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pList->horizontalHeader()->setStretchLastSection(true);  // the last shown column fills the width
    for (int c = 0; c < CTrackPointListModel::kColumnCount; ++c) {
        m_pList->setColumnWidth(c, CTrackPointListModel::ColumnWidth(c));
        // A width of 0 marks a column as hidden. Its cells stay in the model and can still be read
        // through data().
        if (CTrackPointListModel::ColumnWidth(c) == 0) m_pList->setColumnHidden(c, true);
    }
    connect(m_pList, &QTableView::clicked, this, [this](const QModelIndex& index) { OnListClick(index.row()); });

    // Both charts carry the same control id, so they can be told apart by member only, not by a
    // lookup of the id.
    for (CWndTrackBackInfo* chart :
         {static_cast<CWndTrackBackInfo*>(m_pSpeed), static_cast<CWndTrackBackInfo*>(m_pFuel)})
        platform::ui::SetDlgCtrlID(chart, CWndTrackBackInfo::kControlId);
    // Stays hidden until OnVehicle finds a device with a fuel sensor.
    m_pTabs[kTabFuel]->hide();
    InstallHandlers();
    // Hides the two charts and marks the list tab; without it all three pages would appear on top
    // of each other.
    OnTabList();
}

// The lambdas ask the control at each call, so they give the present file name and generation. The
// control is held as a bare pointer and must live as long as this pane can call them. No geocode
// function is passed.
CDlgPaneTrackInfo::CDlgPaneTrackInfo(QWidget* parent, const CDlgPaneTrackBackControl* control)
    : CDlgPaneTrackInfo(
          parent, [control](int index) { return control->GetPoint(index); },
          [control] { return control->GetTrackFileName(); }, {}, [control] { return control->GetTrackGeneration(); }) {}

CDlgPaneTrackInfo::~CDlgPaneTrackInfo() = default;

CCxButton* CDlgPaneTrackInfo::TabButton(int tab) const {
    return tab >= 0 && tab < 3 ? m_pTabs[tab] : nullptr;
}

// If a message was posted under generation 4 and the track was cleared since, the callback gives
// another number and the message is dropped. The cast brings the LPARAM back to the 32 bits of the
// counter.
bool CDlgPaneTrackInfo::IsCurrentTrack(LPARAM generation) const {
    return static_cast<uint32_t>(generation) == (m_trackGeneration ? m_trackGeneration() : 0);
}

void CDlgPaneTrackInfo::InstallHandlers() {
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // Runs an action on both charts through their common base. The handlers keep copies of this
    // lambda beyond the method's end, so it may capture this but no local by reference.
    const auto charts = [this](auto&& action) {
        action(*static_cast<CWndTrackBackInfo*>(m_pSpeed));
        action(*static_cast<CWndTrackBackInfo*>(m_pFuel));
    };
    target->SetHandler(WM_TRACK_COUNT, [charts](WPARAM w, LPARAM) {
        charts([w](CWndTrackBackInfo& c) { c.SetPointCount(static_cast<int>(w)); });
        return LRESULT(0);
    });
    // The points of a track cleared while their message waited may be freed already, or lent to the next track.
    target->SetHandler(WM_TRACK_POINT, [this](WPARAM w, LPARAM l) {
        if (IsCurrentTrack(l)) OnPointsLent(static_cast<int>(w));
        return LRESULT(0);
    });
    target->SetHandler(WM_TRACK_PLAYPOS, [this](WPARAM w, LPARAM l) {
        if (IsCurrentTrack(l)) OnPlayPos(static_cast<int>(w));
        return LRESULT(0);
    });
    target->SetHandler(WM_TRACK_PLAYSTART, [this, charts](WPARAM w, LPARAM) {
        charts([](CWndTrackBackInfo& c) { c.Rescale(); });
        m_nDistanceMode = static_cast<int>(w);
        m_pModel->SetDistanceMode(m_nDistanceMode);
        return LRESULT(0);
    });
    target->SetHandler(WM_TRACK_VEHICLE, [this](WPARAM w, LPARAM) {
        OnVehicle(static_cast<int>(w));
        return LRESULT(0);
    });
    target->SetHandler(WM_TRACK_EXPORT, [this](WPARAM, LPARAM) {
        Export();
        return LRESULT(0);
    });
    // Only the stopped state sends the charts' mark back to the first point; other states leave it
    // where it is.
    target->SetHandler(WM_TRACK_PLAYSTATE, [charts](WPARAM w, LPARAM) {
        if (static_cast<int>(w) == kStoppedState) charts([](CWndTrackBackInfo& c) { c.SetCurrentIndex(0); });
        return LRESULT(0);
    });
    target->SetHandler(WM_TRACK_RECEIVED, [this](WPARAM w, LPARAM) {
        m_pModel->SetRowCount(static_cast<int>(w));
        return LRESULT(0);
    });
    target->SetHandler(WM_TRACK_STOPPED, [](WPARAM, LPARAM) { return LRESULT(0); });
    // The sender waits for this handler and then takes the points back, so the charts and the
    // model must let go of them here and not in a later event.
    target->SetHandler(WM_TRACK_CLEARED, [this, charts](WPARAM, LPARAM) {
        charts([](CWndTrackBackInfo& c) {
            c.SetCurrentIndex(0);
            ClearChartPoints(c);
        });
        // The rows and addresses were those of the points that are going back.
        m_pModel->TrackCleared();
        return LRESULT(0);
    });
}

void CDlgPaneTrackInfo::OnPointsLent(int end) {
    // Each chart takes the points after those it holds (a chart handed the whole track has them all).
    for (CWndTrackBackInfo* chart :
         {static_cast<CWndTrackBackInfo*>(m_pSpeed), static_cast<CWndTrackBackInfo*>(m_pFuel)}) {
        // end is one past the last point lent. A chart holding 100 points takes 100 to 149 when
        // end is 150, and a second message with 150 adds nothing. Each chart counts for itself, so
        // one that is ahead does not hold the other back.
        for (int index = static_cast<int>(chart->PointsHeld()); index < end; ++index) {
            const _VehicleTrack_S* point = m_pModel->Point(index);
            if (point == nullptr) break;
            chart->AddPoint(point);
        }
    }
    m_pModel->PointsLent(end);
}

// There is no generation test on this path: the caller must hand over the points of the current
// track.
void CDlgPaneTrackInfo::SetTrackPoints(const VehicleTrackList& points) {
    m_pSpeed->SetPoints(points);
    m_pFuel->SetPoints(points);
}

// Hidden pages go on receiving points and positions, so a switch only changes visibility and
// refills nothing. m_bPressedLook is a plain field, hence the explicit update() to repaint each
// button.
void CDlgPaneTrackInfo::SelectTab(int tab) {
    m_pList->setVisible(tab == kTabList);
    m_pSpeed->setVisible(tab == kTabSpeed);
    m_pFuel->setVisible(tab == kTabFuel);
    for (int i = 0; i < 3; ++i) {
        m_pTabs[i]->m_bPressedLook = i == tab;
        m_pTabs[i]->update();
    }
    m_nCurrentTab = tab;
}

void CDlgPaneTrackInfo::OnTabList() {
    SelectTab(kTabList);
}

void CDlgPaneTrackInfo::OnTabSpeed() {
    SelectTab(kTabSpeed);
}

void CDlgPaneTrackInfo::OnTabFuel() {
    SelectTab(kTabFuel);
}

void CDlgPaneTrackInfo::OnVehicle(int vehicleId) {
    const std::shared_ptr<CDevBase> device = g_VehicleBaseMgr.GetMainDevice(vehicleId);
    // An unknown vehicle leaves the tabs as they were.
    if (!device) return;
    m_pTabs[kTabFuel]->setVisible(device->HasFuelSensor());
    // Returns to the list for each known vehicle. Otherwise the fuel chart could stay open after
    // its tab was hidden for a vehicle without the sensor.
    if (m_nCurrentTab != kTabList) OnTabList();
}

void CDlgPaneTrackInfo::OnPlayPos(int index) {
    // The replay can be ahead of the rows, as the row count comes in its own message. The table
    // then stays put while the charts still get the index. selectRow does not raise clicked, so
    // following the replay posts no WM_TRACK_SELECTPOINT.
    if (index >= 0 && index < m_pModel->rowCount()) {
        m_pList->selectRow(index);
        m_pList->scrollTo(m_pModel->index(index, 0), QAbstractItemView::EnsureVisible);
    }
    m_pSpeed->SetCurrentIndex(index);
    m_pFuel->SetCurrentIndex(index);
}

// The message is posted, so the click is finished before the parent acts on it. A cell whose text
// is not a number gives index 0.
void CDlgPaneTrackInfo::OnListClick(int row) {
    if (row < 0) return;
    // The id column holds the row's point index.
    const int index = m_pModel->data(m_pModel->index(row, CTrackPointListModel::kRelation)).toString().toInt();
    ::PostMessage(platform::ui::HwndOf(parentWidget()), WM_TRACK_SELECTPOINT, static_cast<WPARAM>(index), 0);
}

QString CDlgPaneTrackInfo::ExportBaseName() const {
    QString name = m_trackFileName ? m_trackFileName() : QString();
    // Takes off the dot and three letters in any case: "trip.GPS" becomes "trip". Another ending,
    // or an empty name, stays unchanged.
    if (name.endsWith(QStringLiteral(".gps"), Qt::CaseInsensitive)) name.chop(4);
    return name;
}

void CDlgPaneTrackInfo::Export() {
    CExcelExport exporter;
    exporter.m_strDefaultName = ExportBaseName();
    exporter.ExportListCtrlToExcel(m_pList, controls::LangText(kTextTable));
}

void CDlgPaneTrackInfo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CDlgPaneTrackInfo::RecalcLayout() {
    const QRect r = rect();
    // The list tab's size stands for all three buttons, so the others are spaced by its height
    // even if their pictures differ.
    const QSize button = m_pTabs[kTabList]->size();
    for (int i = 0; i < 3; ++i) m_pTabs[i]->move(1, r.top() + 1 + i * button.height());
    const int x = r.left() + button.width() + 1;
    // QRect's right() and bottom() are the last pixel inside, hence the + 1. With a pane of 600 by
    // 400 and buttons 30 wide, x is 31 and the content is 569 by 399. All pages get this
    // rectangle, hidden ones too, so a tab switch needs no new layout.
    const QRect content(x, r.top() + 1, r.right() + 1 - x, r.bottom() + 1 - (r.top() + 1));
    m_pSpeed->setGeometry(content);
    m_pFuel->setGeometry(content);
    m_pList->setGeometry(content);
}
