/*
 * Connects the Wi-Fi area window to its run, which owns the areas, the vehicles, their ticks and
 * the current step. Clicks and check boxes become calls on the run, and the run reports back
 * through OnChanged, which makes Refresh redraw both lists, the progress bar and the buttons. Two
 * timers belong to the window but follow the run: Refresh starts and stops them to match
 * IsBlinking and IsTicking. OnInitDialog sets up the texts and columns first and calls Load last.
 */
#include "command/transfer/DlgSendWifiAreaConf.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>

#include "command/messaging/MessagingUi.h"
#include "command/transfer/TransferWidgets.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "controls/RowsModel.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

using messagingui::MakeTable;
using transfer::MakeButton;
using transfer::MakeLabel;

namespace {

constexpr int kBlinkMs = 500;
constexpr int kProgressMs = 1500;

QVariant Tick(bool ticked) {
    return ticked ? Qt::Checked : Qt::Unchecked;
}

}  // namespace

// The run is created before the two row models because their callbacks read it. Refresh touches
// nearly all the widgets, so OnChanged must not fire before the constructor has made them.
CDlgSendWifiAreaConf::CDlgSendWifiAreaConf(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_SEND_WIFI_AREA_CONF"));
    resize(620, 480);
    CWifiAreaRun::View view;
    view.tip = [](const QString& text) { controls::ShowMsgTip(0, text); };
    view.confirm = [](const QString& text) { return controls::ShowMsgTip(1, text) == IDOK; };
    m_run = std::make_unique<CWifiAreaRun>(view);
    m_run->OnChanged = [this] { Refresh(); };

    m_pAreaLabel = MakeLabel(this, kIdAreaLabel, QRect(16, 40, 200, 20));
    m_pAreaRows = new CRowsModel([this] { return static_cast<int>(m_run->Areas().size()); },
                                 [this](int r, int c, int role) { return AreaCell(r, c, role); }, this);
    // A tick is stored in the run, not in the table: AreaCell reads it back from there. The
    // vehicle list works the same way.
    m_pAreaRows->SetTick([this](int row, bool ticked) { m_run->SetAreaTicked(row, ticked); });
    m_pAreas = MakeTable(this, kIdAreaList, QRect(16, 62, 588, 130), m_pAreaRows);
    m_pInvertAreas = MakeButton(this, kIdInvertAreas, QRect(524, 38, 80, 22));
    m_pVehicleLabel = MakeLabel(this, kIdVehicleLabel, QRect(16, 200, 200, 20));
    m_pVehicleRows = new CRowsModel([this] { return static_cast<int>(m_run->Vehicles().size()); },
                                    [this](int r, int c, int role) { return VehicleCell(r, c, role); }, this);
    m_pVehicleRows->SetTick([this](int row, bool ticked) { m_run->SetVehicleTicked(row, ticked); });
    m_pVehicles = MakeTable(this, kIdVehicleList, QRect(16, 222, 588, 150), m_pVehicleRows);
    m_pInvertVehicles = MakeButton(this, kIdInvertVehicles, QRect(524, 198, 80, 22));
    // Step labels with arrows between them: start -> upload -> save to device -> finished.
    int x = 16;
    // Each label takes 110 pixels and each arrow 30, so the labels start at x = 16, 156, 296 and
    // 436. Their ids run on from kStepStart in the same order as m_steps, which StepLabel relies
    // on.
    for (int i = 0; i < 4; ++i) {
        m_steps[i] = MakeLabel(this, CWifiAreaRun::kStepStart + i, QRect(x, 380, 110, 20));
        m_steps[i]->setAlignment(Qt::AlignCenter);
        x += 110;
        if (i < 3) {
            QLabel* arrow = MakeLabel(this, 0, QRect(x, 380, 30, 20));
            arrow->setText(QStringLiteral("->"));
            arrow->setAlignment(Qt::AlignCenter);
            x += 30;
        }
    }
    m_pProgress = new QProgressBar(this);
    m_pProgress->setGeometry(16, 406, 588, 18);
    m_pProgress->setTextVisible(false);
    platform::ui::SetDlgCtrlID(m_pProgress, kIdProgress);
    m_pSave = MakeButton(this, IDOK, QRect(0, 0, 80, 26));
    m_pCancel = MakeButton(this, IDCANCEL, QRect(0, 0, 80, 26));

    connect(m_pInvertAreas, &QAbstractButton::clicked, this, [this] { m_run->InvertAreas(); });
    connect(m_pInvertVehicles, &QAbstractButton::clicked, this, [this] { m_run->InvertVehicles(); });
    connect(m_pSave, &QAbstractButton::clicked, this, [this] { OnSave(); });
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    m_blinkTimer.setInterval(kBlinkMs);
    // The label is toggled at each tick, so a full blink takes two intervals, one second. A step
    // without a label is left alone.
    connect(&m_blinkTimer, &QTimer::timeout, this, [this] {
        if (QLabel* label = StepLabel(m_run->GetStep())) label->setVisible(!label->isVisible());
    });
    m_progressTimer.setInterval(kProgressMs);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { m_run->ProgressTick(); });
}

// The timers and the change callback are cut off first, so neither can reach the run or the
// widgets while they are being destroyed.
CDlgSendWifiAreaConf::~CDlgSendWifiAreaConf() {
    m_blinkTimer.stop();
    m_progressTimer.stop();
    m_run->OnChanged = nullptr;
}

// Turns a step number into its label: kStepStart + 2 gives the third one. A step outside the four
// gives null, which callers have to expect.
QLabel* CDlgSendWifiAreaConf::StepLabel(int step) const {
    const int index = step - CWifiAreaRun::kStepStart;
    return index >= 0 && index < 4 ? m_steps[index] : nullptr;
}

bool CDlgSendWifiAreaConf::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(transfer::Text(40200));
    m_pAreaLabel->setText(transfer::Text(40201));
    m_pVehicleLabel->setText(transfer::Text(40202));
    const int stepTexts[] = {40204, 40205, 40206, 40207};
    for (int i = 0; i < 4; ++i) m_steps[i]->setText(transfer::Text(stepTexts[i]));
    for (CCxTextButton* button : {m_pInvertAreas, m_pInvertVehicles, m_pSave, m_pCancel}) button->SetImages();
    m_pInvertAreas->SetButtonText(transfer::Text(40203));
    m_pInvertVehicles->SetButtonText(transfer::Text(40203));
    m_pSave->SetButtonText(transfer::Text(40208));
    m_pAreaRows->SetHeadings({transfer::Text(40210), transfer::Text(40211), QString()});
    m_pAreas->setColumnWidth(0, 120);
    // At the built width of 588 this gives 424, which with the 120 of column 0 leaves 44 pixels
    // spare. The vehicle list gets 374 in the same way and keeps 24 spare.
    m_pAreas->setColumnWidth(1, std::max(100, m_pAreas->width() - 164));
    m_pAreas->setColumnHidden(2, true);
    m_pVehicleRows->SetHeadings({transfer::Text(39907), transfer::Text(40046), transfer::Text(39909), QString()});
    m_pVehicles->setColumnWidth(0, 120);
    m_pVehicles->setColumnWidth(1, 70);
    m_pVehicles->setColumnWidth(2, std::max(100, m_pVehicles->width() - 214));
    m_pVehicles->setColumnHidden(3, true);
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    CenterButtonRow(this, {m_pSave, m_pCancel});
    // Comes last so that changes reported while loading find headings, widths and texts in place.
    // The Cancel button has no text until Refresh sets it.
    m_run->Load();
    return true;
}

void CDlgSendWifiAreaConf::OnSave() {
    m_run->Save();
}

// Ends the modal loop only when the run agrees; a false from Cancel keeps the window open.
void CDlgSendWifiAreaConf::OnCancel() {
    if (m_run->Cancel()) done(IDCANCEL);
}

QVariant CDlgSendWifiAreaConf::AreaCell(int row, int column, int role) const {
    const auto& area = m_run->Areas()[static_cast<size_t>(row)];
    if (role == Qt::CheckStateRole) return Tick(area.ticked);
    if (role != Qt::DisplayRole) return {};
    return column == 0 ? area.name : column == 1 ? area.text : QString();
}

// The check state is answered before the display test below, which would otherwise turn it into an
// empty value. The row must lie inside Vehicles().
QVariant CDlgSendWifiAreaConf::VehicleCell(int row, int column, int role) const {
    const auto& vehicle = m_run->Vehicles()[static_cast<size_t>(row)];
    if (role == Qt::CheckStateRole) return Tick(vehicle.ticked);
    if (column == 0 && role == Qt::DecorationRole) return m_icons.Of(vehicle.vehicleId);
    if (role != Qt::DisplayRole) return {};
    switch (column) {
        case 0:
            return vehicle.vehicleName;
        case 1:
            return vehicle.percentText;
        case 2:
            return vehicle.stateText;
        default:
            return QString();
    }
}

void CDlgSendWifiAreaConf::Refresh() {
    m_pAreaRows->Sync();
    m_pVehicleRows->Sync();
    // The range is set before the value because QProgressBar ignores a value outside its range.
    m_pProgress->setRange(0, m_run->GetProgressMax());
    // The position is capped for the same reason: with a maximum of 10, a position of 12 is shown
    // as 10 instead of being dropped.
    m_pProgress->setValue(std::min(m_run->GetProgressPos(), m_run->GetProgressMax()));
    // Every label but the blinking one is visible.
    for (QLabel* label : m_steps)
        if (label != StepLabel(m_run->GetStep()) || !m_run->IsBlinking()) label->setVisible(true);
    // A timer is touched only when its state has to change. Calling start on a running QTimer
    // begins its interval again, so frequent refreshes would keep putting off the next blink or
    // progress tick.
    if (m_run->IsBlinking() != m_blinkTimer.isActive())
        m_run->IsBlinking() ? m_blinkTimer.start() : m_blinkTimer.stop();
    if (m_run->IsTicking() != m_progressTimer.isActive())
        m_run->IsTicking() ? m_progressTimer.start() : m_progressTimer.stop();
    // While busy or filling, saving and inverting the vehicles are blocked; the button that
    // inverts the areas is not changed here. Cancel stays usable and changes its text, since it
    // also has to work during a run.
    const bool busy = m_run->IsBusy();
    m_pSave->setEnabled(!busy && !m_run->IsFilling());
    m_pInvertVehicles->setEnabled(!busy && !m_run->IsFilling());
    transfer::ShowFilling(this, m_run->IsFilling());
    m_pCancel->SetButtonText(transfer::Text(busy ? 40209 : 40222));
}
