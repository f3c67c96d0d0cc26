#pragma once

// Messages of the download-task and offline windows. The library's callbacks post them with the request's
// ticket word in wParam (its generation and the callback's kind, see RequestTicket.h), so that a message of a
// request that was replaced is told apart from the current one's.

#include "platform/WinTypes.h"

// How the library's add, delete and command results end (the kind of their callback), and the tips that say so.
constexpr int kTaskKindFailed = 2;
constexpr int kTaskKindDone = 3;
constexpr int kTextTaskDone = 69514;
constexpr int kTextTaskFailed = 69515;

// CDlgTaskQuery: add and delete results (kind 2 failed, 3 done), one record (lParam: heap DloadTaskRecord the
// window takes over), the count (lParam) and the query's end message (lParam: the message code).
constexpr UINT WM_TASKQUERY_ADDED = WM_USER + 0x1001;
constexpr UINT WM_TASKQUERY_DELETED = WM_USER + 0x1002;
constexpr UINT WM_TASKQUERY_COUNT = WM_USER + 0x1003;
constexpr UINT WM_TASKQUERY_MESSAGE = WM_USER + 0x1004;
constexpr UINT WM_TASKQUERY_RECORD = WM_USER + 0x3000;
// CDlgOflFile: kind 1 with a heap OflFileRecord in lParam, else the end (2 failed, 3 finished).
constexpr UINT WM_OFLFILE_INFO = WM_USER + 0x1A00;
// CDlgOflFileAdd: upload message (1 failed, 2 finished, 3 progress) in the kind, its value in lParam.
constexpr UINT WM_OFLFILE_UPLOAD = WM_USER + 0x1B00;
// CDlgOflTask: the command's kind; the task request's kind with a heap OflTaskReply in lParam for kind 1.
constexpr UINT WM_OFLTASK_COMMAND = WM_USER + 0x1900;
constexpr UINT WM_OFLTASK_RECORD = WM_USER + 0x1901;
