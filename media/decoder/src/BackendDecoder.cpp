/*
 * Finds and loads the back-end library at run time, looks up its entries by name and passes calls
 * on to them. One macro list, FRAMIX_BACKEND_ENTRIES, drives both the binding of the function
 * pointers and the forwarding methods, so the two cannot drift apart. A pointer is null while no
 * back-end is loaded or when it lacks that entry, and the forwarding method then returns 1. The
 * frame type mapping and the record-file names are worked out here and need no back-end.
 */
#include "BackendDecoder.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/DynLib.h"

namespace framix {
namespace {

constexpr const char* kBackendFile = "reelvora.dll";
// The longest record name: 44 characters (a two-digit channel number) and the zero; callers provide this much.
constexpr size_t kRecNameBytes = 45;
constexpr size_t kShortRecNameLength = 43;  // one-digit channel number
// Index of the first channel digit: four groups with their dashes fill 0 to 29, then come "200",
// the record type digit and a "0".
constexpr size_t kChannelAt = 35;

// Folder of this library, without a trailing '/'.
std::string OwnFolder() {
    Dl_info info{};
    // The address of this very function makes dladdr report the library that holds this code, not
    // the main program.
    if (dladdr(reinterpret_cast<const void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return {};
    std::string path = info.dli_fname;
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Two decimal digits at text[pos] into value; a field that does not start with a digit leaves value.
void ReadTwoDigits(const char* text, size_t pos, int& value) {
    const char c0 = text[pos];
    const char c1 = text[pos + 1];
    if (c0 < '0' || c0 > '9') return;
    value = c0 - '0';
    if (c1 >= '0' && c1 <= '9') value = value * 10 + (c1 - '0');
}

}  // namespace

CBackendDecoder::~CBackendDecoder() {
    // Must come before unloading, because the entry it calls lies inside the back-end.
    UnInitialize();
    UnloadBackend();
}

// Gives the places to try, in order. "/opt/app/lib" yields /opt/app/lib/plugin/DAVU/,
// /opt/app/plugin/DAVU/ and /opt/app/lib/. Trailing slashes go first, or the search for the parent
// would stop at the folder itself. A folder without a slash, such as ".", has no parent entry.
std::vector<std::string> CBackendDecoder::BackendCandidates(const std::string& libraryFolder) {
    std::string folder = libraryFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::vector<std::string> candidates;
    candidates.push_back(folder + "/plugin/DAVU/" + kBackendFile);
    const auto slash = folder.find_last_of('/');
    if (slash != std::string::npos) candidates.push_back(folder.substr(0, slash + 1) + "plugin/DAVU/" + kBackendFile);
    candidates.push_back(folder + "/" + kBackendFile);
    return candidates;
}

// Returns 0 even when no candidate loads; the lack shows later, as 1 from the forwarding methods.
// After such a miss another call searches again, while a loaded back-end is kept.
int CBackendDecoder::LoadBackend() {
    if (m_module != nullptr) return 0;
    const std::string folder = OwnFolder();
    if (!folder.empty()) {
        for (const auto& candidate : BackendCandidates(folder)) {
            std::string path = platform::MapLibraryName(candidate);  // before loading: nothing can fail after it
            m_module = LoadLibrary(candidate.c_str());
            if (m_module != nullptr) {
                m_backendPath = std::move(path);
                break;
            }
        }
    }
    BindEntries();
    return 0;
}

// Sets each pointer from the export "REELVORA_" plus the entry name. Without a module it sets them
// all to null, which UnloadBackend relies on.
void CBackendDecoder::BindEntries() {
#define FRAMIX_BIND(kind, name, params, args)                                                                \
    m_pfn##name = m_module != nullptr                                                                        \
                      ? reinterpret_cast<decltype(m_pfn##name)>(GetProcAddress(m_module, "REELVORA_" #name)) \
                      : nullptr;
    FRAMIX_BACKEND_ENTRIES(FRAMIX_BIND)
#undef FRAMIX_BIND
}

void CBackendDecoder::UnloadBackend() {
    if (m_module != nullptr) FreeLibrary(m_module);
    // Cleared before BindEntries, which would otherwise look up entries in the freed module
    // instead of dropping the old pointers.
    m_module = nullptr;
    m_backendPath.clear();
    BindEntries();
}

int CBackendDecoder::Initialize() {
    return 0;
}

int CBackendDecoder::UnInitialize() {
    // A missing entry counts as success here, unlike in the forwarding methods.
    if (m_pfnUnInitialize == nullptr) return 0;
    return m_pfnUnInitialize();
}

// Entries of kind B are bound but get no forwarding method.
#define FRAMIX_FORWARD_B(name, params, args)
// The kind letter selects the macros that shape the parameter list and the argument list.
#define FRAMIX_FORWARD_ANY(kind, name, params, args)         \
    int CBackendDecoder::name FRAMIX_PARAMS_##kind(params) { \
        if (m_pfn##name == nullptr) return 1;                \
        return m_pfn##name FRAMIX_ARGS_##kind(args);         \
    }
#define FRAMIX_FORWARD_G(name, params, args) FRAMIX_FORWARD_ANY(G, name, params, args)
#define FRAMIX_FORWARD_T(name, params, args) FRAMIX_FORWARD_ANY(T, name, params, args)
#define FRAMIX_FORWARD_H(name, params, args) FRAMIX_FORWARD_ANY(H, name, params, args)
#define FRAMIX_FORWARD_S(name, params, args) FRAMIX_FORWARD_ANY(S, name, params, args)
#define FRAMIX_FORWARD_O(name, params, args) FRAMIX_FORWARD_ANY(O, name, params, args)
// Pastes the kind onto the macro name, so a new kind in the list needs its own FRAMIX_FORWARD_
// macro here.
#define FRAMIX_FORWARD(kind, name, params, args) FRAMIX_FORWARD_##kind(name, params, args)
FRAMIX_BACKEND_ENTRIES(FRAMIX_FORWARD)
#undef FRAMIX_FORWARD

int CBackendDecoder::GetFrmType(int nStreamType, int* pBackendType) {
    if (pBackendType == nullptr) return 1;
    // Unknown stream types keep this value and still return 0.
    int mapped = kReelvoraFrameOther;
    switch (nStreamType) {
        case kFrameTypeHead:
            mapped = kReelvoraFrameHead;
            break;
        case kFrameTypeFileInfo:  // passed on unchanged
            mapped = kFrameTypeFileInfo;
            break;
        case kFrameTypeKey:
            mapped = kReelvoraFrameVideoKey;
            break;
        // Goes to the video type, despite its name, and not to kReelvoraFrameOther.
        case kFrameTypeOther:
            mapped = kReelvoraFrameVideo;
            break;
        case kFrameTypeAudio:
            mapped = kReelvoraFrameAudio;
            break;
        case kFrameTypeData:
            mapped = kReelvoraFrameData;
            break;
        default:
            break;
    }
    *pBackendType = mapped;
    return 0;
}

int CBackendDecoder::MakeRecName(const SYSTEMTIME* pBegin, const SYSTEMTIME* pEnd, int nChannel, int nRecType,
                                 char* pszName) {
    if (pBegin == nullptr || pEnd == nullptr || pszName == nullptr) return 1;
    // The channel number (channel + 1) takes one or two digits: 43 or 44 characters and the zero. Every other
    // field is bounded to its two digits.
    const int year = (pBegin->wYear - 2000) % 100;
    // Channels count from 0 but names from 1: -1 to 98 become 0 to 99, at most two digits.
    const int channel = nChannel + 1;
    if (year < 0 || channel < 0 || channel > 99) return 1;
    // For 5 March 2024, 07:08:09 to 07:18:09, channel 0 and type 0 the name ends in
    // 240305-070809-071809-20010100.kvid. GetRecFileInfo reads by fixed position, so a change of
    // layout must be made there too.
    std::snprintf(pszName, kRecNameBytes, "XXXXXXXX-%02d%02d%02d-%02d%02d%02d-%02d%02d%02d-200%c0%d00.kvid", year,
                  pBegin->wMonth % 100, pBegin->wDay % 100, pBegin->wHour % 100, pBegin->wMinute % 100,
                  pBegin->wSecond % 100, pEnd->wHour % 100, pEnd->wMinute % 100, pEnd->wSecond % 100,
                  nRecType == 0 ? '1' : '2', channel);
    return 0;
}

int CBackendDecoder::MakeRecFind(char* pszPattern) {
    if (pszPattern == nullptr) return 1;
    // 43 characters and the terminating zero.
    std::memcpy(pszPattern, "********-******-******-******-********.kvid", 44);
    return 0;
}

int CBackendDecoder::GetRecFileInfo(const char* pszPath, RecFileInfo* pInfo) {
    if (pszPath == nullptr || pInfo == nullptr) return 1;
    const char* cut = std::strrchr(pszPath, '/');
    // A backslash counts only when the path has no '/'. A bare file name without either is
    // refused.
    if (cut == nullptr) cut = std::strrchr(pszPath, '\\');
    if (cut == nullptr) return 1;
    const char* name = cut + 1;
    const size_t length = std::strlen(name);
    // Checked before any indexing, so the fixed positions used below lie within the name.
    if (length != kShortRecNameLength && length != kShortRecNameLength + 1) return 1;
    if (name[8] != '-' || name[15] != '-' || name[22] != '-' || name[29] != '-') return 1;
    // The longer name is one with a two-digit channel number, nothing else.
    const bool twoDigitChannel = length > kShortRecNameLength;
    if (twoDigitChannel &&
        (std::strcmp(name + length - 5, ".kvid") != 0 || !IsDigit(name[kChannelAt]) || !IsDigit(name[kChannelAt + 1])))
        return 1;

    int value = 0;
    ReadTwoDigits(name, 9, value);
    pInfo->stBegin.wYear = static_cast<WORD>(2000 + value);
    ReadTwoDigits(name, 11, value);
    pInfo->stBegin.wMonth = static_cast<WORD>(value);
    ReadTwoDigits(name, 13, value);
    pInfo->stBegin.wDay = static_cast<WORD>(value);
    ReadTwoDigits(name, 16, value);
    pInfo->stBegin.wHour = static_cast<WORD>(value);
    ReadTwoDigits(name, 18, value);
    pInfo->stBegin.wMinute = static_cast<WORD>(value);
    ReadTwoDigits(name, 20, value);
    pInfo->stBegin.wSecond = static_cast<WORD>(value);
    // The end group of the name is not read; the end is set equal to the begin.
    pInfo->stEnd = pInfo->stBegin;
    if (twoDigitChannel) {
        // "12" gives channel 11, undoing the + 1 of MakeRecName.
        pInfo->nChannel = (name[kChannelAt] - '0') * 10 + (name[kChannelAt + 1] - '0') - 1;
    } else {
        // Subtracting '1' converts the digit and takes off the 1 in one step: '1' gives 0, '0'
        // gives -1.
        pInfo->nChannel = name[kChannelAt] - '1';
    }
    // MakeRecName writes '1' here for type 0 and '2' for other types; '3' is also taken as an
    // alarm.
    pInfo->nAlarm = (name[33] == '2' || name[33] == '3') ? 1 : 0;
    return 0;
}

}  // namespace framix
