/*
 * Pushes one parameter file to many vehicles from a modal window. OnConfigure either reuses the
 * file already on the server or hands over to StartOrStop, which begins or stops an upload. From
 * there posted notices drive the run: OnUploadMsg stores the server's file number and name and
 * calls ApplyNext, which starts one vehicle and returns, and OnSetDevMsg calls ApplyNext again for
 * the next. The handles m_hUpload and m_hSetCfg show which step is live, and m_nCurrentRow is the
 * run's cursor into m_rows. The vehicle list, plug-in and upload path have to be set before the
 * window opens, because OnInitDialog reads them.
 */
#include "command/parameters/DlgParamerMutConf.h"

#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>

#include <unordered_map>
#include <unordered_set>

#include "command/CommandMessages.h"
#include "command/messaging/EraseRows.h"
#include "command/messaging/MessagingUi.h"
#include "command/parameters/DlgPrarmerConfDevSel.h"
#include "command/parameters/ParamConfTexts.h"
#include "command/parameters/ParamTempFile.h"
#include "command/parameters/ParamTransfers.h"
#include "common/ShellHelpers.h"
#include "controls/CxLongTextButton.h"
#include "controls/CxTextButton.h"
#include "controls/GlobalFont.h"
#include "controls/RowsModel.h"
#include "foundation/Language.h"
#include "linkara/linkara.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/PluginDeviceConfigEntity.h"

namespace {

constexpr int kTextDelete = 26007;
constexpr int kTextClear = 39912;
constexpr int kTextSelect = 60020;
constexpr int kTextModeGroup = 60028;
constexpr int kTextModeChanged = 60029;
constexpr int kTextModeAll = 60030;
constexpr int kTextColumnName = 39907;
constexpr int kTextColumnKind = 39904;
constexpr int kTextColumnState = 39909;
constexpr int kTextGpsKind = 69429;
constexpr int kTextWaiting = 60016;
constexpr int kTextEmptyList = 60015;
constexpr int kTextApplyingAll = 60009;
constexpr int kTextRowApplied = 60019;
constexpr int kTextRowApplying = 60023;
constexpr int kTextProgress = 60026;
constexpr int kTextOffline = 10544;
// An apply failure with this result halts the whole run, while other failures cost only their own
// row.
constexpr int kResultEndsRun = 2;
// Stored in the hidden done column and compared by ApplyNext and ResetRows. It is not a language
// text, so the comparison holds in whatever language the window shows.
const QString kSuccess = QStringLiteral("SUCCESS");

}  // namespace

CDlgParamerMutConf::CDlgParamerMutConf(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_PARAMER_MUTCONF"));
    resize(900, 460);
    // The model reads m_rows through these callbacks, so code that changes m_rows has to call
    // m_pRows->Sync() afterwards.
    m_pRows = new CRowsModel([this] { return RowCount(); }, [this](int r, int c, int role) { return Cell(r, c, role); },
                             this);
    m_pRows->SetHeadings({QString(), QString(), QString(), QString(), QString()});
    m_pList = messagingui::MakeTable(this, kIdList, QRect(12, 40, 876, 300), m_pRows);
    m_pList->setContextMenuPolicy(Qt::DefaultContextMenu);
    const int widths[] = {90, 110, 100, 570, 0};
    for (int c = 0; c < 5; ++c) m_pList->setColumnWidth(c, widths[c]);
    m_pList->setColumnHidden(kColumnDone, true);

    auto* modeGroup = new QGroupBox(this);
    platform::ui::SetDlgCtrlID(modeGroup, 1204);
    modeGroup->setGeometry(12, 346, 420, 54);
    m_pModeChanged = new QRadioButton(modeGroup);
    platform::ui::SetDlgCtrlID(m_pModeChanged, kIdModeChanged);
    m_pModeChanged->setGeometry(10, 22, 200, 24);
    m_pModeAll = new QRadioButton(modeGroup);
    platform::ui::SetDlgCtrlID(m_pModeAll, kIdModeAll);
    m_pModeAll->setGeometry(210, 22, 200, 24);
    connect(m_pModeChanged, &QRadioButton::clicked, this, [this] { OnModeChanged(); });
    connect(m_pModeAll, &QRadioButton::clicked, this, [this] { OnModeAll(); });

    const auto button = [this](CCxTextButton* b, int id, int x, void (CDlgParamerMutConf::*slot)()) {
        platform::ui::SetDlgCtrlID(b, id);
        b->setGeometry(x, 410, 90, 26);
        connect(b, &QAbstractButton::clicked, this, slot);
        return b;
    };
    // Its caption is a whole sentence: a wide button under the mode group (sized once its images are loaded).
    m_pSelect = button(new CCxLongTextButton(this), kIdSelect, 12, &CDlgParamerMutConf::OnSelectVehicles);
    // The others are placed from the right once their captions are in.
    m_pDelete = button(new CCxTextButton(this), kIdDelete, 0, &CDlgParamerMutConf::OnDeleteSelected);
    m_pClear = button(new CCxTextButton(this), kIdClear, 0, &CDlgParamerMutConf::OnClearList);
    m_pConfigure = button(new CCxTextButton(this), kIdConfigure, 0, &CDlgParamerMutConf::OnConfigure);
    m_pClose = button(new CCxTextButton(this), IDCANCEL, 0, &CDlgParamerMutConf::OnCancel);
    m_pStatus = new QLabel(this);
    m_pStatus->setTextFormat(Qt::PlainText);
    m_pStatus->setFont(g_globalFont.GetNormalFont());
    platform::ui::SetDlgCtrlID(m_pStatus, kIdStatus);
    m_pStatus->setGeometry(450, 360, 438, 30);

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // The window handle given to StartParamUpload and StartParamApply is what brings their notices
    // to these handlers.
    target->SetHandler(WM_CFG_UPLOAD_MSG, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnUploadMsg(static_cast<int>(w), static_cast<int>(l));
        return 0;
    });
    target->SetHandler(WM_CFG_SETDEV_MSG, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnSetDevMsg(static_cast<int>(w), static_cast<int>(l));
        return 0;
    });
    target->SetHandler(WM_CFG_LIST_ADDED, [this](WPARAM, LPARAM) -> LRESULT {
        OnListAdded();
        return 0;
    });
}

CDlgParamerMutConf::~CDlgParamerMutConf() {
    // Both transfers were given this window's handle, so they are stopped before the window goes
    // away.
    StopUpload();
    StopApply();
    // CloseCheck removes the file and clears the path, so this acts only when the dialog ended
    // without passing through it.
    if (!m_strFullCopyPath.isEmpty()) QFile::remove(m_strFullCopyPath);
}

// The full copy belongs to this window and is deleted with it; the file at path is the caller's
// and is never deleted here.
void CDlgParamerMutConf::SetUploadPath(const QString& path) {
    m_strFullCopyPath = MakeParamTempFile();
    m_strUploadPath = path;
}

bool CDlgParamerMutConf::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(kTextParamConfTitle));
    const std::pair<CCxTextButton*, int> captions[] = {{m_pConfigure, kTextParamConfConfigure},
                                                       {m_pClose, kTextParamConfClose},
                                                       {m_pDelete, kTextDelete},
                                                       {m_pClear, kTextClear},
                                                       {m_pSelect, kTextSelect}};
    for (const auto& [b, id] : captions) {
        b->SetImages();
        b->SetButtonText(CLanguage::Text(id));
    }
    m_pSelect->resize(260, m_pSelect->height());
    // The right-hand buttons end at the list's right edge, each as wide as its caption needs.
    constexpr int kButtonGapPx = 19;
    // QRect::right() is the last pixel inside, hence the + 1: a list at x 12 and 876 wide gives
    // 887 + 1 = 888. A 90 wide Close button then starts at 798, and the next button ends at 798 -
    // 19 = 779.
    int right = m_pList->geometry().right() + 1;
    for (CCxTextButton* b : {m_pClose, m_pConfigure, m_pClear, m_pDelete}) {
        b->WidenToCaption();
        b->move(right - b->width(), b->y());
        right = b->x() - kButtonGapPx;
    }
    if (auto* group = findChild<QGroupBox*>()) group->setTitle(CLanguage::Text(kTextModeGroup));
    m_pModeChanged->setText(CLanguage::Text(kTextModeChanged));
    m_pModeAll->setText(CLanguage::Text(kTextModeAll));
    m_pRows->SetHeadings({CLanguage::Text(kTextColumnName), CLanguage::Text(kTextColumnKind),
                          CLanguage::Text(kTextParamConfConfigure), CLanguage::Text(kTextColumnState), QString()});
    if (m_pVehicles != nullptr) AddRows(*m_pVehicles, false);
    // A zero result, or no plug-in, is taken as no changed parameters: only mode 1 remains, and
    // m_bNoChanges keeps EnableControls from turning the other radio on again. Otherwise the mode
    // stays -1 until the operator picks one, and OnConfigure refuses to start before that.
    if (m_pPlugin == nullptr || m_pPlugin->SaveLocalCfgFile(m_strUploadPath, 1) == 0) {
        m_pModeChanged->setEnabled(false);
        m_bNoChanges = true;
        // Set by hand because setChecked does not emit clicked, so OnModeAll does not run.
        m_nMode = 1;
        m_pModeAll->setChecked(true);
    }
    return true;
}

void CDlgParamerMutConf::AddRows(const std::vector<int>& vehicleIds, bool videoKindIsDavu) {
    if (vehicleIds.empty()) return;
    const QString waiting = CLanguage::Text(kTextWaiting);
    const QString gpsKind = CLanguage::Text(kTextGpsKind);
    m_rows.reserve(m_rows.size() + vehicleIds.size());
    for (const int vehicleId : vehicleIds) {
        Row row;
        row.vehicleId = vehicleId;
        // A vehicle that is not found still gets a row, with name and kind left blank; ApplyNext
        // later marks it like an off-line one.
        if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId)) {
            row.texts[0] = vehicle->GetDisplayName();
            if (vehicle->IsMainDevType1() || (videoKindIsDavu && vehicle->IsMainDevVideoKind()))
                row.texts[1] = QStringLiteral("DAVU");
            else if (vehicle->IsMainDevGpsKind())
                row.texts[1] = gpsKind;
        }
        row.texts[kColumnState] = waiting;
        m_rows.push_back(std::move(row));
    }
    m_pRows->Sync();
}

// Runs while the selection dialog is still open, after that dialog has appended the new ids to the
// shared list.
void CDlgParamerMutConf::OnListAdded() {
    if (m_pVehicles == nullptr) return;
    if (m_rows.empty()) {
        AddRows(*m_pVehicles, false);
        return;
    }
    std::unordered_set<int> shown;
    shown.reserve(m_rows.size());
    // With rows for 5 and 7 and a list of 5, 7, 9, only 9 gets a new row, so the states of the
    // existing rows survive.
    for (const Row& row : m_rows) shown.insert(row.vehicleId);
    std::vector<int> added;
    for (const int id : *m_pVehicles)
        if (shown.count(id) == 0) added.push_back(id);
    AddRows(added, true);
}

// Unlike CellText, this indexes without a check, so row has to be below RowCount(). Column 0 also
// gives the vehicle id under Qt::UserRole.
QVariant CDlgParamerMutConf::Cell(int row, int column, int role) const {
    const Row& shown = m_rows[static_cast<size_t>(row)];
    if (column == 0 && role == Qt::UserRole) return shown.vehicleId;
    if (role != Qt::DisplayRole || column < 0 || column >= 5) return {};
    return shown.texts[column];
}

QString CDlgParamerMutConf::CellText(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= 5) return {};
    return m_rows[static_cast<size_t>(row)].texts[column];
}

// An index out of range is ignored, and every accepted change refreshes the view.
void CDlgParamerMutConf::SetCell(int row, int column, const QString& text) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= 5) return;
    m_rows[static_cast<size_t>(row)].texts[column] = text;
    m_pRows->Sync();
}

void CDlgParamerMutConf::ResetRows(bool keepDone) {
    const QString waiting = CLanguage::Text(kTextWaiting);
    for (Row& row : m_rows) {
        // A mark that survives here makes ApplyNext pass over the row, so a repeated run in the
        // same mode reaches only the vehicles that have not succeeded yet.
        if (keepDone && row.texts[kColumnDone] == kSuccess) continue;
        row.texts[kColumnProgress].clear();
        row.texts[kColumnState] = waiting;
        row.texts[kColumnDone].clear();
    }
    m_pRows->Sync();
}

void CDlgParamerMutConf::OnModeChanged() {
    m_nMode = 0;
    if (m_pPlugin != nullptr) m_pPlugin->SaveLocalCfgFile(m_strUploadPath, 1);
}

void CDlgParamerMutConf::OnModeAll() {
    m_nMode = 1;
}

void CDlgParamerMutConf::OnDeleteSelected() {
    const std::vector<int> selected = messagingui::SelectedRows(m_pList);
    if (selected.empty()) return;
    // Each deleted row takes one entry of its vehicle off the list, the first one, in one pass over each.
    std::unordered_map<int, int> dropped;
    // Has to come before EraseRows, since the selected indices lead to the right vehicle ids only
    // while the rows are in place.
    for (const int row : selected)
        if (row >= 0 && row < RowCount()) ++dropped[m_rows[static_cast<size_t>(row)].vehicleId];
    EraseRows(m_rows, selected);
    if (m_pVehicles != nullptr) {
        std::vector<int> kept;
        kept.reserve(m_pVehicles->size());
        // With a list of 4, 7, 4 and one row of vehicle 4 deleted, the count for 4 is 1: the first
        // 4 is dropped, the count falls to 0, and 7 and the second 4 are kept.
        for (const int id : *m_pVehicles) {
            const auto it = dropped.find(id);
            if (it != dropped.end() && it->second > 0) {
                --it->second;
                continue;
            }
            kept.push_back(id);
        }
        // Swapping changes the caller's vector in place, so whoever owns the list sees the shorter
        // one.
        m_pVehicles->swap(kept);
    }
    m_pRows->Sync();
    // The comparison is evaluated first and both flags take its result. That result stands only
    // when there are no changed parameters; otherwise the next line clears both.
    m_bChangedDone = m_bAllDone = m_nLastMode == m_nMode;
    if (!m_bNoChanges) m_bChangedDone = m_bAllDone = false;
}

// Empties the shared vehicle list as well as the rows. m_nLastMode is kept, so vehicles added
// later and run in the same mode get the file already on the server.
void CDlgParamerMutConf::OnClearList() {
    m_rows.clear();
    m_pRows->Sync();
    if (m_pVehicles != nullptr) m_pVehicles->clear();
    m_bChangedDone = m_bAllDone = false;
}

void CDlgParamerMutConf::OnSelectVehicles() {
    // This window has to be the parent: the selection dialog sends WM_CFG_LIST_ADDED to its
    // parent, and that adds the rows before DoModal returns.
    CDlgPrarmerConfDevSel selection(this);
    selection.SetTargetList(m_pVehicles);
    if (selection.DoModal() == IDOK && !m_bNoChanges) m_bChangedDone = m_bAllDone = false;
}

// Returns a reference so that ApplyNext can set the flag of the current mode. Mode -1 would fall
// to m_bAllDone, but OnConfigure turns it away before asking.
bool& CDlgParamerMutConf::DoneFlag() {
    return m_nMode == 0 ? m_bChangedDone : m_bAllDone;
}

void CDlgParamerMutConf::OnConfigure() {
    if (m_nMode == -1) {
        ShowMsgTipById(kTextModeGroup, MsgTipOk);
        return;
    }
    if (m_rows.empty()) {
        ShowMsgTipById(kTextEmptyList, MsgTipOk);
        return;
    }
    // m_nLastMode is -1 until a run reaches the end of the list, so it cannot match a chosen mode
    // before then.
    const bool sameMode = m_nLastMode == m_nMode;
    if (DoneFlag() || sameMode) {
        // A repeated run applies the uploaded file again; one that is still applying stops first.
        StopApply();
        if (sameMode) ResetRows(true);
        // ApplyNext increments before it looks, so -1 makes it begin at row 0.
        m_nCurrentRow = -1;
        m_bRunning = true;
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfRunning));
        ApplyNext();
        return;
    }
    // A click during a first upload or apply also lands here, because the last mode is recorded
    // only when a run completes; StartOrStop then stops that transfer.
    ResetRows(false);
    StartOrStop();
}

void CDlgParamerMutConf::StartOrStop() {
    // The live handles are tested before the flags because the flags overlap with them: m_bRunning
    // is set during both transfers, m_bApplyStopped stays set through a resumed run, and
    // m_bUploadStopped stays set until a repeated upload finishes. Testing a flag first would
    // start a second transfer instead of stopping the open one.
    if (m_hSetCfg != nullptr) {
        StopApply();
        m_bRunning = false;
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfConfigure));
        EnableControls(true);
        m_bApplyStopped = true;
        if (m_nCurrentRow >= 0) SetCell(m_nCurrentRow, kColumnState, CLanguage::Text(kTextParamConfRunning));
    } else if (m_hUpload != nullptr) {
        StopUpload();
        m_bRunning = false;
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfConfigure));
        EnableControls(true);
        SetStatus(CLanguage::Text(kTextParamConfUploadStopped));
        m_bUploadStopped = true;
    } else if (m_bApplyStopped) {
        // An apply can be stopped only after its upload finished, so resuming needs no new upload.
        // m_bResumed lets ApplyNext clear m_bApplyStopped once the whole list has been walked.
        m_nCurrentRow = -1;
        m_bResumed = true;
        m_bRunning = true;
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfRunning));
        ApplyNext();
    } else if (m_bUploadStopped) {
        m_bRunning = true;
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfRunning));
        EnableControls(false);
        StartUpload();
    } else if (m_bRunning) {
        // Reached with no transfer open but the run still marked as running, for instance after a
        // result that ended it in OnSetDevMsg. This click only returns the window to idle.
        m_bRunning = false;
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfConfigure));
        EnableControls(true);
    } else {
        // The file is written just before StartUpload sends the same path, so the upload carries
        // the plug-in's state at this click.
        if (m_pPlugin != nullptr) m_pPlugin->SaveLocalCfgFile(m_nMode == 0 ? m_strUploadPath : m_strFullCopyPath, 1);
        StartUpload();
        m_bRunning = true;
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfRunning));
        EnableControls(false);
    }
}

void CDlgParamerMutConf::StartUpload() {
    StopParamUpload(m_hUpload);
    m_hUpload = StartParamUpload(m_nMode == 0 ? m_strUploadPath : m_strFullCopyPath, platform::ui::HwndOf(this));
    // Counts only the uploads that actually started; a null handle leaves the number as it was.
    if (m_hUpload != nullptr) ++m_nUploads;
}

// StartOrStop, IsUploading and the notice handlers tell a live transfer by a non-null handle, so
// stopping has to leave the handle null. The same holds for StopApply.
void CDlgParamerMutConf::StopUpload() {
    StopParamUpload(m_hUpload);
}

void CDlgParamerMutConf::StopApply() {
    StopParamApply(m_hSetCfg);
}

void CDlgParamerMutConf::OnUploadMsg(int code, int param) {
    // A notice that arrives when no upload is open, such as one still queued after a stop, is
    // dropped. Code 3 carries the percentage, 2 means finished and 1 means failed with the result
    // in param.
    if (m_hUpload == nullptr) return;
    if (code == 3) {
        SetStatus(CLanguage::Text(kTextProgress) + QString::number(param) + u'%');
    } else if (code == 2) {
        SetStatus(CLanguage::Text(kTextParamConfUploaded));
        // Has to precede StopUpload, because the server's file number and name are taken through
        // the open handle. Every later StartParamApply uses them.
        TakeServerFile(m_hUpload, m_nServerFileNumber, m_strServerFileName);
        StopUpload();
        m_bFileOnServer = true;
        // Otherwise a later click would take the upload-again branch in StartOrStop.
        m_bUploadStopped = false;
        m_nCurrentRow = -1;
        SetStatus(CLanguage::Text(kTextApplyingAll));
        ApplyNext();
    } else if (code == 1) {
        // The handle goes at once; the next click uploads again.
        StopUpload();
        m_bUploadStopped = true;
        m_bRunning = false;
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfConfigure));
        EnableControls(true);
        ShowMsgTip(model::FormatResultMessage(param), MsgTipOk);
    }
}

// Walks on from the cursor until one vehicle's apply has started, then returns and leaves the rest
// to OnSetDevMsg. With three rows, the first done, the second off line and the third online, one
// call passes row 0, marks row 1, starts row 2 and returns; the call after its notice finds 3 >=
// RowCount() and finishes the run.
void CDlgParamerMutConf::ApplyNext() {
    for (;;) {
        ++m_nCurrentRow;
        if (m_nCurrentRow >= RowCount()) {
            // A minimized window is brought back so that the closing message is seen with it.
            if (isMinimized()) showNormal();
            StopApply();
            SetStatus(CLanguage::Text(kTextParamConfApplied));
            m_bRunning = false;
            m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfConfigure));
            EnableControls(true);
            ShowMsgTipById(kTextParamConfApplied, MsgTipOk);
            // Recorded even when some rows were off line or failed: the file is on the server, so
            // the next run in this mode goes straight to applying and retries those rows.
            m_nLastMode = m_nMode;
            DoneFlag() = true;
            if (m_bResumed) m_bApplyStopped = false;
            m_bResumed = false;
            return;
        }
        const int row = m_nCurrentRow;
        if (CellText(row, kColumnDone) == kSuccess) continue;
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_rows[static_cast<size_t>(row)].vehicleId);
        const auto device = vehicle ? vehicle->GetMainDevice() : nullptr;
        // A vehicle that is off line, or no longer in the fleet, is skipped and tried again by the next run.
        if (!vehicle || !device || !vehicle->IsOnline()) {
            SetCell(row, kColumnState, CLanguage::Text(kTextOffline));
            continue;
        }
        // Repeated and resumed runs come here without having disabled the controls themselves.
        // Keeping Delete and Clear off also keeps m_nCurrentRow pointing at the row being applied.
        EnableControls(false);
        SetCell(row, kColumnState, CLanguage::Text(kTextRowApplying));
        m_hSetCfg =
            StartParamApply(device->GetIdno(), m_nServerFileNumber, m_strServerFileName, platform::ui::HwndOf(this));
        // Without a handle OnSetDevMsg would ignore any notice, so nothing would move the run on;
        // the loop takes the next row itself.
        if (m_hSetCfg == nullptr) continue;
        return;
    }
}

void CDlgParamerMutConf::OnSetDevMsg(int code, int param) {
    // Same codes as for the upload, but they concern the row at m_nCurrentRow.
    if (m_hSetCfg == nullptr || m_nCurrentRow < 0) return;
    if (code == 3) {
        SetCell(m_nCurrentRow, kColumnProgress, QString::number(param) + u'%');
    } else if (code == 2) {
        // The finished handle is released first, since ApplyNext stores the next vehicle's handle
        // in the same member.
        StopApply();
        SetCell(m_nCurrentRow, kColumnProgress, QStringLiteral("100%"));
        SetCell(m_nCurrentRow, kColumnState, CLanguage::Text(kTextRowApplied));
        SetCell(m_nCurrentRow, kColumnDone, kSuccess);
        ApplyNext();
    } else if (code == 1) {
        StopApply();
        // ApplyNext is not called here, so the rows after this one keep their waiting state.
        if (param == kResultEndsRun) {
            SetCell(m_nCurrentRow, kColumnState, model::GetResultCodeText(param));
            ShowMsgTip(model::GetResultCodeText(param), MsgTipOk);
            return;
        }
        // The done mark stays empty, so a later run in the same mode tries this vehicle again.
        SetCell(m_nCurrentRow, kColumnState, model::GetResultCodeText(param));
        ApplyNext();
    }
}

void CDlgParamerMutConf::EnableControls(bool enable) {
    // Configure and Close are left out on purpose of this list: they are how a run is stopped
    // while the rest is disabled.
    for (QWidget* w : {static_cast<QWidget*>(m_pSelect), static_cast<QWidget*>(m_pDelete),
                       static_cast<QWidget*>(m_pClear), static_cast<QWidget*>(m_pModeAll)})
        w->setEnabled(enable);
    if (!m_bNoChanges) m_pModeChanged->setEnabled(enable);
}

void CDlgParamerMutConf::SetStatus(const QString& text) {
    m_pStatus->setText(text);
}

bool CDlgParamerMutConf::CloseCheck() {
    // One branch is enough, because the upload is stopped before the first apply starts. Any
    // answer other than 1 keeps the window open and the transfer running.
    if (m_hUpload != nullptr) {
        if (ShowMsgTipById(kTextParamConfAskUpload, MsgTipOkCancel) != 1) return false;
        StopUpload();
    } else if (m_hSetCfg != nullptr) {
        if (ShowMsgTipById(kTextParamConfAskApply, MsgTipOkCancel) != 1) return false;
        StopApply();
    }
    // Comes after the stop, so the file is not removed under an upload that is still open.
    if (!m_strFullCopyPath.isEmpty()) QFile::remove(m_strFullCopyPath);
    m_strFullCopyPath.clear();
    return true;
}

void CDlgParamerMutConf::OnCancel() {
    if (CloseCheck()) done(IDCANCEL);
}
