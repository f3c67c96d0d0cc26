#pragma once

// The motion-detection area of one camera channel (template 251): a fresh snapshot of the channel with the
// 11 x 9 cell grid over it, on/off and sensitivity, read from the device and saved to it. The editing controls
// open only once both the snapshot is shown and the record was read. The dialog owns the snapshot job it is
// given and deletes the snapshot's file when it closes.

#include <memory>

#include "command/parameters/MotionRecord.h"
#include "controls/DlgPopupBase.h"
#include "linkara/linkara.h"

class CCxTextButton;
class CDownObject;
class CStPictureEx;
class QComboBox;
class QLabel;

class CDlgDevChnMotionDetectConfig : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 251;
    static constexpr int kIdPicture = 1003;
    static constexpr int kIdEnabled = 1276;
    static constexpr int kIdSensitivity = 1053;
    static constexpr int kIdSave = 1;
    static constexpr int kIdClear = 3;
    static constexpr int kIdClose = 2;
    static constexpr int kIdStatus = 1277;
    static constexpr int kIdHint = 1278;

    explicit CDlgDevChnMotionDetectConfig(QWidget* parent = nullptr);
    ~CDlgDevChnMotionDetectConfig() override;

    void SetVehicleId(int vehicleId) { m_nVehicleId = vehicleId; }
    void SetChannel(int channel) { m_nChannel = channel; }
    // The snapshot job (its output path set), owned from now on.
    void SetSnapshot(std::unique_ptr<CDownObject> snapshot);

    // Buttons, for the window and for tests.
    void OnSave();
    void OnClear();

    const MotionRecord& Record() const { return m_record; }
    bool IsLoaded() const { return m_bLoaded; }
    bool IsSnapshotShown() const { return m_bSnapshotShown; }
    bool IsSaving() const { return m_hSave != nullptr; }
    bool EditingEnabled() const;
    QString StatusText() const;
    CStPictureEx* Picture() const { return m_pPicture; }
    QComboBox* EnabledCombo() const { return m_pEnabled; }
    QComboBox* SensitivityCombo() const { return m_pSensitivity; }

protected:
    bool OnInitDialog() override;

private:
    void OnReadResult(CmdResultMsg* msg);
    void OnSaveResult(CmdResultMsg* msg);
    void OnSnapshotNotice(int code, int value);
    void ShowSnapshot();
    void EnableEditing(bool enable);
    std::string VehicleIdno() const;
    static void ReadCallback(CmdResultMsg* msg, void* user);
    static void SaveCallback(CmdResultMsg* msg, void* user);

    int m_nVehicleId = -1;
    int m_nChannel = 0;
    MotionRecord m_record;
    void* m_hRead = nullptr;
    void* m_hSave = nullptr;
    std::unique_ptr<CDownObject> m_pSnapshot;
    bool m_bLoaded = false;
    bool m_bSnapshotShown = false;

    CStPictureEx* m_pPicture = nullptr;
    QComboBox* m_pEnabled = nullptr;
    QComboBox* m_pSensitivity = nullptr;
    CCxTextButton* m_pSave = nullptr;
    CCxTextButton* m_pClear = nullptr;
    CCxTextButton* m_pClose = nullptr;
    QLabel* m_pStatus = nullptr;
    QLabel* m_pHint = nullptr;
    QLabel* m_pEnabledLabel = nullptr;
    QLabel* m_pSensitivityLabel = nullptr;
};
