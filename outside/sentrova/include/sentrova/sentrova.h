#pragma once

/* Alarm plug-in: extra alarm types with their texts and actions. This build defines no extra alarm type, so
 * it answers "not mine" for every alarm and the program's built-in alarm texts apply. Loaded at run time as
 * "sentrova_5.so" beside the program. Functions return 0 for success and 1 for failure unless they say
 * otherwise; all run on the caller's thread and keep no pointer given to them. */

#ifdef __cplusplus
#define SENTROVA_API extern "C" __attribute__((visibility("default")))
#else
#define SENTROVA_API __attribute__((visibility("default")))
#endif

#include <stdint.h>

/* Size of the action block of SV_GetAlarmAction: a 32-bit action code followed by 96 bytes. */
#define SENTROVA_ACTION_SIZE 100

/**
 * Starts the plug-in; later calls change nothing.
 * @return 0
 */
SENTROVA_API int SV_Initialize(void);

/**
 * Stops the plug-in.
 * @return 0
 */
SENTROVA_API int SV_UnInitialize(void);

/**
 * Sets the language of the texts (the program's language index, 0 = first language).
 * @return 0, 1 for a negative index
 */
SENTROVA_API int SV_SetLangType(int nLangIndex);

/**
 * Tells whether the plug-in handles the alarm and wants it shown.
 * @param pAlarm the alarm record's body (the record after its 32-byte device id); not kept
 * @return non-zero to show the alarm, 0 when it is not the plug-in's (always 0 here)
 */
SENTROVA_API int SV_IsShowAlarm(const void* pAlarm);

/**
 * Writes the type name of a plug-in alarm as NUL-terminated UTF-16 text into pBuffer.
 * @param pAlarm the alarm record (from offset 32)
 * @param pBuffer caller's buffer of nBufferBytes bytes; left unchanged when the alarm is not the plug-in's
 * @return 0 when written, 1 when the alarm is not the plug-in's or an argument is missing
 */
SENTROVA_API int SV_GetAlarmType(const void* pAlarm, char16_t* pBuffer, int nBufferBytes);

/**
 * Writes the description of a plug-in alarm, as SV_GetAlarmType does for its type name.
 * @return 0 when written, 1 when the alarm is not the plug-in's or an argument is missing
 */
SENTROVA_API int SV_GetAlarmInfo(const void* pAlarm, char16_t* pBuffer, int nBufferBytes);

/**
 * Yields the action the program carries out for a plug-in alarm.
 * @param pAlarm the alarm record's body (after the 32-byte device id)
 * @param pAction caller's block of SENTROVA_ACTION_SIZE bytes, cleared by the caller
 * @param pValue receives an extra 32-bit value of the action
 * @return 0 when an action was written, 1 when the alarm is not the plug-in's
 */
SENTROVA_API int SV_GetAlarmAction(const void* pAlarm, void* pAction, int32_t* pValue);
