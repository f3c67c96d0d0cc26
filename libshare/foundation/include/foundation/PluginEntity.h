#pragma once

#include <QString>

#include "platform/WinTypes.h"

// Holder of one library loaded at run time and bound by exported names. Load unloads first, loads the file
// and lets the subclass bind its names; Unload frees the library and clears every bound name, so a wrapper
// of an unloaded holder answers as for an unbound entry point.
//
// Only files inside the program's folder (GetAppDir) are loaded, by paths of at most 259 characters: any
// other path is refused like a missing file. Callers that take a name from an INI file pass it through
// SafeNameComponent first.
// No lock: loading happens on the UI thread before the wrappers are used elsewhere.
class CPluginEntity {
public:
    CPluginEntity() = default;
    virtual ~CPluginEntity();

    CPluginEntity(const CPluginEntity&) = delete;
    CPluginEntity& operator=(const CPluginEntity&) = delete;

    // Loads the library (a ".dll" name loads the ".so" of the same name) and binds it. Returns 0 when the
    // library could not be loaded or was loaded and bound, 1 when a required name was missing (the library
    // is unloaded again; the missing name is logged).
    virtual int Load(const QString& path);
    virtual void Unload();

    bool IsLoaded() const { return m_hModule != nullptr; }
    QString GetPath() const { return m_path; }

protected:
    // Binds the subclass's names; 1 when a required one is missing (the subclass then unloads).
    virtual int Bind();
    // Clears every bound name; called by Unload.
    virtual int Unbind();

    // Address of an exported name of the loaded library, null when missing.
    FARPROC Lookup(const char* name) const;
    // Sets *slot to the exported name's address, null when missing.
    template <typename Function>
    void BindName(const char* name, Function* slot) const {
        *slot = reinterpret_cast<Function>(Lookup(name));
    }
    // Logs that a required name is missing from the library at m_path.
    void LogMissing(const char* name) const;

    HMODULE m_hModule = nullptr;
    QString m_path;  // at most 259 characters; empty after a refused path
};
