/*
 * Runs the window that sends one text as SMS to the listed vehicles. Rows are added by AddTargets
 * and kept in m_run, and the table model reads them through Cell, so each change to them here ends
 * in RefreshList. OnSend passes the text to the run and redraws the statuses straight afterwards,
 * with no result message to wait for and no locking of controls.
 */
#include "command/messaging/DlgSendSMS.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>

#include "command/messaging/CommandRecord.h"
#include "command/messaging/MessagingUi.h"
#include "controls/CxTextButton.h"
#include "controls/OleDropTargetEx.h"
#include "controls/RowsModel.h"

using namespace messagingui;

CDlgSendSMS::CDlgSendSMS(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_SEND_SMS"));
    resize(600, 420);
    m_pRecordLabel = MakeLabel(this, kIdRecordLabel, QRect(12, 36, 290, 20));
    m_pRecord = MakeTextEdit(this, kIdRecord, QRect(12, 58, 290, 180), true);
    m_pRows = new CRowsModel([this] { return static_cast<int>(m_run.Rows().size()); },
                             [this](int r, int c, int role) { return Cell(r, c, role); }, this);
    m_pList = MakeTable(this, kIdList, QRect(312, 58, 276, 310), m_pRows);
    m_pInputLabel = MakeLabel(this, kIdInputLabel, QRect(12, 244, 290, 20));
    m_pInput = MakeTextEdit(this, kIdInput, QRect(12, 266, 290, 102), false);
    m_pSend = MakeButton(this, IDOK, QRect(0, 0, 76, 24));
    m_pClose = MakeButton(this, IDCANCEL, QRect(0, 0, 76, 24));
    connect(m_pSend, &QAbstractButton::clicked, this, [this] { OnSend(); });
    connect(m_pClose, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    connect(m_pList, &QWidget::customContextMenuRequested, this,
            [this] { RunListMenu(m_pList, [this](int command) { OnListCommand(command); }); });
    m_pDropTarget = std::make_unique<COleDropTargetEx>();
    AcceptNodeDrops(this, *m_pDropTarget, [this](int kind, int value) { AddTargets(kind, value); });
}

CDlgSendSMS::~CDlgSendSMS() {
    // Ends the drop registration while the window its callback captures is still whole.
    m_pDropTarget->Revoke();
}

bool CDlgSendSMS::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(T(61002));
    m_pSend->SetImages();
    SetUpRecordWindow(this, {m_pSend, m_pClose, m_pRecordLabel, m_pInputLabel, m_pInput, m_pList}, 10001, 10003);
    m_pRows->SetHeadings({T(20034), T(61007), T(69516), QString(), QString()});
    // The three visible columns take 270 pixels of the 276-pixel list; the last two are hidden
    // below.
    for (int c = 0; c < 3; ++c) m_pList->setColumnWidth(c, 90);
    m_pList->setColumnHidden(3, true);
    m_pList->setColumnHidden(4, true);
    RefreshList();
    return true;
}

void CDlgSendSMS::AddTargets(int kind, int value) {
    // Each override cursor set must be restored once, so no path may leave between these calls.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_run.AddTargets(kind, value);
    QApplication::restoreOverrideCursor();
    RefreshList();
}

void CDlgSendSMS::OnSend() {
    const QString text = m_pInput->toPlainText();
    // When the run refuses the text, the record and list stay unchanged. After a send the input is
    // not cleared either, so the same text can go out again.
    if (!m_run.Send(text)) return;
    ShowRecord(m_pRecord, commandrecord::AppendRecord(m_pRecord->toPlainText(), text));
    RefreshList();
}

void CDlgSendSMS::OnListCommand(int command) {
    if (command == kCmdDeleteAll)
        m_run.Rows().clear();
    else if (command == kCmdDeleteSelected)
        m_run.DeleteRows(SelectedRows(m_pList));
    RefreshList();
}

// The vehicle id is given twice: as a number under the user role of column 0, and as text in
// hidden column 3. The row must exist in the run, since it is not checked here.
QVariant CDlgSendSMS::Cell(int row, int column, int role) const {
    const auto& target = m_run.Rows()[static_cast<size_t>(row)];
    if (column == 0 && role == Qt::UserRole) return target.vehicleId;
    if (role != Qt::DisplayRole) return {};
    switch (column) {
        case 0:
            return target.name;
        case 1:
            return target.sim;
        case 2:
            return target.status;
        case 3:
            return QString::number(target.vehicleId);
        default:
            return QString();
    }
}

void CDlgSendSMS::RefreshList() {
    m_pRows->Sync();
}
