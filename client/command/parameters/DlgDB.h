#pragma once

// The JT/T 808 set-up host (template 412): a modal popup that holds one window of the set-up library
// rigmora_808, chosen by its kind. The host hands the library what the kind needs (the fleet, map-object and
// device-tree-image registries and the vehicle id; the alarm key and the login user for kind 11; the page
// record for kind 32), keeps the library's preferred size (a resize snaps back to it, in place), forwards the
// library's alarm-handled notice (0x3406) to the event pane and hands a deletion its window reports (0x3409)
// back to the library with the vehicle id, for the vehicle's terminal.

#include <array>
#include <cstdint>

#include <QString>

#include "controls/DlgPopupBase.h"

class CDlgDB : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 412;
    static constexpr int kAlarmKind = 11;
    static constexpr int kPageKind = 32;
    static constexpr size_t kPageBytes = 556;
    static constexpr UINT WM_808_ALARM_HANDLED = 0x3406;
    static constexpr UINT WM_808_DELETED = 0x3409;

    CDlgDB(int kind, QWidget* parent = nullptr);
    ~CDlgDB() override;

    void SetVehicleId(int vehicleId) { m_nVehicleId = vehicleId; }
    // The key text of the alarm to handle (kind 11).
    void SetAlarmKey(const QString& key) { m_strAlarmKey = key; }
    // The alarm-record page (kind 32): device id text (40 bytes), int32, text (512 bytes), NUL-terminated. A
    // host whose library window is up already makes it again with the new page.
    void SetPageRecord(const std::array<uint8_t, kPageBytes>& record);

    int Kind() const { return m_nKind; }
    int PreferredWidth() const { return m_nWidth; }
    int PreferredHeight() const { return m_nHeight; }
    void* LibraryWindow() const { return m_hLibraryWindow; }
    // The title's language text of a kind; 0 for kind 11 and kinds without one.
    static int TitleTextId(int kind);

protected:
    bool OnInitDialog() override;
    void OnSizePopup(int width, int height) override;

private:
    // The library's notice: forwarded to the event pane with the alarm key.
    LRESULT OnAlarmHandled(LPARAM value);
    // An area or route deleted in the library's window: handed to the library for the vehicle's terminal.
    LRESULT OnDeleted(WPARAM kind, LPARAM id);
    void CreateLibraryWindow();
    void DestroyLibraryWindow();

    int m_nHeight = 0;
    int m_nWidth = 0;
    void* m_hLibraryWindow = nullptr;
    int m_nKind;
    int m_nVehicleId = 0;
    QString m_strAlarmKey;
    std::array<uint8_t, kPageBytes> m_page{};
};
