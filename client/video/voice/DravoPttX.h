#pragma once

// The host's wrapper of the outside push-to-talk control: loads the control library, creates the control by
// class id as child control 354 of its window and calls its dispatch ids, whose results the host ignores.
// The control's events (1-10) are bound to handlers that do nothing. UI thread only.

#include <QString>
#include <QWidget>

#include "platform/WinTypes.h"

class CDravoPttX : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 354;

    explicit CDravoPttX(QWidget* parent = nullptr);
    ~CDravoPttX() override;

    // Loads the library at path and creates the control of the class id at rect inside parent; false when the
    // library or the class is missing (the wrapper stays without a control).
    bool Create(const QString& libraryPath, const QString& classId, const QRect& rect, QWidget* parent);
    bool IsCreated() const { return m_hControl != nullptr; }

    void SetProperty11(int nValue);
    void SetLanguageFlag(int nFlag);            // 12
    void OpenSerial(int nPort, int nBaudRate);  // 13
    void Login(const QString& serverIp, int nPort, const QString& deviceId, const QString& password,
               const QString& alias, const QString& groupId);          // 14
    void Register();                                                   // 15
    void GoOnAir();                                                    // 16
    void JoinTempGroup(const QString& text, const QString& deviceId);  // 18
    void LeaveTempGroup(const QString& deviceId);                      // 19

private:
    static void OnEvent(int nEventId, const char* pszArguments, void* pUser);

    HMODULE m_hLibrary = nullptr;
    void* m_hControl = nullptr;
    void (*m_pfnDestroy)(void*) = nullptr;
    int (*m_pfn11)(void*, int) = nullptr;
    int (*m_pfn12)(void*, int) = nullptr;
    int (*m_pfn13)(void*, int, int) = nullptr;
    int (*m_pfn14)(void*, const char*, int, const char*, const char*, const char*, const char*) = nullptr;
    int (*m_pfn15)(void*) = nullptr;
    int (*m_pfn16)(void*) = nullptr;
    int (*m_pfn18)(void*, const char*, const char*) = nullptr;
    int (*m_pfn19)(void*, const char*) = nullptr;
};
