#pragma once

/* JT/T 808 set-up library stand-in: the three calls the device tree makes for a roll call. The library keeps
 * what it was given (language path, message number and flag, the IDNOs called) and records every call in a
 * log, one line per call, that tests and the operator's diagnostics read back. Results are always 0 and are
 * not read by the callers. Thread-safe. */

#include <wchar.h>

#ifdef __cplusplus
#define RIGMORA808_API extern "C" __attribute__((visibility("default")))
#else
#define RIGMORA808_API __attribute__((visibility("default")))
#endif

/* The language file the library's own windows read their texts from. Logged as "lang <path>". */
RIGMORA808_API int Dll_SetLangPath(const wchar_t* pszPath);

/* Hands the library the message number its windows post with, a flag and the fleet registry of the caller
 * (kept, never dereferenced by this stand-in). Logged as "msg <number hex> <flag> <registry set 0|1>". */
RIGMORA808_API int VP808_Msg(unsigned int nMsg, int nFlag, void* pRegistry);

/* Asks the terminal with this device IDNO to report (roll call). NULL counts as "". Logged as
 * "call <IDNO>". */
RIGMORA808_API int DLL808_CallName(const char* pszDevIdno);

/* The call log, lines separated by '\n', copied NUL-terminated into the buffer (truncated to fit).
 * @return the length of the whole log (without the NUL) */
RIGMORA808_API int RIGMORA808_GetCallLog(char* pszBuffer, int nSize);
RIGMORA808_API void RIGMORA808_ClearCallLog(void);
