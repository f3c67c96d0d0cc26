#pragma once

// The record search's condition pane (dialog 339): where, what and when to search. It runs one search object
// at a time (the rules in CSearchConditions), stamps each found file with the device, the file type and the
// location, and sends it to its parent, the record search module, with the search's state (started, vehicle
// chosen, loading shown or hidden). UI thread; the search's messages arrive posted from library threads.

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/WinTypes.h"
#include "playback/logic/SearchConditions.h"

class CCxTextButton;
class CXGroupBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimeEdit;

class CDlgRecSearchCondition : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 339;
    // Controls of dialog 339.
    static constexpr int kIdLocationGroup = 1249;  // the topmost group: it holds the vehicle controls
    static constexpr int kIdVehicleEdit = 1133;
    static constexpr int kIdVehicleButton = 1015;
    static constexpr int kIdTimeGroup = 1250;
    static constexpr int kIdDateLabel = 1328;
    static constexpr int kIdDate = 1326;
    static constexpr int kIdBeginLabel = 1323;
    static constexpr int kIdBeginTime = 1325;
    static constexpr int kIdEndLabel = 1070;
    static constexpr int kIdEndTime = 1324;
    static constexpr int kIdPlaceGroup = 1247;
    static constexpr int kIdDevice = 1242;
    static constexpr int kIdLocal = 1243;
    static constexpr int kIdStorage = 1241;
    static constexpr int kIdDownload = 1244;
    static constexpr int kIdFileTypeGroup = 1240;
    static constexpr int kIdRecording = 1238;
    static constexpr int kIdPicture = 1239;
    static constexpr int kIdLog = 1251;
    static constexpr int kIdRecordTypeGroup = 1248;
    static constexpr int kIdNormal = 1245;
    static constexpr int kIdAlarm = 1246;
    static constexpr int kIdAll = 1203;
    static constexpr int kIdAlarmTypeGroup = 1252;
    static constexpr int kIdAlarmTypeList = 1545;
    static constexpr int kIdSearch = 1127;

    static constexpr int kTextStopQuestion = 27025;

    // The vehicle picker: true and the chosen vehicle and channel (-1: the whole vehicle) on OK.
    using VehiclePicker = std::function<bool(QWidget* parent, int* vehicleId, int* channel)>;

    explicit CDlgRecSearchCondition(QWidget* parent);
    ~CDlgRecSearchCondition() override;

    HWND Hwnd() const;

    // ---- the module's calls
    // The vehicle and channel (-1: all) to search; ignored while a search runs.
    void SetVehicleChannel(int nVehicleId, int nChannel);
    bool IsSearching() const { return m_conditions.IsSearching(); }
    // Hides the download-server location and the device log unless the server and the settings offer them.
    void ApplyServerOptions();
    // Moves the controls to the window-position file's rectangles (the compact layouts).
    void PlaceControls();
    // Group box 1249 (the vehicle controls) in this pane's client coordinates.
    QRect GetLocationGroupRect() const;
    // The standard layout: the groups one under the other, each as high as its shown controls.
    void LayoutControls();

    // ---- the operator's actions (tests call them as the controls do)
    void OnChooseVehicle();
    void OnSearchButton();
    void OnLocation(int location);
    void OnFileType(int fileType);
    void OnRecordType(int recordType);
    // Starts a search with the controls' values; nothing starts on a refused time span or without a device.
    void StartSearch();
    // Stops and deletes a running search and returns the controls to idle.
    void FinishSearch();
    void EnableInputs(bool enable);
    // Shows the vehicle (and channel) and tells the module; nothing without the vehicle.
    void ShowVehicle();
    // The search's messages.
    void OnSearchEnd(int code, int value);
    void OnSearchFile(const SearchFileRecord& record, LPARAM lParam);

    // Replaces the device picker (tests, the test control); an empty function returns to the picker.
    void SetVehiclePicker(VehiclePicker picker) { m_picker = std::move(picker); }

    // The files sent to the module since the last search started.
    int GetForwardedCount() const { return m_nForwarded; }
    int GetVehicleId() const { return m_nVehicleId; }
    int GetChannel() const { return m_nChannel; }
    const QString& GetDevIdno() const { return m_strDevIdno; }
    const CSearchConditions& Conditions() const { return m_conditions; }
    // The alarm type the next search would carry.
    int GetAlarmType() const;
    QDateEdit* DateEdit() const { return m_pDate; }
    QTimeEdit* BeginTimeEdit() const { return m_pBeginTime; }
    QTimeEdit* EndTimeEdit() const { return m_pEndTime; }
    QComboBox* AlarmTypeList() const { return m_pAlarmTypes; }
    QLineEdit* VehicleEdit() const { return m_pVehicleEdit; }
    CCxTextButton* SearchButton() const { return m_pSearch; }
    QRadioButton* Radio(int id) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void RegisterHandlers();
    void ApplyLanguage();
    void ApplySkinLook();
    void PaintSkin12(QPainter& painter);
    void PaintSkin18(QPainter& painter);
    // Refills the alarm-type list for the chosen vehicle (none: the rows without a vehicle), under Client bit 20
    // with the map objects of its device; keeps the selection when its index still exists.
    void FillAlarmTypes();
    void SyncRadios();
    void ShowAlarmTypeGroup();
    void SendToParent(UINT message, WPARAM wParam, LPARAM lParam);
    bool PickVehicle(int* vehicleId, int* channel);

    CSearchConditions m_conditions;
    int m_nVehicleId = 0;
    int m_nChannel = -1;
    QString m_strDevIdno;
    VehiclePicker m_picker;
    int m_nForwarded = 0;

    CXGroupBox* m_pVehicleGroup = nullptr;
    QLineEdit* m_pVehicleEdit = nullptr;
    CCxTextButton* m_pChooseVehicle = nullptr;
    CXGroupBox* m_pTimeGroup = nullptr;
    QLabel* m_pDateLabel = nullptr;
    QDateEdit* m_pDate = nullptr;
    QLabel* m_pBeginLabel = nullptr;
    QTimeEdit* m_pBeginTime = nullptr;
    QLabel* m_pEndLabel = nullptr;
    QTimeEdit* m_pEndTime = nullptr;
    CXGroupBox* m_pPlaceGroup = nullptr;
    CXGroupBox* m_pFileTypeGroup = nullptr;
    CXGroupBox* m_pRecordTypeGroup = nullptr;
    CXGroupBox* m_pAlarmTypeGroup = nullptr;
    QComboBox* m_pAlarmTypes = nullptr;
    CCxTextButton* m_pSearch = nullptr;
    // Radios by control id, in the order they are laid out.
    std::vector<std::pair<int, QRadioButton*>> m_radios;
    QImage m_titleCorner;  // Client bit 12
    QImage m_groupIcon;
};
