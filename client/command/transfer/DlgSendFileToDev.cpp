/*
 * Connects the send-file window to its run: the constructor builds the controls and hands the run
 * its callbacks, and OnInitDialog fills in texts and column widths. Clicks and dropped nodes
 * become calls on the run, which holds the rows, the path and the progress. When something
 * changes, the run calls OnChanged, and Refresh copies its state into the widgets. What Refresh
 * sets, such as the path or the Start button's text, must therefore be changed in the run, as the
 * next Refresh overwrites it.
 */
#include "command/transfer/DlgSendFileToDev.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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
#include "foundation/VersionsMgr.h"
#include "platform/ui/DlgItem.h"

using transfer::MakeButton;
using transfer::MakeLabel;
CDlgSendFileToDev::CDlgSendFileToDev(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_SEND_FILE_TO_DEV"));
    resize(560, 420);
    CSendFileRun::View view;
    view.tip = [](const QString& text) { controls::ShowMsgTip(0, text); };
    view.confirm = [](const QString& text) { return controls::ShowMsgTip(1, text) == IDOK; };
    // Brings a minimised main window back maximised and then this window back to normal size, so
    // the end of a run is seen. Without a parent the first step is skipped.
    view.finished = [this] {
        if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr; main && main->isMinimized())
            main->showMaximized();
        if (isMinimized()) showNormal();
    };
    m_run = std::make_unique<CSendFileRun>(view);
    m_run->OnChanged = [this] { Refresh(); };

    // Both callbacks read m_run directly, so the run has to be created before the model.
    m_pRows = new CRowsModel([this] { return static_cast<int>(m_run->Rows().size()); },
                             [this](int r, int c, int role) { return Cell(r, c, role); }, this);
    m_pList = messagingui::MakeTable(this, kIdList, QRect(16, 40, 528, 220), m_pRows);
    m_pFileTypeLabel = MakeLabel(this, kIdFileTypeLabel, QRect(16, 270, 90, 24));
    m_pFileType = new QComboBox(this);
    m_pFileType->setGeometry(110, 270, 160, 24);
    platform::ui::SetDlgCtrlID(m_pFileType, kIdFileType);
    m_pPath = new QLineEdit(this);
    m_pPath->setEnabled(false);
    m_pPath->setGeometry(16, 300, 440, 24);
    platform::ui::SetDlgCtrlID(m_pPath, kIdPath);
    m_pBrowse = MakeButton(this, kIdBrowse, QRect(464, 300, 80, 24));
    m_pNote = MakeLabel(this, kIdNote, QRect(16, 328, 528, 20));
    m_pProgressText = MakeLabel(this, kIdProgressText, QRect(16, 350, 528, 20));
    m_pStart = MakeButton(this, IDOK, QRect(0, 0, 80, 26));
    m_pCancel = MakeButton(this, IDCANCEL, QRect(0, 0, 80, 26));
    connect(m_pBrowse, &QAbstractButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pStart, &QAbstractButton::clicked, this, [this] { OnStart(); });
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });

    m_pDropTarget = std::make_unique<COleDropTargetEx>();
    messagingui::AcceptNodeDrops(this, *m_pDropTarget, [this](int kind, int value) { AddTargets(kind, value); });
}

// The drop target goes first so that no drop reaches AddTargets during teardown. OnChanged is
// cleared because the run is destroyed after this body, when Refresh must no longer be called.
CDlgSendFileToDev::~CDlgSendFileToDev() {
    m_pDropTarget->Revoke();
    m_run->OnChanged = nullptr;
}

bool CDlgSendFileToDev::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(transfer::Text(40043));
    m_pFileTypeLabel->setText(transfer::Text(27064));
    m_pNote->setText(transfer::Text(40061));
    // The file kind travels as the item's data, which OnStart reads back, so the item's text and
    // position can change freely.
    m_pFileType->addItem(transfer::Text(27065), CSendFileRun::kFileKindPicture);
    m_pFileType->setCurrentIndex(0);
    for (CCxTextButton* button : {m_pBrowse, m_pStart, m_pCancel}) button->SetImages();
    m_pBrowse->SetButtonText(transfer::Text(39764));
    m_pCancel->SetButtonText(transfer::Text(10002));
    m_pRows->SetHeadings({transfer::Text(39907), transfer::Text(40046), transfer::Text(39909), QString()});
    m_pList->setColumnWidth(0, 90);
    m_pList->setColumnWidth(1, 70);
    // At the built width of 528 this gives 348, which with 90 and 70 makes 508 and leaves 20
    // pixels spare.
    m_pList->setColumnWidth(2, std::max(100, m_pList->width() - 180));
    m_pList->setColumnHidden(3, true);
    // Has to run before the skin's shift below, which moves the buttons relative to where they are
    // now.
    CenterButtonRow(this, {m_pStart, m_pCancel});
    // The bit-12 skin's geometry sits the three buttons 5 pixels further left.
    if (g_VersionsMgr.IsClientBit12())
        for (QWidget* button : {m_pBrowse, m_pStart, m_pCancel}) button->move(button->pos() - QPoint(5, 0));
    Refresh();
    return true;
}

// The run gets an empty path before the chooser opens. Cancelling the chooser makes no second
// call, so the earlier file is not given back to the run.
void CDlgSendFileToDev::OnBrowse() {
    m_run->ChooseFile(QString());
    const QString path =
        shell::ChooseOpenFile(this, transfer::Text(40043), QString(),
                              QStringLiteral("file (*.jpg;*.png;*.bmp)|*.jpg;*.png;*.bmp|All file(*.*)|*.*||"));
    if (!path.isEmpty()) m_run->ChooseFile(path);
}

// The combo box reports -1 when nothing is selected, and that is passed on as kind -1 instead of
// reading item data.
void CDlgSendFileToDev::OnStart() {
    const int index = m_pFileType->currentIndex();
    m_run->PressStart(index < 0 ? -1 : m_pFileType->itemData(index).toInt());
}

// The run may refuse by returning false, and then the window stays open.
void CDlgSendFileToDev::OnCancel() {
    if (m_run->Cancel()) hide();
}

// The row is not range-checked here, so it must be below Rows().size(). Column 3 is hidden and
// carries the row's done text.
QVariant CDlgSendFileToDev::Cell(int row, int column, int role) const {
    const auto& shown = m_run->Rows()[static_cast<size_t>(row)];
    if (column == 0 && role == Qt::UserRole) return shown.vehicleId;
    if (column == 0 && role == Qt::DecorationRole) return m_icons.Of(shown.vehicleId);
    if (role != Qt::DisplayRole) return {};
    switch (column) {
        case 0:
            return shown.vehicleName;
        case 1:
            return shown.progress;
        case 2:
            return shown.status;
        default:
            return shown.done;
    }
}

void CDlgSendFileToDev::Refresh() {
    m_pRows->Sync();
    m_pPath->setText(m_run->GetPath());
    m_pProgressText->setText(m_run->GetProgressText());
    m_pStart->SetButtonText(transfer::Text(m_run->GetButtonTextId()));
    m_pStart->setEnabled(m_run->IsStartEnabled());
    m_pBrowse->setEnabled(m_run->IsBrowseEnabled());
    transfer::ShowFilling(this, m_run->IsFilling());
}
