#include "rigmora_808/rigmora_808.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

struct State {
    std::mutex lock;
    std::string log;
    std::wstring langPath;
    unsigned int msg = 0;
    int flag = 0;
    void* registry = nullptr;
};

State& Lib() {
    static State state;
    return state;
}

void Append(State& s, const std::string& line) {
    s.log += line;
    s.log += '\n';
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c >= 0 && c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

int Dll_SetLangPath(const wchar_t* pszPath) {
    State& s = Lib();
    std::lock_guard<std::mutex> guard(s.lock);
    s.langPath = pszPath != nullptr ? pszPath : L"";
    Append(s, "lang " + Narrow(s.langPath));
    return 0;
}

int VP808_Msg(unsigned int nMsg, int nFlag, void* pRegistry) {
    State& s = Lib();
    std::lock_guard<std::mutex> guard(s.lock);
    s.msg = nMsg;
    s.flag = nFlag;
    s.registry = pRegistry;
    char line[64];
    std::snprintf(line, sizeof line, "msg 0x%x %d %d", nMsg, nFlag, pRegistry != nullptr ? 1 : 0);
    Append(s, line);
    return 0;
}

int DLL808_CallName(const char* pszDevIdno) {
    State& s = Lib();
    std::lock_guard<std::mutex> guard(s.lock);
    Append(s, std::string("call ") + (pszDevIdno != nullptr ? pszDevIdno : ""));
    return 0;
}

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
