/*
 * Sends a device id and a telephone number to an HTTP service, one request at a time, and turns
 * the reply into a text id. Call builds the URL and starts a worker thread, which stores the
 * parsed code under m_outcomeLock and emits ExchangeEnded. The queued connection brings the
 * outcome back to the object's thread, where Finish clears the busy flag and reports it. The busy
 * flag and the stored callback are used on that thread only and have no lock, so Call belongs
 * there too.
 */
#include "video/voice/CallServiceTalkback.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <curl/curl.h>

#include "controls/ControlsEnv.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/StringUtil.h"
#include "model/LoginSvrInfo.h"

namespace {

constexpr UINT kNoCodeText = 10574;
constexpr UINT kOtherCodeText = 10534;
constexpr UINT kFirstCodeText = 10600;
constexpr int kLastNamedCode = 6;
constexpr UINT kNotConfiguredText = 10619;

// The value in the 8-bit code page, percent-encoded except for the unreserved characters.
std::string Escape(const QString& value) {
    const std::string ansi = QStringToAnsi(value);
    char* escaped = curl_easy_escape(nullptr, ansi.data(), static_cast<int>(ansi.size()));
    if (escaped == nullptr) return {};
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

// What one transfer shares with curl's callbacks. The cancel pointer must be set before the
// transfer starts, as OnProgress follows it without a test.
struct Reply {
    std::string body;
    bool overflow = false;
    const std::atomic<bool>* cancel = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<Reply*>(user);
    const size_t n = size * count;
    // Tested before appending, so the body never grows past the limit however many pieces arrive.
    if (reply->body.size() + n > CCallServiceTalkback::kMaxBodyBytes) {
        reply->overflow = true;
        return 0;  // aborts the transfer
    }
    reply->body.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero result makes curl abort, so a cancelled exchange ends without waiting for its
    // time-out.
    return static_cast<Reply*>(user)->cancel->load() ? 1 : 0;
}

}  // namespace

UINT CCallServiceTalkback::ResultTextId(std::optional<int> code) {
    if (!code) return kNoCodeText;
    // Code 3 gives text 10603; 7 and above give kOtherCodeText.
    if (*code >= 0 && *code <= kLastNamedCode) return kFirstCodeText + static_cast<UINT>(*code);
    return kOtherCodeText;
}

std::optional<std::string> CCallServiceTalkback::BuildUrl(const Target& target) {
    const std::string url = "http://" + QStringToAnsi(target.ip) + ":" + std::to_string(target.port) +
                            "/devicecall.aspx?account=" + Escape(target.account) +
                            "&devId=" + Escape(target.deviceIdno) + "&phone=" + Escape(target.telephone);
    // Measured after escaping, which can triple a value's length: a space becomes %20.
    if (url.size() > kMaxUrlBytes) return std::nullopt;
    return url;
}

std::optional<int> CCallServiceTalkback::ReadResultCode(std::string_view body) {
    // The braces must be the very first and last bytes; even a trailing line break makes the reply
    // unreadable.
    if (body.empty() || body.front() != '{' || body.back() != '}') return std::nullopt;
    constexpr std::string_view kKey = "ErrorCode\":";
    // In {"ErrorCode":"3"} the key is found at 2 and is 11 long, so the value starts at 14 and
    // ends before the quote at 15.
    const size_t at = body.find(kKey);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t start = at + kKey.size() + 1;  // past the value's opening quote
    if (start > body.size()) return std::nullopt;
    const size_t end = body.find('"', start);
    if (end == std::string_view::npos) return std::nullopt;
    // Digit by digit; a non-digit is a 0 at its place. Saturates far above the named codes.
    constexpr int kCap = 1000000;
    int value = 0;
    for (size_t i = start; i < end; ++i) {
        const char c = body[i];
        value = value * 10 + ((c >= '0' && c <= '9') ? c - '0' : 0);
        // Capped at each digit, so the next step reaches 10000009 at most and a long number cannot
        // overflow.
        if (value > kCap) value = kCap;
    }
    return value;
}

std::optional<std::string> CCallServiceTalkback::Exchange(const std::string& url, const std::string& hostText,
                                                          const std::atomic<bool>& cancel, long receiveTimeoutMs) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return std::nullopt;
    Reply reply;
    reply.cancel = &cancel;
    // Replaces curl's own Host header, which would also name a port other than 80.
    const std::string hostHeader = "Host: " + hostText;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, hostHeader.c_str());
    headers = curl_slist_append(headers, "Connection: keep-alive");
    // A name with nothing after the colon removes the header curl would send by itself.
    headers = curl_slist_append(headers, "Accept:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The service is asked with the absolute URL as its request target.
    curl_easy_setopt(curl, CURLOPT_REQUEST_TARGET, url.c_str());
    // Curl keeps only the pointer, so the list is freed after the transfer.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    // No byte for the receive time-out ends the exchange, as a receive that waits that long would.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Curl counts whole seconds here: 2500 ms becomes 2. Below 1000 ms the division gives 0, which
    // would switch the limit off, hence the minimum of 1.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, receiveTimeoutMs / 1000));
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 102400L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &reply);
    // Progress calls are off by default; without this line OnProgress would not run and cancelling
    // would have no effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // An HTTP error status still returns its body; only status 0, no response at all, counts as
    // failure.
    if (code != CURLE_OK || reply.overflow || status == 0) return std::nullopt;
    return reply.body;
}

CCallServiceTalkback& CCallServiceTalkback::Instance() {
    // A child of the application object, which deletes it at exit; the first call therefore needs
    // an existing application.
    static CCallServiceTalkback* instance = new CCallServiceTalkback(QCoreApplication::instance());
    return *instance;
}

CCallServiceTalkback::CCallServiceTalkback(QObject* parent) : QObject(parent) {
    connect(this, &CCallServiceTalkback::ExchangeEnded, this, &CCallServiceTalkback::OnExchangeEnded,
            Qt::QueuedConnection);
}

CCallServiceTalkback::~CCallServiceTalkback() {
    // Set before the join, which would otherwise last until the exchange ended by itself. The
    // queued signal dies with the object, so a pending done is not called.
    m_bCancel = true;
    if (m_worker.joinable()) m_worker.join();
}

int CCallServiceTalkback::Call(const QString& deviceIdno, const QString& telephone, bool showResult, Done done) {
    // A call refused as busy does not run its done; the other early returns do.
    if (m_bBusy) return 0;
    Target target;
    target.ip = g_ConfigLumivoINI.GetPaluIP().trimmed();
    target.port = g_ConfigLumivoINI.GetPaluPort();
    target.account = g_LoginSvrInfo.GetUserName();
    target.deviceIdno = deviceIdno;
    target.telephone = telephone;
    if (target.ip.isEmpty()) {
        if (showResult) controls::ShowMsgTip(0, CLanguage::Text(kNotConfiguredText));
        if (done) done(0, kNotConfiguredText);
        return 0;
    }
    m_lastDevice = deviceIdno;
    const std::optional<std::string> url = BuildUrl(target);
    if (!url) {
        Finish(std::nullopt, showResult, done);
        return 0;
    }
    if (m_worker.joinable()) m_worker.join();  // the last one has posted its outcome already
    m_bBusy = true;
    m_nLastTextId = 0;
    emit StateChanged();
    m_bCancel = false;
    const std::string host = QStringToAnsi(target.ip);
    const long receiveMs = m_nReceiveTimeoutMs;
    m_bShowResult = showResult;
    m_done = std::move(done);
    // The worker gets its own copies of the URL, host and time-out. Through this it touches the
    // cancel flag, the locked outcome and the signal, and the destructor's join keeps the object
    // alive for it.
    m_worker = std::thread([this, url = *url, host, receiveMs] {
        const std::optional<std::string> body = Exchange(url, host, m_bCancel, receiveMs);
        {
            std::lock_guard<std::mutex> guard(m_outcomeLock);
            m_outcome = body ? ReadResultCode(*body) : std::nullopt;
        }
        emit ExchangeEnded();
    });
    return 1;
}

void CCallServiceTalkback::OnExchangeEnded() {
    std::optional<int> code;
    {
        std::lock_guard<std::mutex> guard(m_outcomeLock);
        code = m_outcome;
    }
    // Taken out first, because done may start another Call, which stores a new callback in m_done.
    const Done done = std::move(m_done);
    m_done = {};
    Finish(code, m_bShowResult, done);
}

void CCallServiceTalkback::Finish(std::optional<int> code, bool showResult, const Done& done) {
    // Cleared before anyone is told, so a listener may start the next call at once.
    m_bBusy = false;
    const UINT nTextId = ResultTextId(code);
    m_nLastTextId = nTextId;
    emit StateChanged();
    if (showResult) controls::ShowMsgTip(0, CLanguage::Text(nTextId));
    // The 1 means that a code was read, whatever it says: code 3 gives done(1, 10603).
    if (done) done(code ? 1 : 0, nTextId);
}
