#pragma once

// The registry of configuration plug-ins: chooses the library for a device's plug-in key, loads each library
// once and keeps it for the rest of the run, and remembers which plug-in shows its pages, so that keyboard
// messages reach it first. Created on first use, released at the application's exit. UI thread only.

#include <QString>

#include <map>
#include <memory>
#include <string>

#include "services/PluginDeviceConfigEntity.h"

class QKeyEvent;

class CPluginDeviceConfigMgr {
public:
    static CPluginDeviceConfigMgr* Instance();
    // Unloads every plug-in and deletes the registry (application exit).
    static void Release();

    ~CPluginDeviceConfigMgr();

    // Which library a plug-in key asks for, in the Windows form the program has always used
    // ("<program folder>tunora_16.dll", loaded as the ".so" of that name), and its language key.
    struct Choice {
        QString path;
        QString langKey;
    };
    static Choice ChooseLibrary(int type);

    // The entity for a plug-in key, never null: the library is loaded, bound and given its language path on
    // the first request for its path; a library that cannot be used still yields an entity whose wrappers
    // return 0, and is not tried again during the run.
    CPluginDeviceConfigEntity* GetEntity(int type);

    void SetActiveEntity(CPluginDeviceConfigEntity* entity) { m_active = entity; }
    CPluginDeviceConfigEntity* ActiveEntity() const { return m_active; }
    // The active plug-in's answer; 0 when none shows its pages.
    int PreTranslateMessage(MSG* message);
    void UnloadAll();

    // The window message of a key event as the plug-ins expect it: WM_KEYDOWN/WM_KEYUP (WM_SYSKEYDOWN/UP with
    // Alt), wParam the virtual key, lParam repeat count 1 with the release bits on a key-up. hwnd stays null:
    // plug-ins find the focused widget themselves.
    static MSG KeyMessageOf(const QKeyEvent& event);

private:
    std::map<std::string, std::unique_ptr<CPluginDeviceConfigEntity>> m_registry;  // by 8-bit path
    CPluginDeviceConfigEntity* m_active = nullptr;
};
