#include "command/transfer/DlgDevUpgrade.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>

#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "controls/OleDropTargetEx.h"
#include "command/messaging/MessagingUi.h"
#include "command/transfer/TransferWidgets.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

using transfer::MakeList;
using transfer::SetCells;
CDlgDevUpgrade::CDlgDevUpgrade(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEV_UPGRADE"));
    resize(600, 480);
    CDevUpgradeRun::View view;
    view.tip = [](const QString& text) { controls::ShowMsgTip(0, text); };
    view.finished = [this] {
        if (isMinimized()) showNormal();
    };
    m_run = std::make_unique<CDevUpgradeRun>(view);
    m_run->OnChanged = [this] { Refresh(); };

    m_pTargets = MakeList(this, kIdTargets, 3, QRect(16, 40, 568, 170));
    m_pTargets->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pTargets, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!m_run->IsBrowseEnabled()) return;
        QMenu menu(this);
        menu.addAction(transfer::Text(26007))->setData(kCmdDeleteSelected);
        menu.addAction(transfer::Text(33109))->setData(kCmdDeleteAll);
        if (QAction* chosen = menu.exec(m_pTargets->viewport()->mapToGlobal(at))) OnListCommand(chosen->data().toInt());
    });
    m_pFiles = MakeList(this, kIdFiles, 4, QRect(16, 218, 568, 110));
    connect(m_pFiles, &QTableWidget::itemSelectionChanged, this, [this] {
        const auto rows = m_pFiles->selectionModel()->selectedRows();
        if (rows.isEmpty()) return;
        m_run->SelectFile(rows.front().row());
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
    m_pDropTarget->Revoke();
}

bool CDlgDevUpgrade::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(transfer::Text(39908));
    m_pTargets->setHorizontalHeaderLabels({transfer::Text(39907), transfer::Text(39909), QString()});
    // The list is not shown yet, so its width is not known: the state column takes what is left once it is.
    m_pTargets->setColumnWidth(0, 150);
    m_pTargets->horizontalHeader()->setStretchLastSection(true);
    m_pTargets->setColumnHidden(2, true);
    m_pFiles->setHorizontalHeaderLabels(
        {transfer::Text(39910), transfer::Text(39819), transfer::Text(20013), transfer::Text(39773)});
    m_pFiles->setColumnWidth(0, 300);
    m_pFiles->setColumnWidth(1, 100);
    m_pFiles->setColumnWidth(2, 90);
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
    if (path.isEmpty()) return;
    m_run->ChooseFile(path);
}

void CDlgDevUpgrade::OnListCommand(int command) {
    if (command == kCmdDeleteAll) {
        m_run->DeleteAllTargets();
        return;
    }
    std::vector<int> rows;
    for (const QModelIndex& index : m_pTargets->selectionModel()->selectedRows()) rows.push_back(index.row());
    m_run->DeleteTargets(rows);
}

void CDlgDevUpgrade::OnCancel() {
    if (m_run->Close([](const QString& text) { return controls::ShowMsgTip(1, text) == IDOK; })) hide();
}

void CDlgDevUpgrade::Refresh() {
    const auto& targets = m_run->Targets();
    m_pTargets->setRowCount(static_cast<int>(targets.size()));
    for (int r = 0; r < static_cast<int>(targets.size()); ++r) {
        const auto& t = targets[static_cast<size_t>(r)];
        SetCells(m_pTargets, r, {t.name, t.status, t.done});
        m_pTargets->item(r, 0)->setData(Qt::UserRole, t.vehicleId);
    }
    const auto& files = m_run->Files();
    const QSignalBlocker block(m_pFiles);
    m_pFiles->setRowCount(static_cast<int>(files.size()));
    for (int r = 0; r < static_cast<int>(files.size()); ++r) {
        const auto& f = files[static_cast<size_t>(r)];
        SetCells(m_pFiles, r, {f.name, f.version, f.uploadStatus, f.path});
    }
    if (m_run->GetSelectedFile() >= 0) m_pFiles->selectRow(m_run->GetSelectedFile());
    m_pPath->setText(m_run->GetPath());
    m_pUploadStatus->setText(m_run->GetUploadStatus());
    m_pSend->SetButtonText(transfer::Text(m_run->GetSendTextId()));
    m_pBrowse->setEnabled(m_run->IsBrowseEnabled());
    m_pSend->setEnabled(m_run->IsSendEnabled());
}
