/*
 * Turns coordinates into addresses over HTTP. Enqueue puts a request on a bounded queue; Run, on
 * the geocoder's own thread, takes it off, calls Lookup and hands the result to the callback.
 * Lookup may also be called directly and then blocks its caller: it builds the URL, fetches the
 * body and passes it to ParseReverseAnswer. Start must come before queued requests are served, and
 * Close ends the thread and cuts off a transfer still in progress.
 */
#include "Geocoder.h"

#include <charconv>
#include <mutex>

#include <curl/curl.h>

#include "platform/CodePage.h"

namespace cartola {

namespace {

constexpr long kConnectTimeoutMs = 5000;
constexpr long kRequestTimeoutMs = 15000;
// 1 << 20 is 1048576 bytes; OnData refuses the chunk that would pass it.
constexpr size_t kMaxAnswerBytes = 1 << 20;

// curl_global_init is meant to run once per process, before any other libcurl call, so geocoders
// created side by side share this flag.
void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::string* body;
    const std::atomic<bool>* stopping;
};

// libcurl takes a return value other than the offered byte count as a write error, so returning 0
// ends the transfer and makes Fetch return false.
size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body->size() + n > kMaxAnswerBytes) return 0;  // too long for an address: cut off
    t->body->append(data, n);
    return n;
}

// A non-zero result makes libcurl abort the transfer, which lets Close join the thread without
// waiting for the full timeout.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->stopping->load() ? 1 : 0;
}

std::string FormatDegrees(double value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, 7);
    return std::string(buf, res.ptr);
}

}  // namespace

// A queue size of 0 is raised to 1, as Enqueue would otherwise refuse every request.
CGeocoder::CGeocoder(std::string baseUrl, std::string language, size_t nQueueSize)
    : m_baseUrl(std::move(baseUrl)), m_language(std::move(language)), m_nQueueSize(nQueueSize ? nQueueSize : 1) {
    GlobalInitOnce();
}

CGeocoder::~CGeocoder() {
    if (m_thread.joinable()) m_thread.detach();  // only when the last owner is the thread itself
}

void CGeocoder::Start() {
    // The thread's lambda holds a shared_ptr, so the object outlives Run. A shared_ptr must
    // already own the geocoder here, or shared_from_this throws.
    auto self = shared_from_this();
    m_thread = std::thread([self] { self->Run(); });
}

void CGeocoder::SetCallback(void* pUser, MAP_GeocoderCB pfnCallback) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_pUser = pUser;
    m_pfnCallback = pfnCallback;
}

bool CGeocoder::Enqueue(double lon, double lat, void* pKey) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bStopped || m_queue.size() >= m_nQueueSize) return false;
    m_queue.push_back({lon, lat, pKey});
    m_wake.notify_one();
    return true;
}

// The flag and the queue change under the lock, but the join comes after its release, because Run
// needs m_lock to see m_bStopped and return.
void CGeocoder::Close() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bStopped = true;
        m_queue.clear();
        m_pfnCallback = nullptr;
        m_wake.notify_all();
    }
    m_bStopping = true;
    if (!m_thread.joinable()) return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();  // closed from its own callback: the thread ends after that callback
    else
        m_thread.join();
}

void CGeocoder::Run() {
    for (;;) {
        Request request{};
        {
            std::unique_lock<std::mutex> guard(m_lock);
            // The predicate covers spurious wake-ups and a request queued before the thread began
            // to wait.
            m_wake.wait(guard, [this] { return m_bStopped || !m_queue.empty(); });
            if (m_bStopped) return;
            request = m_queue.front();
            m_queue.pop_front();
        }
        ReverseAnswer answer;
        bool bFound = Lookup(request.lon, request.lat, answer);
        MAP_GeocoderCB pfn = nullptr;
        void* pUser = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Close may have run during the request; the answer is then dropped.
            if (m_bStopped) return;
            pfn = m_pfnCallback;
            pUser = m_pUser;
        }
        if (!pfn) continue;
        std::u16string address = bFound ? platform::Utf8ToUtf16(answer.address) : std::u16string();
        std::u16string city = bFound ? platform::Utf8ToUtf16(answer.city) : std::u16string();
        // Both texts are locals of this pass, so the pointers are valid only during the callback.
        // A failed look-up is still reported, with 0 and empty texts.
        pfn(bFound ? 1 : 0, address.c_str(), city.c_str(), request.pKey, 0, pUser);
    }
}

std::string CGeocoder::MakeUrl(double lon, double lat) const {
    return m_baseUrl + "reverse?format=jsonv2&lat=" + FormatDegrees(lat) + "&lon=" + FormatDegrees(lon) +
           "&accept-language=" + m_language;
}

bool CGeocoder::Lookup(double lon, double lat, ReverseAnswer& out) {
    if (m_baseUrl.empty() || m_bStopping) return false;
    std::string body;
    if (!Fetch(MakeUrl(lon, lat), body)) return false;
    return ParseReverseAnswer(body, out);
}

bool CGeocoder::Fetch(const std::string& url, std::string& body) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    Transfer transfer{&body, &m_bStopping};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which does not suit a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kRequestTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "orvane-cartola/1");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // libcurl calls the progress function only when NOPROGRESS is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // Redirects are not followed by default, so a 301 counts as a failure like any status but 200.
    return rc == CURLE_OK && status == 200;
}

}  // namespace cartola
