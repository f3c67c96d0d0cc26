#pragma once

#include "BackendEntries.h"
#include "framix/framix.h"
#include "reelvora/reelvora.h"

namespace framix {

// One virtual operation per action of the library: life cycle, one per bound back-end entry (named like
// the entry, taking the back-end handle or out pointer first), and the library's own logic.
class CDecoderBase {
public:
    virtual ~CDecoderBase() = default;

    // 0 always; the back-end may still be missing (every entry then fails with 1).
    virtual int LoadBackend() = 0;
    virtual void UnloadBackend() = 0;
    virtual int Initialize() = 0;
    virtual int UnInitialize() = 0;

#define FRAMIX_DECLARE_OP_IF(kind, name, params, args) FRAMIX_DECLARE_OP_##kind(name, params)
#define FRAMIX_DECLARE_OP_B(name, params)
#define FRAMIX_DECLARE_OP_G(name, params) virtual int name FRAMIX_PARAMS_G(params) = 0;
#define FRAMIX_DECLARE_OP_T(name, params) virtual int name FRAMIX_PARAMS_T(params) = 0;
#define FRAMIX_DECLARE_OP_H(name, params) virtual int name FRAMIX_PARAMS_H(params) = 0;
#define FRAMIX_DECLARE_OP_S(name, params) virtual int name FRAMIX_PARAMS_S(params) = 0;
#define FRAMIX_DECLARE_OP_O(name, params) virtual int name FRAMIX_PARAMS_O(params) = 0;
    FRAMIX_BACKEND_ENTRIES(FRAMIX_DECLARE_OP_IF)

    // Own logic (no back-end call).
    virtual int GetFrmType(int nStreamType, int* pBackendType) = 0;
    virtual int MakeRecName(const SYSTEMTIME* pBegin, const SYSTEMTIME* pEnd, int nChannel, int nRecType,
                            char* pszName) = 0;
    virtual int MakeRecFind(char* pszPattern) = 0;
    virtual int GetRecFileInfo(const char* pszPath, RecFileInfo* pInfo) = 0;
};

}  // namespace framix

// The pair every Open export hands out by address.
struct DecoderHandle {
    framix::CDecoderBase* decoder = nullptr;
    void* backend = nullptr;
};
