/*
 * Lets the operator mark motion cells on a fresh picture of one camera channel and send them, with
 * the on/off and sensitivity choice, to the device. Opening starts the snapshot job and asks for
 * the stored record; the two answers arrive in either order as posted messages, and editing opens
 * once both have succeeded. The library callbacks touch no dialog state: they post the result to
 * the window, whose handler then owns it and releases it. m_record is the working copy that a read
 * fills, OnClear and OnSave change, and a save sends.
 */
#include "command/parameters/DlgDevChnMotionDetectConfig.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include "command/CommandMessages.h"
#include "command/parameters/ParamConfTexts.h"
#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/GlobalFont.h"
#include "controls/StPictureEx.h"
#include "foundation/Language.h"
#include "model/GpsText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "video/snapshot/DownObject.h"

namespace {

constexpr int kTextTitle = 67000;
constexpr int kTextSave = 60007;
constexpr int kTextSaving = 60012;
constexpr int kTextLoading = 67010;
constexpr int kTextStopped = 67011;
constexpr int kTextRead = 67014;
constexpr int kTextSaved = 67015;
constexpr int kTextNotRead = 67017;
constexpr int kTextSnapshotFailed = 40006;
constexpr int kShowDelayMs = 500;

}  // namespace

// Builds the controls at fixed places and registers the message handlers before OnInitDialog sends
// a request, so no answer can arrive without a handler. Texts and combo items wait for
// OnInitDialog.
CDlgDevChnMotionDetectConfig::CDlgDevChnMotionDetectConfig(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEV_CHN_MOTION_DETECT"));
    resize(560, 470);
    m_pPicture = new CStPictureEx(this);
    platform::ui::SetDlgCtrlID(m_pPicture, kIdPicture);
    m_pPicture->setGeometry(20, 60, 520, 300);
    m_pPicture->m_pOwner = this;
    const auto label = [this](int id, QRect rect) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setFont(g_globalFont.GetNormalFont());
        l->setGeometry(rect);
        platform::ui::SetDlgCtrlID(l, id);
        return l;
    };
    m_pHint = label(kIdHint, QRect(20, 36, 520, 22));
    m_pEnabledLabel = label(1274, QRect(20, 370, 115, 24));
    m_pEnabled = new QComboBox(this);
    platform::ui::SetDlgCtrlID(m_pEnabled, kIdEnabled);
    m_pEnabled->setGeometry(135, 370, 110, 24);
    m_pSensitivityLabel = label(1275, QRect(265, 370, 85, 24));
    m_pSensitivity = new QComboBox(this);
    platform::ui::SetDlgCtrlID(m_pSensitivity, kIdSensitivity);
    m_pSensitivity->setGeometry(350, 370, 120, 24);
    m_pStatus = label(kIdStatus, QRect(20, 400, 520, 22));
    const auto button = [this](int id, int x) {
        auto* b = new CCxTextButton(this);
        platform::ui::SetDlgCtrlID(b, id);
        b->setGeometry(x, 430, 90, 26);
        return b;
    };
    m_pSave = button(kIdSave, 250);
    m_pClear = button(kIdClear, 350);
    m_pClose = button(kIdClose, 450);
    connect(m_pSave, &QAbstractButton::clicked, this, [this] { OnSave(); });
    connect(m_pClear, &QAbstractButton::clicked, this, [this] { OnClear(); });
    connect(m_pClose, &QAbstractButton::clicked, this, [this] { OnCancel(); });

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // The message's first word carries a CmdResultMsg pointer; OnReadResult and OnSaveResult take
    // ownership of it and release it.
    target->SetHandler(WM_MOTION_READ_RESULT, [this](WPARAM w, LPARAM) -> LRESULT {
        OnReadResult(reinterpret_cast<CmdResultMsg*>(w));
        return 0;
    });
    target->SetHandler(WM_MOTION_SAVE_RESULT, [this](WPARAM w, LPARAM) -> LRESULT {
        OnSaveResult(reinterpret_cast<CmdResultMsg*>(w));
        return 0;
    });
    target->SetHandler(WM_MOTION_SNAPSHOT, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnSnapshotNotice(static_cast<int>(w), static_cast<int>(l));
        return 0;
    });
    // A posted result that is dropped before its handler runs must still be released, or the
    // message leaks. The snapshot notice needs no such function, as it carries two plain integers.
    for (UINT message : {WM_MOTION_READ_RESULT, WM_MOTION_SAVE_RESULT})
        target->SetDiscard(message, [](WPARAM w, LPARAM) { LINKARA_MCReleaseMsg(reinterpret_cast<CmdResultMsg*>(w)); });
}

// The order matters: the job is stopped first, its path is copied while the job still exists, and
// the file is removed only after the job is destroyed and can no longer be using it.
CDlgDevChnMotionDetectConfig::~CDlgDevChnMotionDetectConfig() {
    LINKARA_MCReleaseHandle(m_hRead);
    LINKARA_MCReleaseHandle(m_hSave);
    if (m_pSnapshot) {
        m_pSnapshot->Stop();
        const QString picture = m_pSnapshot->GetOutputPath();
        m_pSnapshot.reset();
        if (!picture.isEmpty()) QFile::remove(picture);
    }
}

// Call this before the dialog is initialised, because OnInitDialog is where the job gets its
// notify window and is started. A job held from an earlier call is destroyed by the assignment.
void CDlgDevChnMotionDetectConfig::SetSnapshot(std::unique_ptr<CDownObject> snapshot) {
    m_pSnapshot = std::move(snapshot);
}

// Looks the vehicle up anew on each call, so one that has left the registry gives an empty string.
// Both the read and the save send nothing in that case.
std::string CDlgDevChnMotionDetectConfig::VehicleIdno() const {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    return vehicle ? vehicle->GetIdno() : std::string();
}

bool CDlgDevChnMotionDetectConfig::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    QString title = CLanguage::Text(kTextTitle) + QStringLiteral(" - ");
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId))
        title += vehicle->GetDisplayName() + QStringLiteral(" - ") + vehicle->GetChannelName(m_nChannel);
    setWindowTitle(title);
    m_pEnabledLabel->setText(CLanguage::Text(67001));
    m_pSensitivityLabel->setText(CLanguage::Text(67004));
    m_pHint->setText(CLanguage::Text(67008));
    // The item order is part of the data mapping: index 0 is saved as enabled 0 and index 1 as
    // enabled 1, so the two texts must not change places.
    m_pEnabled->addItems({CLanguage::Text(67003), CLanguage::Text(67002)});
    // The index of an item is the sensitivity value itself, 0 to 2, in both OnReadResult and
    // OnSave.
    m_pSensitivity->addItems({CLanguage::Text(67005), CLanguage::Text(67006), CLanguage::Text(67007)});
    m_pEnabled->setCurrentIndex(0);
    m_pSensitivity->setCurrentIndex(0);
    const std::pair<CCxTextButton*, int> captions[] = {{m_pSave, kTextSave}, {m_pClear, 67016}, {m_pClose, 10002}};
    for (const auto& [b, id] : captions) {
        b->SetImages();
        b->SetButtonText(CLanguage::Text(id));
    }

    if (!m_pSnapshot) return true;
    // The notify window is set before the job starts, so that even an early notice has somewhere
    // to go.
    m_pSnapshot->SetNotify(platform::ui::HwndOf(this), WM_MOTION_SNAPSHOT);
    if (m_pSnapshot->Start() == 0) return true;
    EnableEditing(false);
    m_pStatus->setText(CLanguage::Text(kTextLoading));
    m_pSave->setEnabled(false);
    const std::string idno = VehicleIdno();
    if (!idno.empty())
        LINKARA_MCReadMotionParam(idno.c_str(), m_nChannel, platform::ui::HwndOf(this),
                                  &CDlgDevChnMotionDetectConfig::ReadCallback, &m_hRead);
    return true;
}

// The user pointer is the window handle, not the dialog object, so nothing of the dialog is used
// here. A successful post hands the message over to the window; after a failed one nobody else
// would release it, so it is released here.
void CDlgDevChnMotionDetectConfig::ReadCallback(CmdResultMsg* msg, void* user) {
    if (!PostMessage(static_cast<HWND>(user), WM_MOTION_READ_RESULT, reinterpret_cast<WPARAM>(msg), 0))
        LINKARA_MCReleaseMsg(msg);
}

// Ownership passes as in ReadCallback; only the posted message number differs.
void CDlgDevChnMotionDetectConfig::SaveCallback(CmdResultMsg* msg, void* user) {
    if (!PostMessage(static_cast<HWND>(user), WM_MOTION_SAVE_RESULT, reinterpret_cast<WPARAM>(msg), 0))
        LINKARA_MCReleaseMsg(msg);
}

void CDlgDevChnMotionDetectConfig::OnReadResult(CmdResultMsg* msg) {
    if (msg == nullptr) return;
    // The request has ended, so its handle is released and set to null, which keeps the destructor
    // from releasing it a second time.
    LINKARA_MCReleaseHandle(m_hRead);
    m_hRead = nullptr;
    m_pSave->SetButtonText(CLanguage::Text(kTextSave));
    // The second word of the result is used as the address of the record block. It belongs to the
    // message, so it is parsed before the message is released at the end.
    const auto* block = reinterpret_cast<const uint8_t*>(msg->nWord[1]);
    const std::optional<MotionRecord> record =
        msg->nResult == 0 && block != nullptr ? MotionRecord::Parse({block, MotionRecord::kBytes}) : std::nullopt;
    if (!record) {
        EnableEditing(false);
        m_pStatus->setText(CLanguage::Text(kTextParamFailed) + model::GetResultCodeText(msg->nResult));
        m_bLoaded = false;
    } else {
        m_pStatus->clear();
        m_record = *record;
        // Only the exact value 1 selects the second item; a record with 2 would show the first
        // one.
        m_pEnabled->setCurrentIndex(m_record.enabled == 1 ? 1 : 0);
        // A value outside 0 to 2 has no item and leaves the combo as it is: with 5 it stays on
        // item 0, chosen in OnInitDialog.
        if (m_record.sensitivity >= 0 && m_record.sensitivity <= 2)
            m_pSensitivity->setCurrentIndex(m_record.sensitivity);
        for (int r = 0; r < MotionRecord::kRows; ++r)
            m_pPicture->m_dwArea[static_cast<size_t>(r)] = static_cast<DWORD>(m_record.rows[static_cast<size_t>(r)]);
        // The picture's array holds the cell masks by row in its low slots and these two settings
        // in slots 9 and 10.
        m_pPicture->m_dwArea[9] = static_cast<DWORD>(m_record.enabled);
        m_pPicture->m_dwArea[10] = static_cast<DWORD>(m_record.sensitivity);
        m_pPicture->ShowArea();
        m_pStatus->setText(CLanguage::Text(kTextRead));
        m_bLoaded = true;
        // The controls open once the snapshot shows as well.
        if (m_bSnapshotShown && m_pPicture->GetImageWidth() > 0) {
            // This branch serves a read that ends after the picture was loaded; in the other order
            // ShowSnapshot opens the controls. Between the done notice and the delayed load the
            // shown flag is already set, so the width test is what keeps them closed.
            EnableEditing(true);
            m_pSave->setEnabled(true);
        }
    }
    LINKARA_MCReleaseMsg(msg);
}

void CDlgDevChnMotionDetectConfig::OnSnapshotNotice(int code, int value) {
    if (code == CDownObject::kNotifyFailed) {
        ShowMsgTip(value == kParamResultNoFile
                       ? CLanguage::Text(kTextParamFailed) + CLanguage::Text(kTextParamServerFileMissing)
                       : CLanguage::Text(kTextSnapshotFailed),
                   MsgTipOk);
        m_bSnapshotShown = false;
        EnableEditing(false);
    } else if (code == CDownObject::kNotifyDone) {
        EnableEditing(false);
        m_pStatus->setText(CLanguage::Text(kTextLoading));
        m_pSave->setEnabled(false);
        m_bSnapshotShown = true;
        // The picture is loaded half a second after the done notice. With the dialog as the
        // timer's context, Qt drops the call if the dialog is destroyed first.
        QTimer::singleShot(kShowDelayMs, this, [this] { ShowSnapshot(); });
    }
    // The job is stopped but kept, because ShowSnapshot and the destructor still ask it for the
    // output path.
    if (m_pSnapshot) m_pSnapshot->Stop();
}

void CDlgDevChnMotionDetectConfig::ShowSnapshot() {
    if (m_pSnapshot) m_pPicture->LoadImage(m_pSnapshot->GetOutputPath());
    m_pStatus->clear();
    // The width shows whether a picture is really loaded; a file that gave none keeps editing and
    // Save closed even when the record was read.
    const bool ready = m_bLoaded && m_pPicture->GetImageWidth() > 0;
    EnableEditing(ready);
    m_pSave->setEnabled(ready);
    if (!m_bLoaded) m_pStatus->setText(CLanguage::Text(kTextNotRead));
}

// Empties the mask in the record and in the picture together, and drops the chosen range so that
// the next OnSave does not apply it again. The device keeps its old mask until that save.
void CDlgDevChnMotionDetectConfig::OnClear() {
    m_record.ClearMask();
    m_pPicture->m_bChosen = false;
    m_pPicture->m_dwArea.fill(0);
    m_pPicture->update();
}

// The same button starts and stops a save: while m_hSave is set, a press lets go of the running
// request and opens the controls again instead of sending.
void CDlgDevChnMotionDetectConfig::OnSave() {
    if (m_hSave != nullptr) {
        LINKARA_MCReleaseHandle(m_hSave);
        m_hSave = nullptr;
        EnableEditing(true);
        m_pSave->SetButtonText(CLanguage::Text(kTextSave));
        m_pStatus->setText(CLanguage::Text(kTextStopped));
        return;
    }
    m_record.enabled = m_pEnabled->currentIndex() != 0 ? 1 : 0;
    const int sensitivity = m_pSensitivity->currentIndex();
    // An empty combo has index -1, which keeps the sensitivity already in the record.
    if (sensitivity >= 0 && sensitivity <= 2) m_record.sensitivity = sensitivity;
    // A first row of 0 counts as no selection. The mask then goes out as it was read or cleared.
    if (m_pPicture->m_bChosen && m_pPicture->m_nFirstRow > 0)
        m_record.ApplySelection(m_pPicture->m_nFirstRow, m_pPicture->m_nLastRow, m_pPicture->m_nFirstCol,
                                m_pPicture->m_nLastCol);
    const std::string idno = VehicleIdno();
    if (idno.empty()) return;
    const auto bytes = m_record.Serialize();
    LINKARA_MCSetMotionParam(idno.c_str(), m_nChannel, bytes.data(), platform::ui::HwndOf(this),
                             &CDlgDevChnMotionDetectConfig::SaveCallback, &m_hSave);
    m_pStatus->setText(CLanguage::Text(kTextRead));
    m_pSave->SetButtonText(CLanguage::Text(kTextSaving));
    EnableEditing(false);
}

// Clearing m_hSave turns the button back from stop to save. After a failure the editing controls
// stay closed, but Save can still be pressed to send the record again.
void CDlgDevChnMotionDetectConfig::OnSaveResult(CmdResultMsg* msg) {
    if (msg == nullptr) return;
    LINKARA_MCReleaseHandle(m_hSave);
    m_hSave = nullptr;
    m_pSave->SetButtonText(CLanguage::Text(kTextSave));
    if (msg->nResult != 0) {
        m_pStatus->setText(CLanguage::Text(kTextParamFailed) + model::GetResultCodeText(msg->nResult));
        EnableEditing(false);
    } else {
        m_pStatus->setText(CLanguage::Text(kTextSaved));
        EnableEditing(true);
    }
    LINKARA_MCReleaseMsg(msg);
}

// Save is left out on purpose of this set: it has to stay usable during a save to stop it, so
// callers that want it closed disable it themselves.
void CDlgDevChnMotionDetectConfig::EnableEditing(bool enable) {
    for (QWidget* w : {static_cast<QWidget*>(m_pEnabled), static_cast<QWidget*>(m_pSensitivity),
                       static_cast<QWidget*>(m_pClear), static_cast<QWidget*>(m_pPicture)})
        w->setEnabled(enable);
}

bool CDlgDevChnMotionDetectConfig::EditingEnabled() const {
    return m_pEnabled->isEnabled() && m_pPicture->isEnabled();
}

QString CDlgDevChnMotionDetectConfig::StatusText() const {
    return m_pStatus->text();
}
