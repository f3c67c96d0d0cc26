#pragma once

/* Thread pool stand-in. A pool runs registered tasks: each pool thread repeatedly picks a registered task
 * that no other thread is running and calls its Run, so one task never runs on two threads at once and
 * every task is called again roughly every WORKVAT_RUN_INTERVAL_MS. The pool never owns a task. */

#ifdef __cplusplus
#define WORKVAT_API extern "C" __attribute__((visibility("default")))
#else
#define WORKVAT_API __attribute__((visibility("default")))
#endif

/* Pause between two Run calls of one task, in milliseconds. */
#define WORKVAT_RUN_INTERVAL_MS 10

typedef void* WORKVAT_HANDLE;

#ifdef __cplusplus
/* Base of every object the pool runs. Run's result is not read (tasks return 1). The vtable is all the pool
 * uses, so tasks may live in any library. */
class CWorkvatTask {
public:
    virtual ~CWorkvatTask() = default;
    virtual int Run() = 0;
};
#else
typedef struct CWorkvatTask CWorkvatTask;
#endif

/**
 * Prepares the library; counted, so every call needs its WORKVAT_UnInitialize.
 * @return 0
 */
WORKVAT_API int WORKVAT_Initialize(void);

/**
 * Undoes one WORKVAT_Initialize; the last one stops every pool still running (as WORKVAT_StopWorkvat).
 * @return 0
 */
WORKVAT_API int WORKVAT_UnInitialize(void);

/**
 * Starts a pool with nThreadCount threads (values below 1 give 1, above 64 give 64).
 * @return the pool handle, or NULL when the threads could not be started
 */
WORKVAT_API WORKVAT_HANDLE WORKVAT_StartWorkvat(int nThreadCount);

/**
 * Stops the pool: waits for the Run calls in progress, joins the threads and forgets every task (tasks are not
 * deleted). Must not be called from a task's Run.
 * @return 0, or 1 for an unknown handle
 */
WORKVAT_API int WORKVAT_StopWorkvat(WORKVAT_HANDLE hPool);

/**
 * Registers a task; its Run is called from pool threads from now on.
 * @return 0, or 1 for an unknown pool, a NULL task or a task that is already registered
 */
WORKVAT_API int WORKVAT_AddTPThread(WORKVAT_HANDLE hPool, CWorkvatTask* pTask);

/**
 * Removes a task. When it returns, no Run of the task is in progress on another thread and none will start,
 * so the caller may delete the task. Called from the task's own Run it returns at once and that Run is the
 * last one.
 * @return 0, or 1 for an unknown pool or a task that is not registered
 */
WORKVAT_API int WORKVAT_DelTPThread(WORKVAT_HANDLE hPool, CWorkvatTask* pTask);
