/*
 * Keeps what the host hands over in one State, logs the calls, and passes the data on to form
 * functions found by name in the running program. VP808_Msg and Dll_SetLangPath fill the State,
 * and Dll_CreateWindow takes a snapshot of it, so data has to arrive before the window is made.
 * The mutex is not recursive; it is released before a form function runs, so that a form can call
 * back into the library.
 */
#include "rigmora_808/rigmora_808.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "rigmora_808/rigmora_808_form.h"

namespace {

constexpr int kAlarmKind = 11;
constexpr int kPageKind = 32;

// The lock guards all other members. The fleet, map object and tree image pointers are kept as
// given and belong to the host; keys, page and language path are copies.
struct State {
    std::mutex lock;
    std::string log;
    std::wstring langPath;
    void* fleet = nullptr;
    void* mapObjects = nullptr;
    void* treeImages = nullptr;
    int vehicleId = 0;
    std::array<char16_t, RIGMORA808_KEY_UNITS> alarmKey{};
    std::array<char16_t, RIGMORA808_KEY_UNITS> user{};
    std::array<uint8_t, RIGMORA808_PAGE_BYTES> page{};
    bool hasPage = false;
    std::map<int, std::set<int32_t>> deleted;  // vehicle id -> areas and routes its terminal no longer holds
};

State& Lib() {
    static State state;
    return state;
}

void Append(State& s, const std::string& line) {
    s.log += line;
    s.log += '\n';
}

// Writes one code point as one to four bytes. U+20AC takes the three-byte branch and becomes E2 82
// AC. Values from 0x110000 up append nothing.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) AppendUtf8(out, static_cast<char32_t>(c));
    return out;
}

// A NUL-terminated UTF-16 text (surrogate pairs joined; a lone surrogate is dropped).
std::string Utf8(const char16_t* text) {
    std::string out;
    for (size_t i = 0; text[i] != 0; ++i) {
        const char16_t c = text[i];
        // Looking one unit ahead stays inside the text, because text[i] is not the NUL. The pair
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c < 0xD800 || c >= 0xE000) {
            AppendUtf8(out, c);
        }
    }
    return out;
}

// Copies at most units - 1 units of a NUL-terminated text and terminates the copy.
void CopyKey(std::array<char16_t, RIGMORA808_KEY_UNITS>& to, const void* from) {
    // Clearing first keeps the tail of a longer earlier text from surviving, and makes a null
    // pointer leave an empty key. The loop fills at most 259 of the 260 units, so the last one
    // stays zero.
    to.fill(0);
    if (from == nullptr) return;
    const auto* text = static_cast<const char16_t*>(from);
    for (size_t i = 0; i + 1 < to.size() && text[i] != 0; ++i) to[i] = text[i];
}

// The page record's device id text: the first 40 bytes up to their NUL.
std::string PageDevice(const std::array<uint8_t, RIGMORA808_PAGE_BYTES>& page) {
    const auto* begin = reinterpret_cast<const char*>(page.data());
    // strnlen stops at 40, so a field filled to its end without a NUL still yields a bounded text.
    return std::string(begin, strnlen(begin, 40));
}

template <class Fn>
Fn FormEntry(const char* name) {
    // Searches the global symbols of the process on each call. The form functions therefore have
    // to be exported dynamically by the program; otherwise the result is null and the callers
    // return 1.
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

int SizeOf(int kind, bool width) {
    // Each form's content with a little room: the alarm's two lines, the page's three, the areas' list.
    if (kind == kAlarmKind) return width ? 420 : 200;
    if (kind == kPageKind) return width ? 460 : 220;
    return width ? 480 : 340;
}

int PreferredSize(const int* pKind, bool width) {
    const int kind = pKind != nullptr ? *pKind : 0;
    State& s = Lib();
    std::lock_guard<std::mutex> guard(s.lock);
    Append(s, (width ? "width " : "height ") + std::to_string(kind));
    return SizeOf(kind, width);
}

}  // namespace

int Dll_SetLangPath(const wchar_t* pszPath) {
    State& s = Lib();
    std::lock_guard<std::mutex> guard(s.lock);
    s.langPath = pszPath != nullptr ? pszPath : L"";
    Append(s, "lang " + Utf8(s.langPath));
    return 0;
}

int VP808_Msg(unsigned int nMsg, int nFlag, void* pData) {
    State& s = Lib();
    std::lock_guard<std::mutex> guard(s.lock);
    char head[32];
    std::snprintf(head, sizeof head, "msg 0x%x %d ", nMsg, nFlag);
    // Default log text, used for plain pointers and unlisted messages. The cases that carry a
    // value replace it.
    std::string data = pData != nullptr ? "1" : "0";
    switch (nMsg) {
        case RIGMORA808_MSG_FLEET:
            s.fleet = pData;
            break;
        case RIGMORA808_MSG_MAP_OBJECTS:
            s.mapObjects = pData;
            break;
        case RIGMORA808_MSG_TREE_IMAGES:
            s.treeImages = pData;
            break;
        case RIGMORA808_MSG_VEHICLE:
            // The pointer is itself the number and is not dereferenced.
            s.vehicleId = static_cast<int>(reinterpret_cast<intptr_t>(pData));
            data = std::to_string(s.vehicleId);
            break;
        case RIGMORA808_MSG_ALARM_KEY:
            CopyKey(s.alarmKey, pData);
            data = Utf8(s.alarmKey.data());
            break;
        case RIGMORA808_MSG_USER:
            CopyKey(s.user, pData);
            data = Utf8(s.user.data());
            break;
        case RIGMORA808_MSG_PAGE:
            s.hasPage = pData != nullptr;
            // A null page clears the old record, so the log shows an empty device id and later
            // forms get a null page pointer.
            s.page.fill(0);
            if (s.hasPage) std::memcpy(s.page.data(), pData, s.page.size());
            data = PageDevice(s.page);
            break;
        case RIGMORA808_MSG_DELETED:
            if (pData != nullptr) {
                int32_t deletion[3];  // vehicle id, kind, id
                std::memcpy(deletion, pData, sizeof deletion);
                // Only the id is stored under its vehicle, and the set absorbs repeats; the kind
                // goes to the log alone.
                s.deleted[deletion[0]].insert(deletion[2]);
                data =
                    std::to_string(deletion[0]) + " " + std::to_string(deletion[1]) + " " + std::to_string(deletion[2]);
            }
            break;
        default:
            break;
    }
    Append(s, head + data);
    return 0;
}

int Dll_GetWindowWidth(const int* pKind) {
    return PreferredSize(pKind, true);
}

int Dll_GetWindowHeight(const int* pKind) {
    return PreferredSize(pKind, false);
}

int Dll_CreateWindow(HWND hParent, void** phWindow, int nKind) {
    State& s = Lib();
    // The input points into the local copies below, which end with this call. A form has to copy
    // whatever it wants to keep.
    Rigmora808FormInput input{};
    std::string langPath;
    std::array<char16_t, RIGMORA808_KEY_UNITS> alarmKey{};
    std::array<char16_t, RIGMORA808_KEY_UNITS> user{};
    std::array<uint8_t, RIGMORA808_PAGE_BYTES> page{};
    std::vector<int32_t> deleted;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        Append(s, "create " + std::to_string(nKind));
        langPath = Utf8(s.langPath);
        alarmKey = s.alarmKey;
        user = s.user;
        page = s.page;
        input.fleet = s.fleet;
        input.mapObjects = s.mapObjects;
        input.vehicleId = s.vehicleId;
        // Points at the local copy, not at the State, because a later message may overwrite the
        // State once the lock is released.
        input.page = s.hasPage ? page.data() : nullptr;
        if (const auto it = s.deleted.find(s.vehicleId); it != s.deleted.end())
            deleted.assign(it->second.begin(), it->second.end());
    }
    // Taken only after the vector is filled, since assigning can move its storage.
    input.deleted = deleted.data();
    input.deletedCount = static_cast<int>(deleted.size());
    // Tested after logging, so a refused call appears in the log as well. Dll_MoveWindow and
    // Dll_DestroyWindow keep the same order.
    if (phWindow == nullptr) return 1;
    *phWindow = nullptr;
    const auto create = FormEntry<Rigmora808FormCreateFn>(RIGMORA808_FORM_CREATE);
    if (create == nullptr) return 1;
    input.kind = nKind;
    input.parent = hParent;
    input.width = SizeOf(nKind, true);
    input.height = SizeOf(nKind, false);
    input.langPathUtf8 = langPath.c_str();
    input.alarmKey = alarmKey.data();
    input.user = user.data();
    *phWindow = create(&input);
    return *phWindow != nullptr ? 0 : 1;
}

int Dll_MoveWindow(void* hWindow) {
    State& s = Lib();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        Append(s, "move");
    }
    const auto move = FormEntry<Rigmora808FormMoveFn>(RIGMORA808_FORM_MOVE);
    if (hWindow == nullptr || move == nullptr) return 1;
    move(hWindow);
    return 0;
}

int Dll_DestroyWindow(void* hWindow) {
    State& s = Lib();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        Append(s, "destroy");
    }
    const auto destroy = FormEntry<Rigmora808FormDestroyFn>(RIGMORA808_FORM_DESTROY);
    if (hWindow == nullptr || destroy == nullptr) return 1;
    destroy(hWindow);
    return 0;
}

int DLL808_CallName(const char* pszDevIdno) {
    State& s = Lib();
    std::lock_guard<std::mutex> guard(s.lock);
    Append(s, std::string("call ") + (pszDevIdno != nullptr ? pszDevIdno : ""));
    return 0;
}

// Returns the full length even when the copy is cut, so a caller can ask with a null buffer first
// and then allocate one byte more. With the log "create 11" and its newline, a buffer of 5
// receives "crea" and the result is 10.
int RIGMORA808_GetCallLog(char* pszBuffer, int nSize) {
    State& s = Lib();
    std::lock_guard<std::mutex> guard(s.lock);
    if (pszBuffer != nullptr && nSize > 0) {
        const size_t n = std::min(s.log.size(), static_cast<size_t>(nSize - 1));
        std::memcpy(pszBuffer, s.log.data(), n);
        pszBuffer[n] = '\0';
    }
    return static_cast<int>(s.log.size());
}

void RIGMORA808_ClearCallLog(void) {
    State& s = Lib();
    std::lock_guard<std::mutex> guard(s.lock);
    s.log.clear();
}
