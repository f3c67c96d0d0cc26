/*
 * Presents a CEquipmentPromoteRun as a window with one list of devices, a file path, status lines
 * and an upgrade button. The run holds the state; the list model reads its rows through callbacks,
 * and Refresh copies the rest into the widgets whenever OnChanged fires. In the other direction,
 * the buttons, the list menu and dropped tree nodes end in calls on the run. Messages and yes/no
 * questions of the run come back through the View callbacks set up in the constructor.
 */
#include "command/transfer/DlgEquipmentPromote.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include "command/messaging/MessagingUi.h"
#include "command/transfer/TransferWidgets.h"
#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "controls/OleDropTargetEx.h"
#include "controls/RowsModel.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

using transfer::MakeButton;
using transfer::MakeLabel;

namespace {
// What every row shows in its device-type column.
constexpr int kTextDevice = LangId(16109);  // "Device"
}  // namespace

CDlgEquipmentPromote::CDlgEquipmentPromote(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_EQUIPMENT_PROMOTE"));
    resize(600, 440);
    CEquipmentPromoteRun::View view;
    view.tip = [](const QString& text) { controls::ShowMsgTip(0, text); };
    // Only IDOK counts as a yes; any other answer to the question is a no.
    view.confirm = [](const QString& text) { return controls::ShowMsgTip(1, text) == IDOK; };
    // The run passes a second text along with the message; this window shows just the first.
    view.box = [](const QString& text, const QString&) { controls::ShowMsgTip(0, text); };
    view.finished = [this] {
        if (isMinimized()) showNormal();
    };
    m_run = std::make_unique<CEquipmentPromoteRun>(view);
    // Refresh reads the widgets created further down, so the run must stay quiet until the
    // constructor has finished.
    m_run->OnChanged = [this] { Refresh(); };

    m_pHeading = MakeLabel(this, kIdHeading, QRect(16, 40, 568, 20));
    // Count and cells are fetched from m_run at each request, so the run is created before the
    // model.
    m_pRows = new CRowsModel([this] { return static_cast<int>(m_run->Rows().size()); },
                             [this](int r, int c, int role) { return Cell(r, c, role); }, this);
    m_pList = messagingui::MakeTable(this, kIdList, QRect(16, 62, 568, 220), m_pRows);
    m_pList->setWordWrap(false);
    connect(m_pList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Deleting rows is offered only while the run allows browsing; otherwise the right click
        // does nothing.
        if (!m_run->IsBrowseEnabled()) return;
        QMenu menu(this);
        menu.addAction(transfer::Text(26007))->setData(kCmdDeleteSelected);
        menu.addAction(transfer::Text(33109))->setData(kCmdDeleteAll);
        // A dismissed menu returns null and no command runs.
        if (QAction* chosen = menu.exec(m_pList->viewport()->mapToGlobal(at))) OnListCommand(chosen->data().toInt());
    });
    m_pPath = new QLineEdit(this);
    m_pPath->setReadOnly(true);
    m_pPath->setGeometry(16, 292, 480, 24);
    platform::ui::SetDlgCtrlID(m_pPath, kIdPath);
    m_pBrowse = MakeButton(this, kIdBrowse, QRect(504, 292, 80, 24));
    m_pDescription1 = MakeLabel(this, kIdDescription1, QRect(16, 322, 568, 20));
    m_pDescription2 = MakeLabel(this, kIdDescription2, QRect(16, 344, 568, 20));
    m_pUploadStatus = MakeLabel(this, kIdUploadStatus, QRect(16, 366, 568, 20));
    // Both buttons start at 0, 0 with just their size; CenterButtonRow moves them into place in
    // OnInitDialog.
    m_pUpgrade = MakeButton(this, kIdUpgrade, QRect(0, 0, 80, 26));
    m_pClose = MakeButton(this, IDCANCEL, QRect(0, 0, 80, 26));
    connect(m_pBrowse, &QAbstractButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pUpgrade, &QAbstractButton::clicked, this, [this] { OnUpgrade(); });
    connect(m_pClose, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    // A device-tree node dropped on the window adds its targets (a vehicle, a group, the root).
    m_pDropTarget = std::make_unique<COleDropTargetEx>();
    messagingui::AcceptNodeDrops(this, *m_pDropTarget, [this](int kind, int value) { AddTargets(kind, value); });
}

CDlgEquipmentPromote::~CDlgEquipmentPromote() {
    // Revoked before the members go, since a drop would still call AddTargets on the run.
    m_pDropTarget->Revoke();
}

bool CDlgEquipmentPromote::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(transfer::Text(39900));
    m_pHeading->setText(transfer::Text(39910));
    // Five headings for the five columns of Cell, in the same order; the last one is empty because
    // its column is hidden.
    m_pRows->SetHeadings(
        {transfer::Text(39907), transfer::Text(39904), transfer::Text(39908), transfer::Text(39909), QString()});
    m_pList->setColumnWidth(0, 90);
    m_pList->setColumnWidth(1, 110);
    m_pList->setColumnWidth(2, 70);
    // The state column takes the rest of the list, so its texts stay on one line.
    m_pList->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // Column 4 carries the run's done value in the model without showing it.
    m_pList->setColumnHidden(4, true);
    for (CCxTextButton* button : {m_pBrowse, m_pUpgrade, m_pClose}) button->SetImages();
    m_pBrowse->SetButtonText(transfer::Text(39764));
    m_pClose->SetButtonText(transfer::Text(10002));
    CenterButtonRow(this, {m_pUpgrade, m_pClose});
    Refresh();
    return true;
}

void CDlgEquipmentPromote::OnBrowse() {
    // The run is asked before the file chooser opens: it either supplies the filter to use or
    // returns nothing, which ends the browse without a dialog.
    const std::optional<QString> filter = m_run->BeginBrowse();
    if (!filter) return;
    const QString path = shell::ChooseOpenFile(this, transfer::Text(39900), QString(), *filter);
    // Leaving the chooser without a file gives an empty path, and ChooseFile is not called.
    if (path.isEmpty()) return;
    m_run->ChooseFile(path);
}

void CDlgEquipmentPromote::OnListCommand(int command) {
    // Only kCmdDeleteAll is tested; any other command deletes the selected rows.
    if (command == kCmdDeleteAll) {
        m_run->DeleteAllRows();
        return;
    }
    m_run->DeleteRows(messagingui::SelectedRows(m_pList));
}

void CDlgEquipmentPromote::OnCancel() {
    // The run decides whether closing is allowed. On true the window is hidden rather than
    // destroyed, so its widgets and run remain for the next showing.
    if (m_run->Close()) hide();
}

QVariant CDlgEquipmentPromote::Cell(int row, int column, int role) const {
    // No bounds check is made here: the row must be below the size of Rows(), which holds as long
    // as the model is synced after the rows change.
    const auto& shown = m_run->Rows()[static_cast<size_t>(row)];
    // Column 0 hands out the device id as user data next to the vehicle name it displays; the
    // other columns have none.
    if (role == Qt::UserRole) return column == 0 ? QVariant(shown.devId) : QVariant();
    if (role != Qt::DisplayRole) return {};
    switch (column) {
        case 0:
            return shown.vehicleName;
        case 1:
            return transfer::Text(kTextDevice);
        case 2:
            return shown.progress;
        case 3:
            return shown.status;
        // Reached by the hidden column 4.
        default:
            return shown.done;
    }
}

void CDlgEquipmentPromote::Refresh() {
    // The model is synced first so that the list matches the run's rows before the other widgets
    // follow.
    m_pRows->Sync();
    m_pPath->setText(m_run->GetPath());
    m_pDescription1->setText(m_run->GetDescription1());
    m_pDescription2->setText(m_run->GetDescription2());
    m_pUploadStatus->setText(m_run->GetUploadStatus());
    // The button's caption comes from the run as a text id, so one button can show different
    // captions as the run moves on.
    m_pUpgrade->SetButtonText(transfer::Text(m_run->GetButtonTextId()));
    m_pUpgrade->setEnabled(m_run->IsUpgradeEnabled());
    m_pBrowse->setEnabled(m_run->IsBrowseEnabled());
    transfer::ShowFilling(this, m_run->IsFilling());
}
