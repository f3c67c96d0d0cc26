#include "command/parameters/DlgParamerMutConf.h"

#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>
#include <cstring>

#include "command/CommandMessages.h"
#include "command/parameters/DlgPrarmerConfDevSel.h"
#include "command/parameters/ParamConfTexts.h"
#include "command/parameters/ParamTempFile.h"
#include "command/parameters/ParamTransfers.h"
#include "common/ShellHelpers.h"
#include "controls/CxLongTextButton.h"
#include "controls/CxTextButton.h"
#include "controls/GlobalFont.h"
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
constexpr int kResultEndsRun = 2;
const QString kSuccess = QStringLiteral("SUCCESS");

}  // namespace

CDlgParamerMutConf::CDlgParamerMutConf(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_PARAMER_MUTCONF"));
    resize(900, 460);
    m_pList = new QTableWidget(0, 5, this);
    platform::ui::SetDlgCtrlID(m_pList, kIdList);
    m_pList->setGeometry(12, 40, 876, 300);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->verticalHeader()->hide();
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
    StopUpload();
    StopApply();
    if (!m_strFullCopyPath.isEmpty()) QFile::remove(m_strFullCopyPath);
}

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
    int right = m_pList->geometry().right() + 1;
    for (CCxTextButton* b : {m_pClose, m_pConfigure, m_pClear, m_pDelete}) {
        b->WidenToCaption();
        b->move(right - b->width(), b->y());
        right = b->x() - kButtonGapPx;
    }
    if (auto* group = findChild<QGroupBox*>()) group->setTitle(CLanguage::Text(kTextModeGroup));
    m_pModeChanged->setText(CLanguage::Text(kTextModeChanged));
    m_pModeAll->setText(CLanguage::Text(kTextModeAll));
    m_pList->setHorizontalHeaderLabels({CLanguage::Text(kTextColumnName), CLanguage::Text(kTextColumnKind),
                                        CLanguage::Text(kTextParamConfConfigure), CLanguage::Text(kTextColumnState),
                                        QString()});
    if (m_pVehicles != nullptr)
        for (int id : *m_pVehicles) AddRow(id, false);
    if (m_pPlugin == nullptr || m_pPlugin->SaveLocalCfgFile(m_strUploadPath, 1) == 0) {
        m_pModeChanged->setEnabled(false);
        m_bNoChanges = true;
        m_nMode = 1;
        m_pModeAll->setChecked(true);
    }
    return true;
}

void CDlgParamerMutConf::AddRow(int vehicleId, bool videoKindIsDavu) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    const int row = m_pList->rowCount();
    m_pList->insertRow(row);
    for (int c = 0; c < 5; ++c) m_pList->setItem(row, c, new QTableWidgetItem());
    m_pList->item(row, 0)->setData(Qt::UserRole, vehicleId);
    if (vehicle) {
        SetCell(row, 0, vehicle->GetDisplayName());
        if (vehicle->IsMainDevType1() || (videoKindIsDavu && vehicle->IsMainDevVideoKind())) {
            SetCell(row, 1, QStringLiteral("DAVU"));
        } else if (vehicle->IsMainDevGpsKind()) {
            SetCell(row, 1, CLanguage::Text(kTextGpsKind));
        }
    }
    SetCell(row, kColumnState, CLanguage::Text(kTextWaiting));
}

void CDlgParamerMutConf::OnListAdded() {
    if (m_pVehicles == nullptr) return;
    const bool fresh = m_pList->rowCount() == 0;
    std::vector<int> shown;
    for (int r = 0; r < m_pList->rowCount(); ++r) shown.push_back(m_pList->item(r, 0)->data(Qt::UserRole).toInt());
    for (int id : *m_pVehicles)
        if (fresh || std::find(shown.begin(), shown.end(), id) == shown.end()) AddRow(id, !fresh);
}

QString CDlgParamerMutConf::CellText(int row, int column) const {
    const QTableWidgetItem* item = m_pList->item(row, column);
    return item != nullptr ? item->text() : QString();
}

void CDlgParamerMutConf::SetCell(int row, int column, const QString& text) {
    if (QTableWidgetItem* item = m_pList->item(row, column)) item->setText(text);
}

void CDlgParamerMutConf::ResetRow(int row) {
    SetCell(row, kColumnProgress, QString());
    SetCell(row, kColumnState, CLanguage::Text(kTextWaiting));
    SetCell(row, kColumnDone, QString());
}

void CDlgParamerMutConf::OnModeChanged() {
    m_nMode = 0;
    if (m_pPlugin != nullptr) m_pPlugin->SaveLocalCfgFile(m_strUploadPath, 1);
}

void CDlgParamerMutConf::OnModeAll() {
    m_nMode = 1;
}

void CDlgParamerMutConf::OnDeleteSelected() {
    bool removed = false;
    for (int r = m_pList->rowCount() - 1; r >= 0; --r) {
        if (!m_pList->item(r, 0)->isSelected()) continue;
        const int id = m_pList->item(r, 0)->data(Qt::UserRole).toInt();
        m_pList->removeRow(r);
        if (m_pVehicles != nullptr) {
            const auto it = std::find(m_pVehicles->begin(), m_pVehicles->end(), id);
            if (it != m_pVehicles->end()) m_pVehicles->erase(it);
        }
        removed = true;
    }
    if (!removed) return;
    m_bChangedDone = m_bAllDone = m_nLastMode == m_nMode;
    if (!m_bNoChanges) m_bChangedDone = m_bAllDone = false;
}

void CDlgParamerMutConf::OnClearList() {
    m_pList->setRowCount(0);
    if (m_pVehicles != nullptr) m_pVehicles->clear();
    m_bChangedDone = m_bAllDone = false;
}

void CDlgParamerMutConf::OnSelectVehicles() {
    CDlgPrarmerConfDevSel selection(this);
    selection.SetTargetList(m_pVehicles);
    if (selection.DoModal() == IDOK && !m_bNoChanges) m_bChangedDone = m_bAllDone = false;
}

bool& CDlgParamerMutConf::DoneFlag() {
    return m_nMode == 0 ? m_bChangedDone : m_bAllDone;
}

void CDlgParamerMutConf::OnConfigure() {
    if (m_nMode == -1) {
        ShowMsgTipById(kTextModeGroup, MsgTipOk);
        return;
    }
    if (m_pList->rowCount() == 0) {
        ShowMsgTipById(kTextEmptyList, MsgTipOk);
        return;
    }
    const bool sameMode = m_nLastMode == m_nMode;
    if (DoneFlag() || sameMode) {
        // A repeated run applies the uploaded file again; one that is still applying stops first.
        StopApply();
        if (sameMode)
            for (int r = 0; r < m_pList->rowCount(); ++r)
                if (CellText(r, kColumnDone) != kSuccess) ResetRow(r);
        m_nCurrentRow = -1;
        m_bRunning = true;
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfRunning));
        ApplyNext();
        return;
    }
    for (int r = 0; r < m_pList->rowCount(); ++r) ResetRow(r);
    StartOrStop();
}

void CDlgParamerMutConf::StartOrStop() {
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
        m_bRunning = false;
        m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfConfigure));
        EnableControls(true);
    } else {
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
    if (m_hUpload != nullptr) ++m_nUploads;
}

void CDlgParamerMutConf::StopUpload() {
    StopParamUpload(m_hUpload);
}

void CDlgParamerMutConf::StopApply() {
    StopParamApply(m_hSetCfg);
}

void CDlgParamerMutConf::OnUploadMsg(int code, int param) {
    if (m_hUpload == nullptr) return;
    if (code == 3) {
        SetStatus(CLanguage::Text(kTextProgress) + QString::number(param) + u'%');
    } else if (code == 2) {
        SetStatus(CLanguage::Text(kTextParamConfUploaded));
        TakeServerFile(m_hUpload, m_nServerFileNumber, m_strServerFileName);
        StopUpload();
        m_bFileOnServer = true;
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

void CDlgParamerMutConf::ApplyNext() {
    for (;;) {
        ++m_nCurrentRow;
        if (m_nCurrentRow >= m_pList->rowCount()) {
            if (isMinimized()) showNormal();
            StopApply();
            SetStatus(CLanguage::Text(kTextParamConfApplied));
            m_bRunning = false;
            m_pConfigure->SetButtonText(CLanguage::Text(kTextParamConfConfigure));
            EnableControls(true);
            ShowMsgTipById(kTextParamConfApplied, MsgTipOk);
            m_nLastMode = m_nMode;
            DoneFlag() = true;
            if (m_bResumed) m_bApplyStopped = false;
            m_bResumed = false;
            return;
        }
        const int row = m_nCurrentRow;
        if (CellText(row, kColumnDone) == kSuccess) continue;
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_pList->item(row, 0)->data(Qt::UserRole).toInt());
        const auto device = vehicle ? vehicle->GetMainDevice() : nullptr;
        // A vehicle that is off line, or no longer in the fleet, is skipped and tried again by the next run.
        if (!vehicle || !device || !vehicle->IsOnline()) {
            SetCell(row, kColumnState, CLanguage::Text(kTextOffline));
            continue;
        }
        EnableControls(false);
        SetCell(row, kColumnState, CLanguage::Text(kTextRowApplying));
        m_hSetCfg =
            StartParamApply(device->GetIdno(), m_nServerFileNumber, m_strServerFileName, platform::ui::HwndOf(this));
        if (m_hSetCfg == nullptr) continue;
        return;
    }
}

void CDlgParamerMutConf::OnSetDevMsg(int code, int param) {
    if (m_hSetCfg == nullptr || m_nCurrentRow < 0) return;
    if (code == 3) {
        SetCell(m_nCurrentRow, kColumnProgress, QString::number(param) + u'%');
    } else if (code == 2) {
        StopApply();
        SetCell(m_nCurrentRow, kColumnProgress, QStringLiteral("100%"));
        SetCell(m_nCurrentRow, kColumnState, CLanguage::Text(kTextRowApplied));
        SetCell(m_nCurrentRow, kColumnDone, kSuccess);
        ApplyNext();
    } else if (code == 1) {
        StopApply();
        if (param == kResultEndsRun) {
            SetCell(m_nCurrentRow, kColumnState, model::GetResultCodeText(param));
            ShowMsgTip(model::GetResultCodeText(param), MsgTipOk);
            return;
        }
        SetCell(m_nCurrentRow, kColumnState, model::GetResultCodeText(param));
        ApplyNext();
    }
}

void CDlgParamerMutConf::EnableControls(bool enable) {
    for (QWidget* w : {static_cast<QWidget*>(m_pSelect), static_cast<QWidget*>(m_pDelete),
                       static_cast<QWidget*>(m_pClear), static_cast<QWidget*>(m_pModeAll)})
        w->setEnabled(enable);
    if (!m_bNoChanges) m_pModeChanged->setEnabled(enable);
}

void CDlgParamerMutConf::SetStatus(const QString& text) {
    m_pStatus->setText(text);
}

bool CDlgParamerMutConf::CloseCheck() {
    if (m_hUpload != nullptr) {
        if (ShowMsgTipById(kTextParamConfAskUpload, MsgTipOkCancel) != 1) return false;
        StopUpload();
    } else if (m_hSetCfg != nullptr) {
        if (ShowMsgTipById(kTextParamConfAskApply, MsgTipOkCancel) != 1) return false;
        StopApply();
    }
    if (!m_strFullCopyPath.isEmpty()) QFile::remove(m_strFullCopyPath);
    m_strFullCopyPath.clear();
    return true;
}

void CDlgParamerMutConf::OnCancel() {
    if (CloseCheck()) done(IDCANCEL);
}
