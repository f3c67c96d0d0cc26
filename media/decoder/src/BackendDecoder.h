#pragma once

#include <string>
#include <vector>

#include "DecoderBase.h"

namespace framix {

// The decoder over the loaded back-end: every forwarded operation calls the bound entry and returns its
// result, or 1 when the entry is missing (never a call through a null pointer).
class CBackendDecoder : public CDecoderBase {
public:
    CBackendDecoder() = default;
    // Uninitialises the back-end once more and unloads it.
    ~CBackendDecoder() override;
    CBackendDecoder(const CBackendDecoder&) = delete;
    CBackendDecoder& operator=(const CBackendDecoder&) = delete;

    // The folders tried in order, each followed by "reelvora.dll": plugin/DAVU/ beside this library, the
    // same beside its parent folder, this library's folder. Loads by absolute path; the process's current
    // directory is never changed.
    int LoadBackend() override;
    void UnloadBackend() override;
    int Initialize() override;
    int UnInitialize() override;

    // The candidate paths for a library folder (with or without its trailing '/').
    static std::vector<std::string> BackendCandidates(const std::string& libraryFolder);
    // The path the back-end was loaded from, empty when none was found.
    const std::string& BackendPath() const { return m_backendPath; }

#define FRAMIX_OVERRIDE_OP_B(name, params)
#define FRAMIX_OVERRIDE_OP_G(name, params) int name FRAMIX_PARAMS_G(params) override;
#define FRAMIX_OVERRIDE_OP_T(name, params) int name FRAMIX_PARAMS_T(params) override;
#define FRAMIX_OVERRIDE_OP_H(name, params) int name FRAMIX_PARAMS_H(params) override;
#define FRAMIX_OVERRIDE_OP_S(name, params) int name FRAMIX_PARAMS_S(params) override;
#define FRAMIX_OVERRIDE_OP_O(name, params) int name FRAMIX_PARAMS_O(params) override;
#define FRAMIX_OVERRIDE_OP(kind, name, params, args) FRAMIX_OVERRIDE_OP_##kind(name, params)
    FRAMIX_BACKEND_ENTRIES(FRAMIX_OVERRIDE_OP)
#undef FRAMIX_OVERRIDE_OP

    int GetFrmType(int nStreamType, int* pBackendType) override;
    int MakeRecName(const SYSTEMTIME* pBegin, const SYSTEMTIME* pEnd, int nChannel, int nRecType,
                    char* pszName) override;
    int MakeRecFind(char* pszPattern) override;
    int GetRecFileInfo(const char* pszPath, RecFileInfo* pInfo) override;

private:
    void BindEntries();

    HMODULE m_module = nullptr;
    std::string m_backendPath;
#define FRAMIX_ENTRY_POINTER(kind, name, params, args) decltype(&REELVORA_##name) m_pfn##name = nullptr;
    FRAMIX_BACKEND_ENTRIES(FRAMIX_ENTRY_POINTER)
#undef FRAMIX_ENTRY_POINTER
};

}  // namespace framix
