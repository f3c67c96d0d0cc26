#pragma once

// The per-vehicle alarm linkage dialog (189): a fleet tree on the left, on the right the linkage of the
// chosen vehicle for one alarm type at a time (preview channel, sound and its count, map lock, recording,
// automatic close) and the armed window; saves to the vehicle, to several vehicles or as the default that
// vehicles without settings use. Run modally by the other-settings pane (1004) and the top bar (32871). The
// rules live in AlarmSetupForm; this class moves values between them and the controls. UI thread.

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "alarm/link/AlarmSetupForm.h"
#include "alarm/link/LinkageTypes.h"
#include "controls/CommCtrl.h"
#include "controls/DlgPopupBase.h"
#include "devtree/SlicedTreeFill.h"
#include "model/ArmAction.h"

class CCxTextButton;
class CImageList;
class CTreeCtrl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimeEdit;

namespace alarmlink {
// The vehicles ticked in the modal vehicle picker, in tree order; nothing when it was cancelled.
using VehiclePicker = std::function<std::optional<std::vector<int>>(QWidget* parent)>;
std::optional<std::vector<int>> PickVehiclesModal(QWidget* parent);
// The automatic-close editor (dialog 236): true and the new values on OK.
using CloseTimeEditor = std::function<bool(QWidget* parent, int& nClose, int& nSeconds)>;
// Stores the record for the vehicles (wait cursor on the window meanwhile); 10010 when the file was
// written, else 30090.
void StoreLinkage(QWidget* window, const std::vector<int>& vehicleIds, model::AlarmAction& record);
// Runs the alarm-video close setting (236) modally over the values.
bool EditCloseTime(QWidget* parent, int& nClose, int& nSeconds);
// The ".wav" names of the alarm-sound folder, in the order the folder lists them.
QStringList AlarmWavNames();
// Opens the alarm-sound folder "AlarmWav" of the program folder in the file manager, when it exists.
void BrowseAlarmWavFolder();
}  // namespace alarmlink

class CDlgAlarmSetup : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 189;
    static constexpr int kIdTree = 1004;
    static constexpr int kIdType = 1230;
    static constexpr int kIdPreview = 1197;
    static constexpr int kIdChannel = 1116;
    static constexpr int kIdStream = 1117;
    static constexpr int kIdCloseSet = 1014;
    static constexpr int kIdSound = 1198;
    static constexpr int kIdSoundFile = 1118;
    static constexpr int kIdListen = 1135;
    static constexpr int kIdBrowse = 1089;
    static constexpr int kIdPlayCount = alarmlink::kIdPlayCount;
    static constexpr int kIdMapLock = 1202;
    static constexpr int kIdRecord = 1208;
    static constexpr int kIdRecordTime = alarmlink::kIdRecordTime;
    static constexpr int kIdArmed = 1200;
    static constexpr int kIdStart = 1125;
    static constexpr int kIdEnd = alarmlink::kIdEndTime;
    static constexpr int kIdSave = 1051;
    static constexpr int kIdSaveCopy = 1194;
    static constexpr int kIdSetDefault = 1052;
    static constexpr int kIdLoadDefault = 1053;

    explicit CDlgAlarmSetup(QWidget* parent);
    ~CDlgAlarmSetup() override;

    // Tests put their own picker and close-time editor here.
    void SetVehiclePicker(alarmlink::VehiclePicker picker) { m_picker = std::move(picker); }
    void SetCloseTimeEditor(alarmlink::CloseTimeEditor editor) { m_closeEditor = std::move(editor); }

    // Selects the vehicle's tree item (as a click does); false when it has none or leaving was refused.
    bool SelectVehicle(int nVehicleId);
    // Selects the entry of an alarm type in the type list (as a choice does); false when it is not listed.
    bool SelectType(int nAlarmType);

    void OnSave();
    void OnSaveCopy();
    void OnSetDefault();
    void OnLoadDefault();
    void OnListen();
    void OnCloseSet();
    // Lists the sound folder again, keeping the remembered sound chosen (also when the window is activated).
    void ReloadSounds();

    int CurrentVehicle() const { return m_nVehicleId; }
    int CurrentType() const { return m_nType; }
    bool IsModified() const { return m_bModified; }
    // The vehicle tree's vehicles are still coming in.
    bool IsFilling() const { return m_fill.IsRunning(); }
    const model::AlarmAction& WorkingRecord() const { return m_record; }
    int FixedTypeCount() const { return m_nFixedTypes; }
    CTreeCtrl* Tree() const { return m_pTree; }
    QComboBox* TypeCombo() const { return m_pType; }
    QComboBox* ChannelCombo() const { return m_pChannel; }
    QComboBox* SoundCombo() const { return m_pSoundFile; }
    QCheckBox* PreviewCheck() const { return m_pPreview; }
    QCheckBox* SoundCheck() const { return m_pSound; }
    QCheckBox* RecordCheck() const { return m_pRecord; }
    QLineEdit* PlayCountEdit() const { return m_pPlayCount; }
    QLineEdit* RecordTimeEdit() const { return m_pRecordTime; }
    QTimeEdit* StartTime() const { return m_pStart; }
    QTimeEdit* EndTime() const { return m_pEnd; }

protected:
    bool OnInitDialog() override;
    void OnSizePopup(int width, int height) override;
    bool event(QEvent* event) override;

private:
    void FillTypes(const alarmlink::LinkageVehicleFacts& facts);
    void LoadVehicle(const CVehicleBase* vehicle);
    void ShowItem();
    // Stores the controls of the current type into the working record; false (message shown) when refused.
    bool SaveItem();
    std::optional<model::AlarmAction> CollectRecord();
    alarmlink::AlarmSetupForm ReadForm() const;
    void ShowFormError(const alarmlink::FormError& error);
    void EnableLinkage(bool enable);
    void UpdateDependents();
    void OnTreeSelChanged();
    bool CanLeaveVehicle();
    void OnTypeChanged(int index);
    void Modified();

    CTreeCtrl* m_pTree = nullptr;
    std::unique_ptr<CImageList> m_pTreeImages;
    bool m_bRegistered = false;
    CSlicedTreeFill m_fill;  // the vehicles of a large fleet come in after the window shows
    QComboBox* m_pType = nullptr;
    QCheckBox* m_pPreview = nullptr;
    QComboBox* m_pChannel = nullptr;
    QComboBox* m_pStream = nullptr;
    CCxTextButton* m_pCloseSet = nullptr;
    QCheckBox* m_pSound = nullptr;
    QComboBox* m_pSoundFile = nullptr;
    CCxTextButton* m_pListen = nullptr;
    CCxTextButton* m_pBrowse = nullptr;
    QLineEdit* m_pPlayCount = nullptr;
    QCheckBox* m_pMapLock = nullptr;
    QCheckBox* m_pRecord = nullptr;
    QLineEdit* m_pRecordTime = nullptr;
    QGroupBox* m_pArmGroup = nullptr;
    QCheckBox* m_pArmed = nullptr;
    QTimeEdit* m_pStart = nullptr;
    QTimeEdit* m_pEnd = nullptr;
    CCxTextButton* m_pSave = nullptr;
    CCxTextButton* m_pSaveCopy = nullptr;
    CCxTextButton* m_pSetDefault = nullptr;
    CCxTextButton* m_pLoadDefault = nullptr;
    std::vector<std::pair<int, QLabel*>> m_labels;  // (text id or 0, label)
    QLabel* m_pFolder = nullptr;

    model::AlarmAction m_record{};
    int m_nVehicleId = -1;
    int m_nType = 0;
    int m_nTypeIndex = -1;  // the entry of m_nType, for going back after a refused change
    bool m_bChannelChoice = true;
    bool m_bModified = false;
    bool m_bLoading = false;  // controls are being filled: their signals change nothing
    QString m_soundName;
    bool m_bSoundChanged = false;
    int m_nFixedTypes = 0;
    int m_nCloseVideo = 1;
    int m_nCloseSeconds = 30;
    alarmlink::VehiclePicker m_picker;
    alarmlink::CloseTimeEditor m_closeEditor;
};
