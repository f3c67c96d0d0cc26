/*
 * Downloads one file over HTTP on a worker thread and reports start, progress and end through a
 * callback. Start keeps the URL and path, and Run calls Download, which drives curl and writes
 * into a ".part" file beside the target. The curl callbacks share a Transfer: OnBody has Decide
 * judge the answer once, then fills blocks that FlushBlock writes and reports. Only a complete
 * file is renamed to the target; otherwise the temporary file is removed. Both ways out of
 * Download, once the file is open or not, send one kCodeFinished, also after a stop.
 */
#include "foundation/HttpDown.h"

#include <QFile>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "foundation/LogWriter.h"

namespace {

void LogText(const char* text) {
    if (CLogWriter* pLog = CLogWriter::GetInstance()) pLog->Print(2, "[logo]%s", text);
}

// Several downloads may start on their own threads, so the global set-up is guarded to run once,
// before the first curl handle is made.
void CurlGlobalInit() {
    static std::once_flag s_once;
    std::call_once(s_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one transfer, shared with the curl callbacks on the worker thread.
struct Transfer {
    CHttpDown* pOwner = nullptr;
    CURL* pCurl = nullptr;
    QFile* pFile = nullptr;
    void (*pfnNotify)(CHttpDown*, int, int) = nullptr;

    bool bDecided = false;  // status and length looked at
    bool bFailed = false;   // a failure already logged
    bool bStopped = false;
    bool bWriteError = false;
    int64_t nLength = 0;      // content length
    int64_t nWritten = 0;     // bytes written to the file and reported
    std::vector<char> block;  // the block being filled, at most kBlockBytes

    // Size of the block that is reported next.
    size_t NextBlockSize() const {
        // A full block, or what is left of the file for the last one: with a length of 2 *
        // kBlockBytes + 10, the third block is 10 bytes.
        return static_cast<size_t>(std::min<int64_t>(CHttpDown::kBlockBytes, nLength - nWritten));
    }
    bool FlushBlock() {
        if (block.empty()) return true;
        if (pFile->write(block.data(), static_cast<qint64>(block.size())) != static_cast<qint64>(block.size())) {
            bWriteError = true;
            return false;
        }
        nWritten += static_cast<int64_t>(block.size());
        block.clear();
        // Reports the total so far, not the size of this block. The cast fits because Decide
        // refuses lengths above INT32_MAX.
        pfnNotify(pOwner, CHttpDown::kCodeProgress, static_cast<int>(nWritten));
        return true;
    }
    // Looks at the status and the content length once the final response has begun. False ends the
    // transfer as a failure (already logged).
    bool Decide() {
        // Set before the checks, so a refused answer counts as looked at too and is not judged a
        // second time.
        bDecided = true;
        long nStatus = 0;
        curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &nStatus);
        if (nStatus != 200) {
            LogText("200");
            LogText("exception");
            bFailed = true;
            return false;
        }
        curl_off_t nContentLength = -1;
        curl_easy_getinfo(pCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &nContentLength);
        // curl gives -1 when the server names no length, so such an answer is refused as well:
        // without a length, completeness could not be checked at the end.
        if (nContentLength <= 0 || nContentLength > INT32_MAX) {
            LogText("m_nFileLen =< 0");
            bFailed = true;
            return false;
        }
        nLength = nContentLength;
        pfnNotify(pOwner, CHttpDown::kCodeStarted, static_cast<int>(nLength));
        block.reserve(CHttpDown::kBlockBytes);
        return true;
    }
};

// Takes the body in pieces of whatever size curl delivers. Returning 0 instead of n makes curl end
// the transfer; the flags in Transfer tell Download why.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (!t->bDecided && !t->Decide()) return 0;
    if (t->pOwner->IsStopSignalled()) {
        t->bStopped = true;
        return 0;
    }
    size_t used = 0;
    while (used < n && t->nWritten < t->nLength) {
        // A block is flushed as soon as it reaches NextBlockSize, so at least one byte is wanted
        // here and each pass moves forward.
        const size_t want = t->NextBlockSize() - t->block.size();
        const size_t take = std::min(want, n - used);
        t->block.insert(t->block.end(), data + used, data + used + take);
        used += take;
        if (t->block.size() == t->NextBlockSize() && !t->FlushBlock()) return 0;
    }
    // Bytes beyond the content length are not the file's; they are dropped.
    return n;
}

// curl calls this even while no data arrives, so a stop is also noticed while connecting or
// waiting. A value other than 0 ends the transfer.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->pOwner->IsStopSignalled()) {
        t->bStopped = true;
        return 1;
    }
    return 0;
}

}  // namespace

CHttpDown::~CHttpDown() {
    // The worker uses this object's members and callback, so it has to end before they are
    // destroyed.
    Stop();
}

// To be called before Start: the worker reads both fields in Notify without a lock, and the
// callback runs on that thread.
void CHttpDown::SetCallback(void* pUser, Callback pfn) {
    m_pUser = pUser;
    m_pfn = pfn;
}

DWORD CHttpDown::Start(const QString& url, const QString& filePath) {
    // While a download runs, its URL and path must stay as they are, since the worker reads them.
    if (IsStarted()) return 0;
    m_url = url;
    m_filePath = filePath;
    return CThreadBase::Start();
}

DWORD CHttpDown::Stop() {
    CThreadBase::Stop(INFINITE);
    return 1;
}

QString CHttpDown::TempPathFor(const QString& filePath) {
    // Kept in the target's own folder, because rename cannot move a file to another file system.
    return filePath + QStringLiteral(".part");
}

DWORD CHttpDown::Run() {
    Download();
    return 0;
}

void CHttpDown::Notify(int nCode, int nValue) {
    if (m_pfn != nullptr) m_pfn(nCode, nValue, m_pUser);
}

void CHttpDown::Download() {
    const QString tempPath = TempPathFor(m_filePath);
    m_bNotWritten = false;
    QFile file(tempPath);
    // Opened before any request is made, so nothing is fetched that could not be saved. Truncate
    // drops what an earlier run may have left.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LogText("open savefile fail");
        m_bNotWritten = true;
        Notify(kCodeFinished, kFinishedFailed);
        return;
    }

    CurlGlobalInit();
    CURL* curl = curl_easy_init();
    CURLM* multi = curl_multi_init();
    Transfer t;
    t.pOwner = this;
    t.pCurl = curl;
    t.pFile = &file;
    t.pfnNotify = [](CHttpDown* self, int code, int value) { self->Notify(code, value); };

    bool bOk = false;
    if (curl == nullptr || multi == nullptr) {
        LogText("pStdioFile fail");
        LogText("exception");
        t.bFailed = true;
    } else {
        const QByteArray url = m_url.toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Set for redirects too, so a server cannot send the download on to another kind of URL.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        // Keeps curl from using signals for its timeouts, which does not suit a worker thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, m_timing.nConnectTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // Gives up after this many seconds below 1 byte per second. There is no limit on the total
        // time, so a slow transfer that keeps moving may finish.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, m_timing.nStallSeconds);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        // Despite its name this must be 0, or curl does not call OnProgress.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        curl_multi_add_handle(multi, curl);

        CURLcode result = CURLE_OK;
        int nRunning = 1;
        while (nRunning > 0) {
            if (curl_multi_perform(multi, &nRunning) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            // Left before the stop check, so a stop that comes just after the transfer has ended
            // does not discard it.
            if (nRunning == 0) break;
            if (IsStopSignalled()) {
                t.bStopped = true;
                break;
            }
            // Waits for network activity, but no longer than nStopPollMs, which bounds how long a
            // stop signal goes unseen here.
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(m_timing.nStopPollMs), nullptr);
        }
        int nQueued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &nQueued)) {
            if (msg->msg == CURLMSG_DONE) result = msg->data.result;
        }

        if (!t.bFailed && !t.bStopped && !t.bWriteError) {
            // A response without body data decides here (an empty or refused answer).
            if (!t.bDecided && result == CURLE_OK) t.Decide();
            if (!t.bDecided && result != CURLE_OK) {
                long nStatus = 0;
                curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &nStatus);
                if (nStatus != 0) {
                    t.Decide();  // the answer began but no body came
                } else {
                    LogText("exception");  // no answer at all: connection or name failure
                    t.bFailed = true;
                }
            }
            if (t.bDecided && !t.bFailed) t.FlushBlock();  // the part of a block that did arrive
        }
        if (t.bWriteError) LogText("exception");
        // Success is judged by the bytes written: a connection cut early leaves nWritten below
        // nLength and fails here.
        bOk = t.bDecided && !t.bFailed && !t.bStopped && !t.bWriteError && t.nWritten == t.nLength;
        // The handle is taken out of the multi handle before either one is cleaned up, as curl
        // requires.
        curl_multi_remove_handle(multi, curl);
    }
    if (curl != nullptr) curl_easy_cleanup(curl);
    if (multi != nullptr) curl_multi_cleanup(multi);

    // True for trouble with the local file (open, write, flush or rename) and false for network
    // failures, so the two can be told apart.
    m_bNotWritten = t.bWriteError;
    // QFile buffers its writes, so a full disk may show only now; this has to be known before the
    // old target is replaced.
    if (bOk && !file.flush()) {
        LogText("exception");
        bOk = false;
        m_bNotWritten = true;
    }
    file.close();
    if (bOk) {
        // Atomic replace: the target is either the old file or the complete new one.
        if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(m_filePath).constData()) != 0) {
            LogText("rename fail");
            bOk = false;
            m_bNotWritten = true;
        }
    }
    if (!bOk) QFile::remove(tempPath);
    Notify(kCodeFinished, bOk ? kFinishedOk : kFinishedFailed);
}
