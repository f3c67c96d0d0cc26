#pragma once

/* Local recording manager, first part: its life cycle. The program starts it after login with the decoder
 * handle and the recording root of the login (a folder the manager creates when missing), sets its
 * language, and ends it at exit.
 *
 * Texts are zero-terminated UTF-16. Functions return 0 for success and 1 for failure. Thread-safe. */

#ifdef __cplusplus
#define ARCHIVRA_API extern "C" __attribute__((visibility("default")))
#else
#define ARCHIVRA_API __attribute__((visibility("default")))
#endif

/**
 * Starts the manager over the decoder (not owned; it must outlive the manager) with the recording root
 * (copied; "/" and "\" both separate folders). A second call replaces the root. The three reserved values
 * are 0.
 * @return 0; 1 for a null or empty root, or a root folder that cannot be made
 */
ARCHIVRA_API int ARCHIVRA_Initialize(void* hDecoder, const char16_t* pszRootPath, int nReserved1, int nReserved2,
                                     int nReserved3);
/** Sets the language of the manager's own window from a language folder name (copied).
 * @return 0, 1 for a null name */
ARCHIVRA_API int ARCHIVRA_SetLanguage(const char16_t* pszLanguage);
/** Ends the manager; the root is forgotten. @return 0 */
ARCHIVRA_API int ARCHIVRA_UnInitialize(void);
