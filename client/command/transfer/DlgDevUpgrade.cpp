/*
 * Shows a CDevUpgradeRun in a window and passes the operator's actions on to it. Two row models
 * read the run's targets and files through callbacks, so the window holds no copy of either list.
 * When the run reports a change through OnChanged, Refresh syncs both lists and sets the path,
 * status, captions and enabled states again. The constructor builds the widgets and their
 * connections, while OnInitDialog fills in texts, headings and column widths. Closing asks the run
 * first and then merely hides the window.
 */
#include "command/transfer/DlgDevUpgrade.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "controls/OleDropTargetEx.h"
#include "controls/RowsModel.h"
#include "command/messaging/MessagingUi.h"
#include "command/transfer/TransferWidgets.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

using messagingui::MakeTable;

CDlgDevUpgrade::CDlgDevUpgrade(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEV_UPGRADE"));
    resize(600, 480);
    CDevUpgradeRun::View view;
    view.tip = [](const QString& text) { controls::ShowMsgTip(0, text); };
    // Only a minimised window is touched; one that is open or hidden by Close stays as it is.
    view.finished = [this] {
        if (isMinimized()) showNormal();
    };
    m_run = std::make_unique<CDevUpgradeRun>(view);
    // Refresh uses nearly all the widgets made below, so the run must not report a change before
    // this constructor is through.
    m_run->OnChanged = [this] { Refresh(); };

    // The model asks for the row count and the cells through these callbacks, which read m_run at
    // each call; m_run therefore has to exist first.
    m_pTargetRows = new CRowsModel([this] { return static_cast<int>(m_run->Targets().size()); },
                                   [this](int r, int c, int role) { return TargetCell(r, c, role); }, this);
    m_pTargets = MakeTable(this, kIdTargets, QRect(16, 40, 568, 170), m_pTargetRows);
    connect(m_pTargets, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The run's Browse state also guards the target list: while Browse is disabled, no delete
        // menu opens.
        if (!m_run->IsBrowseEnabled()) return;
        QMenu menu(this);
        menu.addAction(transfer::Text(26007))->setData(kCmdDeleteSelected);
        menu.addAction(transfer::Text(33109))->setData(kCmdDeleteAll);
        // exec gives null when the menu is dismissed, and then nothing happens. The point arrives
        // in viewport coordinates, hence the mapping through the viewport.
        if (QAction* chosen = menu.exec(m_pTargets->viewport()->mapToGlobal(at))) OnListCommand(chosen->data().toInt());
    });
    m_pFileRows = new CRowsModel([this] { return static_cast<int>(m_run->Files().size()); },
                                 [this](int r, int c, int role) { return FileCell(r, c, role); }, this);
    m_pFiles = MakeTable(this, kIdFiles, QRect(16, 218, 568, 110), m_pFileRows);
    connect(m_pFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const auto rows = m_pFiles->selectionModel()->selectedRows();
        // An emptied selection is ignored, so the run keeps the file selected last.
        if (rows.isEmpty()) return;
        m_run->SelectFile(rows.front().row());
        // SelectFile only stores the row and does not call OnChanged, so the window has to refresh
        // itself here.
        Refresh();
    });
    m_pFileTypeLabel = new QLabel(this);
    m_pFileTypeLabel->setGeometry(16, 338, 90, 24);
    platform::ui::SetDlgCtrlID(m_pFileTypeLabel, kIdFileTypeLabel);
    m_pFileType = new QComboBox(this);
    m_pFileType->setGeometry(110, 338, 160, 24);
    platform::ui::SetDlgCtrlID(m_pFileType, kIdFileType);
    m_pSizeNote = new QLabel(this);
    m_pSizeNote->setGeometry(280, 338, 304, 24);
    platform::ui::SetDlgCtrlID(m_pSizeNote, kIdSizeNote);
    m_pPath = new QLineEdit(this);
    m_pPath->setReadOnly(true);
    m_pPath->setGeometry(16, 370, 480, 24);
    platform::ui::SetDlgCtrlID(m_pPath, kIdPath);
    m_pBrowse = new CCxTextButton(this);
    m_pBrowse->setGeometry(504, 370, 80, 24);
    platform::ui::SetDlgCtrlID(m_pBrowse, kIdBrowse);
    m_pUploadStatus = new QLabel(this);
    m_pUploadStatus->setGeometry(16, 400, 568, 20);
    platform::ui::SetDlgCtrlID(m_pUploadStatus, kIdUploadStatus);
    for (QLabel* label : {m_pFileTypeLabel, m_pSizeNote, m_pUploadStatus}) {
        label->setTextFormat(Qt::PlainText);
        label->setFont(g_globalFont.GetNormalFont());
    }
    m_pSend = new CCxTextButton(this);
    // Only the size is set for Send and Close; CenterButtonRow places them in OnInitDialog.
    m_pSend->resize(80, 26);
    platform::ui::SetDlgCtrlID(m_pSend, IDOK);
    m_pClose = new CCxTextButton(this);
    m_pClose->resize(80, 26);
    platform::ui::SetDlgCtrlID(m_pClose, IDCANCEL);
    connect(m_pBrowse, &QAbstractButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pSend, &QAbstractButton::clicked, this, [this] { OnSend(); });
    connect(m_pClose, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    // A device-tree node dropped on the window adds its targets (a vehicle, a group, the root).
    m_pDropTarget = std::make_unique<COleDropTargetEx>();
    messagingui::AcceptNodeDrops(this, *m_pDropTarget, [this](int kind, int value) { AddTargets(kind, value); });
}

CDlgDevUpgrade::~CDlgDevUpgrade() {
    // Ends the drop registration while the window and m_run still exist, because the drop handler
    // calls into the run.
    m_pDropTarget->Revoke();
}

bool CDlgDevUpgrade::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(transfer::Text(39908));
    m_pTargetRows->SetHeadings({transfer::Text(39907), transfer::Text(39909), QString()});
    // The list is not shown yet, so its width is not known: the state column takes what is left once it is.
    m_pTargets->setColumnWidth(0, 150);
    // With column 2 hidden below, the state column is the last visible one and gets the stretch:
    // of the 568 wide list about 418 remain beside the 150 of the name, less frame and scroll bar.
    m_pTargets->horizontalHeader()->setStretchLastSection(true);
    // Column 2 holds the run's done mark, kept in the model but not shown to the operator.
    m_pTargets->setColumnHidden(2, true);
    // The order of the headings must match the text array in FileCell: name, version, upload
    // status, path.
    m_pFileRows->SetHeadings(
        {transfer::Text(39910), transfer::Text(39819), transfer::Text(20013), transfer::Text(39773)});
    m_pFiles->setColumnWidth(0, 300);
    m_pFiles->setColumnWidth(1, 100);
    m_pFiles->setColumnWidth(2, 90);
    // The first three columns take 300 + 100 + 90 = 490 of the 568, so the last visible one, the
    // upload status, grows into the rest. The path in column 3 is hidden.
    m_pFiles->horizontalHeader()->setStretchLastSection(true);
    m_pFiles->setColumnHidden(3, true);
    m_pFileTypeLabel->setText(transfer::Text(27064));
    m_pFileType->addItem(transfer::Text(27065), 1);
    m_pSizeNote->setText(transfer::Text(40061));
    for (CCxTextButton* button : {m_pBrowse, m_pSend, m_pClose}) button->SetImages();
    m_pBrowse->SetButtonText(transfer::Text(39764));
    m_pClose->SetButtonText(transfer::Text(10002));
    CenterButtonRow(this, {m_pSend, m_pClose});
    Refresh();
    return true;
}

void CDlgDevUpgrade::OnBrowse() {
    const QString path =
        shell::ChooseOpenFile(this, transfer::Text(39908), QString(), QStringLiteral("Upgrade(*.*)|*.*||"));
    // An empty path means no file was chosen; the run keeps its present file and upload.
    if (path.isEmpty()) return;
    m_run->ChooseFile(path);
}

void CDlgDevUpgrade::OnListCommand(int command) {
    // Anything other than kCmdDeleteAll is taken as deleting the selected rows.
    if (command == kCmdDeleteAll) {
        m_run->DeleteAllTargets();
        return;
    }
    m_run->DeleteTargets(messagingui::SelectedRows(m_pTargets));
}

void CDlgDevUpgrade::OnCancel() {
    // Close returns false when the operator decides to keep a running upload, and the window then
    // stays open. The question counts as agreed only on IDOK.
    if (m_run->Close([](const QString& text) { return controls::ShowMsgTip(1, text) == IDOK; })) hide();
}

QVariant CDlgDevUpgrade::TargetCell(int row, int column, int role) const {
    // The row is used as an index without a check, so it must lie below the target count; Refresh
    // syncs the model after changes to keep the two in step.
    const auto& target = m_run->Targets()[static_cast<size_t>(row)];
    // The vehicle id travels as user data of column 0, so it can be read from a row without being
    // displayed.
    if (column == 0 && role == Qt::UserRole) return target.vehicleId;
    if (role != Qt::DisplayRole) return {};
    const QString* texts[] = {&target.name, &target.status, &target.done};
    // Columns past the last text are clamped to it: column 2 and anything above give the done
    // mark.
    return *texts[std::min(column, 2)];
}

QVariant CDlgDevUpgrade::FileCell(int row, int column, int role) const {
    if (role != Qt::DisplayRole) return {};
    const auto& file = m_run->Files()[static_cast<size_t>(row)];
    const QString* texts[] = {&file.name, &file.version, &file.uploadStatus, &file.path};
    return *texts[std::min(column, 3)];
}

void CDlgDevUpgrade::Refresh() {
    m_pTargetRows->Sync();
    {
        // selectRow below would raise selectionChanged, whose handler calls Refresh again.
        // Blocking the selection model's signals prevents that loop, and the inner scope lifts the
        // block before the other widgets are updated.
        const QSignalBlocker block(m_pFiles->selectionModel());
        m_pFileRows->Sync();
        // The run's selected row is put back after the sync. It starts at -1, meaning no file, and
        // then no row is selected.
        if (m_run->GetSelectedFile() >= 0) m_pFiles->selectRow(m_run->GetSelectedFile());
    }
    m_pPath->setText(m_run->GetPath());
    m_pUploadStatus->setText(m_run->GetUploadStatus());
    m_pSend->SetButtonText(transfer::Text(m_run->GetSendTextId()));
    m_pBrowse->setEnabled(m_run->IsBrowseEnabled());
    // IsSendEnabled is also false while targets are still being listed, so Send stays grey until
    // the filling ends.
    m_pSend->setEnabled(m_run->IsSendEnabled());
    transfer::ShowFilling(this, m_run->IsFilling());
}
