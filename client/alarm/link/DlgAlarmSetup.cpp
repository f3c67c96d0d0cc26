/*
 * Edits the alarm linkage of one vehicle at a time. Selecting a vehicle in the tree reads its
 * record into m_record, and the controls show the item of the chosen alarm type. A change of type
 * writes the controls back into m_record through SaveItem; the save buttons do so through
 * CollectRecord, which also adds the armed window, before the record goes to g_ArmAction.
 * m_bModified tells whether leaving the vehicle must ask first, and m_bLoading keeps changes made
 * by the code from counting as edits.
 */
#include "alarm/link/DlgAlarmSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

#include "alarm/dialogs/DlgVideoCloseSet.h"
#include "alarm/dispatch/AlarmSlots.h"
#include "common/External.h"
#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/ImageList.h"
#include "controls/TreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevTreeImageList.h"
#include "devtree/pickers/DlgDevList.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "model/MgrConfig.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/ShellFrame.h"

namespace alarmlink {

std::optional<std::vector<int>> PickVehiclesModal(QWidget* parent) {
    CDlgDevList picker(parent);
    picker.m_nCheckMode = 1;
    picker.m_nShowChannels = 0;
    // A cancelled picker gives no value, which differs from a confirmed but empty list; OnSaveCopy
    // stops on both.
    if (picker.DoModal() != IDOK) return std::nullopt;
    return picker.m_checkedVehicles;
}

QStringList AlarmWavNames() {
    const QString folder = g_MgrConfig.GetAlarmWavDir();
    // QDir takes an empty path as the current directory, so without this check the wav files of
    // the working directory would be listed.
    if (folder.isEmpty()) return {};
    return QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
}

void StoreLinkage(QWidget* window, const std::vector<int>& vehicleIds, model::AlarmAction& record) {
    window->setCursor(Qt::WaitCursor);
    const std::vector<int32_t> ids(vehicleIds.begin(), vehicleIds.end());
    const bool saved = g_ArmAction.SetMany(ids.data(), static_cast<int>(ids.size()), record);
    // Given back before the message box opens, so the user does not face a wait cursor while the
    // box waits for an answer.
    window->unsetCursor();
    ShowMsgTipById(saved ? 10010 : 30090, MsgTipOk);
}

bool EditCloseTime(QWidget* parent, int& nClose, int& nSeconds) {
    CDlgVideoCloseSet dialog(parent);
    dialog.m_bAutoClose = nClose;
    dialog.m_nCloseSeconds = nSeconds;
    // On cancel the caller's two values stay as they were.
    if (dialog.DoModal() != IDOK) return false;
    nClose = dialog.m_bAutoClose;
    nSeconds = dialog.m_nCloseSeconds;
    return true;
}

void BrowseAlarmWavFolder() {
    const QString folder = QDir(g_MgrConfig.GetAppDir()).filePath(QStringLiteral("AlarmWav"));
    // A folder that does not exist is not opened and the click has no effect.
    if (QFileInfo(folder).isDir()) shell::OpenFolder(folder);
}

}  // namespace alarmlink

using namespace alarmlink;

namespace {

constexpr int kWidth = 830;
constexpr int kHeight = 540;
constexpr int kTreeWidth = 230;

}  // namespace

// Creates the controls and connects them. Texts come later, in OnInitDialog, and positions in
// OnSizePopup, which finds the labels by control id. The connections come last because their
// handlers use several controls at once.
CDlgAlarmSetup::CDlgAlarmSetup(QWidget* parent) : CDlgPopupBase(kDialogId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_ALARM_SETUP"));
    resize(kWidth, kHeight);
    const auto make = [this](auto* widget, int id) {
        platform::ui::SetDlgCtrlID(widget, id);
        return widget;
    };
    const auto label = [this](int id, int textId) {
        auto* l = new QLabel(this);
        platform::ui::SetDlgCtrlID(l, id);
        // Remembered with its text id, so OnInitDialog can set all label texts in one loop. Id 0
        // marks a label whose text is set elsewhere.
        m_labels.emplace_back(textId, l);
        return l;
    };
    const auto button = [this](int id) {
        auto* b = new CCxTextButton(this);
        platform::ui::SetDlgCtrlID(b, id);
        return b;
    };
    m_pTree = make(new CTreeCtrl(this), kIdTree);
    label(1033, 30002);
    m_pType = make(new QComboBox(this), kIdType);
    label(1203, 30003);
    m_pPreview = make(new QCheckBox(this), kIdPreview);
    label(1207, 30011);
    m_pChannel = make(new QComboBox(this), kIdChannel);
    label(1213, 30027)->hide();
    m_pStream = make(new QComboBox(this), kIdStream);
    // The stream choice is not offered: ReadForm does not read this box, and StoreForm writes
    // stream 0.
    m_pStream->hide();
    m_pStream->setEnabled(false);
    m_pCloseSet = button(kIdCloseSet);
    m_pSound = make(new QCheckBox(this), kIdSound);
    label(1206, 30010);
    m_pSoundFile = make(new QComboBox(this), kIdSoundFile);
    m_pListen = button(kIdListen);
    m_pBrowse = button(kIdBrowse);
    label(1272, 30034)->setWordWrap(true);
    m_pFolder = label(1273, 0);
    m_pFolder->setWordWrap(true);
    label(1205, 30009);
    m_pPlayCount = make(new QLineEdit(this), kIdPlayCount);
    label(1212, 30025);
    m_pRecord = make(new QCheckBox(this), kIdRecord);
    label(1045, 30032);
    m_pRecordTime = make(new QLineEdit(this), kIdRecordTime);
    label(1214, 0)->setText(QStringLiteral("(30-1800s)"));
    // The validator only limits typing and lets an empty field stand; the real ranges, 1-10 and
    // 30-1800, are checked in StoreForm.
    for (QLineEdit* edit : {m_pPlayCount, m_pRecordTime}) edit->setValidator(new QIntValidator(0, 99999, edit));
    m_pMapLock = make(new QCheckBox(this), kIdMapLock);
    m_pArmGroup = make(new QGroupBox(this), 1030);
    m_pArmed = make(new QCheckBox(this), kIdArmed);
    // The armed state has no visible control; CollectRecord ticks this box before each save.
    m_pArmed->hide();
    m_pStart = make(new QTimeEdit(this), kIdStart);
    label(1204, 30006);
    m_pEnd = make(new QTimeEdit(this), kIdEnd);
    m_pSave = button(kIdSave);
    m_pSaveCopy = button(kIdSaveCopy);
    m_pSetDefault = button(kIdSetDefault);
    m_pLoadDefault = button(kIdLoadDefault);
    label(1085, 30030)->setWordWrap(true);

    connect(m_pSave, &QAbstractButton::clicked, this, [this] { OnSave(); });
    connect(m_pSaveCopy, &QAbstractButton::clicked, this, [this] { OnSaveCopy(); });
    connect(m_pSetDefault, &QAbstractButton::clicked, this, [this] { OnSetDefault(); });
    connect(m_pLoadDefault, &QAbstractButton::clicked, this, [this] { OnLoadDefault(); });
    connect(m_pListen, &QAbstractButton::clicked, this, [this] { OnListen(); });
    connect(m_pBrowse, &QAbstractButton::clicked, this, [] { BrowseAlarmWavFolder(); });
    connect(m_pCloseSet, &QAbstractButton::clicked, this, [this] { OnCloseSet(); });
    connect(m_pType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { OnTypeChanged(index); });
    // toggled also fires when the code sets a box, so ShowItem and LoadVehicle raise m_bLoading to
    // keep Modified quiet.
    for (QCheckBox* check : {m_pPreview, m_pSound, m_pArmed, m_pMapLock, m_pRecord})
        connect(check, &QCheckBox::toggled, this, [this] {
            UpdateDependents();
            Modified();
        });
    // textEdited and activated report only what the user does, unlike toggled and timeChanged.
    for (QLineEdit* edit : {m_pPlayCount, m_pRecordTime})
        connect(edit, &QLineEdit::textEdited, this, [this] { Modified(); });
    connect(m_pChannel, qOverload<int>(&QComboBox::activated), this, [this] { Modified(); });
    connect(m_pSoundFile, qOverload<int>(&QComboBox::activated), this, [this] {
        m_bSoundChanged = true;
        Modified();
    });
    for (QTimeEdit* time : {m_pStart, m_pEnd}) connect(time, &QTimeEdit::timeChanged, this, [this] { Modified(); });

    platform::ui::MessageTargetOf(this)->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr == nullptr || wParam != static_cast<WPARAM>(kIdTree)) return 0;
        // Asked while the old vehicle is still selected, so its controls and m_record are intact
        // and can still be saved.
        if (hdr->code == TVN_SELCHANGING) return CanLeaveVehicle() ? 0 : 1;  // non-zero refuses the change
        if (hdr->code == TVN_SELCHANGED) OnTreeSelChanged();
        return 0;
    });
}

CDlgAlarmSetup::~CDlgAlarmSetup() {
    // The tree is still alive here and is destroyed later with the base class, so the manager lets
    // go of it in time. Without OnInitDialog there is nothing to unregister.
    if (m_bRegistered) g_DevCtrlMgr.UnregisterCtrl(m_pTree);
}

bool CDlgAlarmSetup::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(30001));
    for (const auto& [textId, l] : m_labels)
        if (textId != 0) l->setText(CLanguage::Text(static_cast<uint32_t>(textId)));
    m_pFolder->setText(QDir::toNativeSeparators(QDir(g_MgrConfig.GetAppDir()).filePath(QStringLiteral("AlarmWav"))));
    m_pPreview->setText(CLanguage::Text(30012));
    m_pSound->setText(CLanguage::Text(30013));
    m_pRecord->setText(CLanguage::Text(30031));
    m_pMapLock->setText(CLanguage::Text(30007));
    m_pArmed->setText(CLanguage::Text(30005));
    m_pArmGroup->setTitle(CLanguage::Text(30004));
    const std::pair<CCxTextButton*, int> buttons[] = {
        {m_pCloseSet, 39041}, {m_pListen, 30024},     {m_pBrowse, 39764},     {m_pSave, 30022},
        {m_pSaveCopy, 30023}, {m_pSetDefault, 30028}, {m_pLoadDefault, 30029}};
    for (const auto& [b, textId] : buttons) {
        b->SetImages();
        b->SetButtonText(CLanguage::Text(static_cast<uint32_t>(textId)));
    }
    // Filling the controls must not count as an edit, nor may it reach OnTypeChanged.
    m_bLoading = true;
    ReloadSounds();
    m_pArmed->setChecked(true);
    m_pStream->addItem(CLanguage::Text(16055));
    m_pStream->setCurrentIndex(0);
    // Only hidden: the box still takes part in ReadForm, so the item's map lock value survives a
    // save.
    if (!g_LayoutMgr.IsMapEnabled()) m_pMapLock->hide();
    for (QTimeEdit* time : {m_pStart, m_pEnd}) time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_bLoading = false;

    m_pTreeImages = devtree::CreateTreeImages();
    m_pTree->SetImageList(m_pTreeImages.get(), TVSIL_NORMAL);
    m_fill.Start(m_pTree, CLanguage::Text(11003), 0, 1);
    g_DevCtrlMgr.RegisterTreeCtrl(m_pTree, CLanguage::Text(11003), 0, 0, this, 0);
    m_bRegistered = true;
    if (const HTREEITEM root = m_pTree->GetRootItem()) m_pTree->SelectItem(root);
    // Nothing can be edited until a vehicle is selected. Called explicitly, so it also holds when
    // the tree has no root item to select.
    EnableLinkage(false);
    OnSizePopup(width(), height());
    return true;
}

void CDlgAlarmSetup::OnSizePopup(int width, int height) {
    const int top = 40;
    m_pTree->setGeometry(10, top, kTreeWidth, height - top - 20);
    // The right-hand side starts at x = 230 + 25 = 255 and its fields at 255 + 120 + 5 = 380; y
    // then moves down row by row.
    const int x = kTreeWidth + 25;
    const int labelW = 120;
    const int fieldX = x + labelW + 5;
    const int fieldW = 190;
    const int row = 30;
    const auto place = [](QWidget* w, int px, int py, int pw, int ph = 24) { w->setGeometry(px, py, pw, ph); };
    // Labels are found by control id, so their order of creation does not matter. Entries 0 to 11
    // are placed below without a null check, so each of these ids must have been created in the
    // constructor. The hidden label 1213 gets no place.
    QWidget* labels[16] = {};
    for (const auto& [textId, l] : m_labels) {
        const int id = platform::ui::GetDlgCtrlID(l);
        switch (id) {
            case 1033:
                labels[0] = l;
                break;
            case 1203:
                labels[1] = l;
                break;
            case 1207:
                labels[2] = l;
                break;
            case 1206:
                labels[3] = l;
                break;
            case 1272:
                labels[4] = l;
                break;
            case 1273:
                labels[5] = l;
                break;
            case 1205:
                labels[6] = l;
                break;
            case 1212:
                labels[7] = l;
                break;
            case 1045:
                labels[8] = l;
                break;
            case 1214:
                labels[9] = l;
                break;
            case 1204:
                labels[10] = l;
                break;
            case 1085:
                labels[11] = l;
                break;
            default:
                break;
        }
    }
    int y = top;
    place(labels[0], x, y, labelW);
    place(m_pType, fieldX, y, fieldW + 120);
    y += row + 4;
    place(labels[1], x, y, labelW);
    y += row;
    place(m_pPreview, x, y, labelW + 40);
    place(labels[2], fieldX + 40, y, 80);
    place(m_pChannel, fieldX + 120, y, 110);
    place(m_pCloseSet, fieldX + 240, y, 110);
    y += row;
    place(m_pSound, x, y, labelW + 40);
    place(labels[3], fieldX + 40, y, 80);
    place(m_pSoundFile, fieldX + 120, y, 110);
    place(m_pListen, fieldX + 240, y, 52);
    place(m_pBrowse, fieldX + 298, y, 52);
    y += row;
    place(labels[6], fieldX + 40, y, 80);
    place(m_pPlayCount, fieldX + 120, y, 60);
    place(labels[7], fieldX + 185, y, 170);
    y += row;
    place(labels[4], x, y, width - x - 15, 34);
    y += 34;
    place(labels[5], x, y, width - x - 15, 20);
    y += row;
    place(m_pRecord, x, y, labelW + 40);
    place(labels[8], fieldX + 40, y, 80);
    place(m_pRecordTime, fieldX + 120, y, 60);
    place(labels[9], fieldX + 185, y, 120);
    y += row;
    place(m_pMapLock, x, y, labelW + 40);
    y += row + 4;
    place(m_pArmGroup, x, y, width - x - 15, 56);
    place(m_pStart, x + 15, y + 22, 100);
    place(labels[10], x + 122, y + 22, 40);
    place(m_pEnd, x + 165, y + 22, 100);
    y += 64;
    place(labels[11], x, y, width - x - 15, 36);
    const int buttonY = height - 20 - 30;
    const bool bottomRow = g_VersionsMgr.IsClientBit12() != 0;
    // Each button takes 130 pixels plus a gap of 6. At a width of 830 the right-aligned row starts
    // at 830 - 15 - 544 = 271, otherwise at x = 255.
    int bx = bottomRow ? width - 15 - 4 * 136 : x;
    for (CCxTextButton* b : {m_pSave, m_pSaveCopy, m_pSetDefault, m_pLoadDefault}) {
        place(b, bx, buttonY, 130, 28);
        bx += 136;
    }
}

bool CDlgAlarmSetup::event(QEvent* e) {
    // The user may have added or removed wav files in the folder window that the browse button
    // opens, so the list is read again whenever this window becomes active.
    if (e->type() == QEvent::WindowActivate && m_pSoundFile != nullptr) ReloadSounds();
    return CDlgPopupBase::event(e);
}

void CDlgAlarmSetup::ReloadSounds() {
    // Saved and restored rather than cleared, because OnInitDialog calls this while it is itself
    // loading.
    const bool loading = m_bLoading;
    m_bLoading = true;
    m_pSoundFile->clear();
    m_pSoundFile->addItem(QString());
    m_pSoundFile->addItems(AlarmWavNames());
    // An empty name would match the blank entry added above, so it is turned into no selection
    // instead.
    const int found =
        m_soundName.isEmpty() ? -1 : m_pSoundFile->findText(m_soundName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_pSoundFile->setCurrentIndex(found);
    if (found >= 0) m_bSoundChanged = false;
    m_bLoading = loading;
}

bool CDlgAlarmSetup::SelectVehicle(int nVehicleId) {
    const HTREEITEM item = g_DevCtrlMgr.FindVehicleItem(m_pTree, nVehicleId);
    if (item == nullptr) return false;
    m_pTree->SelectItem(item);
    // CanLeaveVehicle can refuse the change, so the selection is read back instead of taken for
    // granted.
    return m_pTree->GetSelectedItem() == item;
}

bool CDlgAlarmSetup::SelectType(int nAlarmType) {
    const int index = m_pType->findData(nAlarmType);
    if (index < 0) return false;
    m_pType->setCurrentIndex(index);
    // OnTypeChanged puts the old entry back when the current item cannot be saved; the comparison
    // detects that.
    return m_pType->currentIndex() == index;
}

bool CDlgAlarmSetup::CanLeaveVehicle() {
    if (m_nVehicleId == -1 || !m_bModified) return true;
    // Any answer but OK drops the edits and lets the user go. After OK only an entry that
    // CollectRecord refuses holds the user on this vehicle.
    if (ShowMsgTipById(30020, MsgTipOkCancel) != IDOK) return true;
    if (const auto record = CollectRecord()) {
        m_record = *record;
        StoreLinkage(this, {m_nVehicleId}, m_record);
        m_bModified = false;
        return true;
    }
    return false;
}

void CDlgAlarmSetup::OnTreeSelChanged() {
    const HTREEITEM item = m_pTree->GetSelectedItem();
    const auto vehicle =
        CDevCtrlMgr::IsVehicleItem(m_pTree, item) ? CDevCtrlMgr::VehicleOfItem(m_pTree, item) : nullptr;
    if (!vehicle) {
        EnableLinkage(false);
        // With -1, saving, setting the default and the question in CanLeaveVehicle all do nothing
        // while a group is selected.
        m_nVehicleId = -1;
        return;
    }
    // Has to come before LoadVehicle: UpdateDependents, which then disables what does not apply,
    // returns early while the type box is disabled. FillTypes also goes first, as LoadVehicle
    // takes the current type from the box.
    EnableLinkage(true);
    FillTypes(FactsOf(*vehicle));
    m_nVehicleId = vehicle->GetId();
    g_ArmAction.Get(m_nVehicleId, m_record);
    LoadVehicle(vehicle.get());
    m_bModified = false;
}

void CDlgAlarmSetup::FillTypes(const LinkageVehicleFacts& facts) {
    // Clearing and filling the box changes its index; without the flag OnTypeChanged would save
    // the controls of the previous vehicle along the way. The flag ends up false whatever it was
    // before, so this must not be called from within another loading section.
    m_bLoading = true;
    m_pType->clear();
    for (const LinkageType& type : DialogLinkageTypes(facts, &m_nFixedTypes)) m_pType->addItem(type.name, type.nType);
    m_pType->setCurrentIndex(0);
    m_bLoading = false;
}

// Shows m_record, which the caller has already filled from the vehicle's record or from the
// default. It does not touch m_bModified: the two callers set it afterwards, to false and to true.
void CDlgAlarmSetup::LoadVehicle(const CVehicleBase* vehicle) {
    const bool loading = m_bLoading;
    m_bLoading = true;
    m_pChannel->clear();
    if (vehicle != nullptr)
        for (int i = 0; i < vehicle->GetChannelCount(); ++i) m_pChannel->addItem(vehicle->GetChannelName(i));
    m_pChannel->setCurrentIndex(m_pChannel->count() > 0 ? 0 : -1);
    const model::AlarmActionHead head = model::ReadAlarmActionHead(m_record);
    m_pArmed->setChecked(head.nArmed != 0);
    m_pStart->setTime(TimeOfDay(head.nStartSecond));
    m_pEnd->setTime(TimeOfDay(head.nEndSecond));
    // Set by hand, because OnTypeChanged ignores index changes while loading. ShowItem needs
    // m_nType, and the next change of type needs m_nTypeIndex to find its way back.
    m_nTypeIndex = m_pType->currentIndex();
    m_nType = m_pType->currentData().toInt();
    ShowItem();
    m_bLoading = loading;
}

void CDlgAlarmSetup::ShowItem() {
    const bool loading = m_bLoading;
    m_bLoading = true;
    // For type 4 the channel box stays disabled even with the preview ticked; UpdateDependents
    // applies this.
    m_bChannelChoice = m_nType != 4;
    // Type 4 has slot 17, and type 20, the second of 19..26, has slot 1. A type without a slot
    // shows the values of an empty item.
    const int slot = LinkageItemSlot(m_nType);
    const model::AlarmActionItem item =
        slot >= 0 ? model::ReadAlarmActionItem(m_record, static_cast<size_t>(slot)) : model::AlarmActionItem{};
    const AlarmSetupForm form = FormFromItem(item);
    m_pPreview->setChecked(form.bPreview);
    m_pSound->setChecked(form.bSound);
    // Cleared first, so a sound file missing from the folder shows as no selection and not as the
    // file of the previous type.
    m_pSoundFile->setCurrentIndex(-1);
    const int sound = m_pSoundFile->findText(form.soundName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (sound >= 0) {
        m_pSoundFile->setCurrentIndex(sound);
        m_soundName = form.soundName;
    }
    m_pPlayCount->setText(form.playCountText);
    // The stored channel may lie beyond those of this vehicle: channel 5 on a vehicle with 4
    // channels leaves the box without a selection.
    m_pChannel->setCurrentIndex(form.nChannel < m_pChannel->count() ? form.nChannel : -1);
    m_pStream->setCurrentIndex(item.nStream != 0 ? 0 : 1);
    m_pMapLock->setChecked(form.bMapLock);
    m_pRecord->setChecked(form.bRecord);
    m_pRecordTime->setText(form.recordTimeText);
    // These two have no control in this window; the members hold them until ReadForm collects
    // them.
    m_nCloseVideo = form.nCloseVideo;
    m_nCloseSeconds = form.nCloseSeconds;
    // Needed even though the boxes report their changes: toggled does not fire when a box keeps
    // its state, and the channel choice may have changed with the type.
    UpdateDependents();
    m_bLoading = loading;
}

AlarmSetupForm CDlgAlarmSetup::ReadForm() const {
    AlarmSetupForm form;
    form.bPreview = m_pPreview->isChecked();
    form.nChannel = m_pChannel->currentIndex();
    form.bSound = m_pSound->isChecked();
    // No selection and the blank entry both give an empty name.
    form.soundName = m_pSoundFile->currentIndex() >= 0 ? m_pSoundFile->currentText() : QString();
    form.playCountText = m_pPlayCount->text();
    form.bMapLock = m_pMapLock->isChecked();
    form.bRecord = m_pRecord->isChecked();
    form.recordTimeText = m_pRecordTime->text();
    form.nCloseVideo = m_nCloseVideo;
    form.nCloseSeconds = m_nCloseSeconds;
    return form;
}

void CDlgAlarmSetup::ShowFormError(const FormError& error) {
    // This text has places for the two limits, so it is filled first; the others are shown as they
    // are.
    if (error.nTextId == 30033)
        ShowMsgTip(RecordTimeErrorText(), MsgTipOk);
    else
        ShowMsgTipById(static_cast<UINT>(error.nTextId), MsgTipOk);
    // Set after the message has been closed, so the user lands in the field to correct.
    if (QWidget* focus = platform::ui::GetDlgItem(this, error.nFocusId)) focus->setFocus();
}

bool CDlgAlarmSetup::SaveItem() {
    if (m_pSoundFile->currentIndex() >= 0) m_soundName = m_pSoundFile->currentText();
    const int slot = LinkageItemSlot(m_nType);
    // Starting from the stored item keeps whatever the form does not cover. For a type without a
    // slot the entries are still checked, but nothing is written.
    model::AlarmActionItem item =
        slot >= 0 ? model::ReadAlarmActionItem(m_record, static_cast<size_t>(slot)) : model::AlarmActionItem{};
    const FormError error = StoreForm(ReadForm(), item);
    // A refused record time keeps the fields stored before it, as the form wrote them.
    if (slot >= 0 && error.nTextId != 30021) model::WriteAlarmActionItem(m_record, static_cast<size_t>(slot), item);
    if (error.Failed()) {
        ShowFormError(error);
        return false;
    }
    return true;
}

std::optional<model::AlarmAction> CDlgAlarmSetup::CollectRecord() {
    // Each save is made armed, so the times are always checked by CheckArmedWindow and written
    // with the armed flag set.
    m_pArmed->setChecked(true);
    if (m_pPlayCount->text().isEmpty()) {
        ShowFormError({30021, kIdPlayCount});
        return std::nullopt;
    }
    // Writes into m_record itself, so the shown item stays there even when the time window is
    // refused below.
    if (!SaveItem()) return std::nullopt;
    const model::AlarmActionHead head{m_pArmed->isChecked() ? 1 : 0, SecondsOfDay(m_pStart->time()),
                                      SecondsOfDay(m_pEnd->time())};
    if (const FormError error = CheckArmedWindow(head); error.Failed()) {
        ShowFormError(error);
        return std::nullopt;
    }
    // The head goes into a copy; m_record gets it only when the caller assigns the result.
    model::AlarmAction record = m_record;
    model::WriteAlarmActionHead(record, head);
    return record;
}

void CDlgAlarmSetup::OnSave() {
    if (m_nVehicleId == -1) return;
    const auto record = CollectRecord();
    if (!record) return;
    m_record = *record;
    StoreLinkage(this, {m_nVehicleId}, m_record);
    m_bModified = false;
}

void CDlgAlarmSetup::OnSaveCopy() {
    const auto record = CollectRecord();
    if (!record) return;
    // The record is collected before the picker opens, so a wrong entry is reported before the
    // user chooses vehicles. Only the picked vehicles receive it; the shown one is not added. An
    // installed m_picker takes the place of the dialog.
    const auto ids = m_picker ? m_picker(this) : PickVehiclesModal(this);
    if (!ids || ids->empty()) return;
    m_bModified = false;
    m_record = *record;
    StoreLinkage(this, *ids, m_record);
}

void CDlgAlarmSetup::OnSetDefault() {
    if (m_nVehicleId == -1) return;
    // m_bModified is left alone here: storing a default does not store the vehicle's own record.
    const auto record = CollectRecord();
    if (!record) return;
    // Only a failure is told: a stored default says nothing, as before.
    if (!g_ArmAction.SetDefault(*record)) ShowMsgTipById(30090, MsgTipOk);
}

void CDlgAlarmSetup::OnLoadDefault() {
    const HTREEITEM item = m_pTree->GetSelectedItem();
    const auto vehicle =
        CDevCtrlMgr::IsVehicleItem(m_pTree, item) ? CDevCtrlMgr::VehicleOfItem(m_pTree, item) : nullptr;
    if (!vehicle) return;
    EnableLinkage(true);
    m_nVehicleId = vehicle->GetId();
    // Replaces only the record in memory. The type list stays, since the vehicle is the same, and
    // the modified mark set below makes leaving ask whether to store it.
    g_ArmAction.GetDefault(m_record);
    LoadVehicle(vehicle.get());
    m_bModified = true;
}

void CDlgAlarmSetup::OnListen() {
    if (m_pSoundFile->currentIndex() < 0 || m_pSoundFile->currentText().isEmpty()) return;
    // The name is appended as it is, so the folder has to end with a separator.
    shell::FramePlaySound(g_MgrConfig.GetAlarmWavDir() + m_pSoundFile->currentText(), 1);
}

void CDlgAlarmSetup::OnCloseSet() {
    // Edited as copies, so a cancelled dialog changes nothing. Accepted values reach m_record with
    // the next SaveItem.
    int close = m_nCloseVideo;
    int seconds = m_nCloseSeconds;
    const bool accepted = m_closeEditor ? m_closeEditor(this, close, seconds) : EditCloseTime(this, close, seconds);
    if (accepted) {
        m_nCloseVideo = close;
        m_nCloseSeconds = seconds;
    }
}

void CDlgAlarmSetup::OnTypeChanged(int index) {
    if (m_bLoading || index < 0) return;
    // The controls still show the old type and m_nType still names it, so SaveItem writes to the
    // right slot. If it refuses, the box returns to the old entry, with the flag set so that this
    // does not run the handler again.
    if (m_nTypeIndex >= 0 && index != m_nTypeIndex && !SaveItem()) {
        m_bLoading = true;
        m_pType->setCurrentIndex(m_nTypeIndex);
        m_bLoading = false;
        return;
    }
    // Showing another type is not an edit, so the mark is carried over unchanged.
    const bool modified = m_bModified;
    m_nTypeIndex = index;
    m_nType = m_pType->itemData(index).toInt();
    ShowItem();
    m_bModified = modified;
}

void CDlgAlarmSetup::EnableLinkage(bool enable) {
    // The enabled state of m_pType also serves as the sign that a vehicle is loaded, which
    // UpdateDependents reads. The tree stays usable, so the user can always select another
    // vehicle.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_pType, m_pPreview, m_pChannel, m_pStream, m_pSound, m_pSoundFile,
                                         m_pPlayCount, m_pMapLock, m_pArmed, m_pStart, m_pEnd, m_pSave, m_pSaveCopy,
                                         m_pSetDefault, m_pLoadDefault, m_pListen, m_pRecord, m_pRecordTime})
        w->setEnabled(enable);
}

void CDlgAlarmSetup::UpdateDependents() {
    // Without a vehicle all these controls stay disabled, whatever the boxes say.
    if (!m_pType->isEnabled()) return;
    const bool sound = m_pSound->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_pSoundFile, m_pPlayCount, m_pListen}) w->setEnabled(sound);
    // Needs both the preview ticked and a type that allows a channel choice.
    m_pChannel->setEnabled(m_pPreview->isChecked() && m_bChannelChoice);
    m_pStream->setEnabled(m_pPreview->isChecked());
    m_pStart->setEnabled(m_pArmed->isChecked());
    m_pEnd->setEnabled(m_pArmed->isChecked());
    m_pRecordTime->setEnabled(m_pRecord->isChecked());
}

void CDlgAlarmSetup::Modified() {
    // Changes made while the code fills the controls are not the user's, so they do not count.
    if (!m_bLoading) m_bModified = true;
}
