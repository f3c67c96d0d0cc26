#pragma once

// One geocoder handle: a queue of asynchronous look-ups served by the geocoder's own thread, and the
// synchronous look-ups on the caller's thread. Both ask the reverse service over libcurl.
//
// Lock: m_lock guards the queue, the callback and the stop flag. No lock is held across the HTTP request or
// the callback. After Close returns (from another thread) no callback runs.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "cartola/cartola.h"
#include "ReverseAnswer.h"

namespace cartola {

class CGeocoder : public std::enable_shared_from_this<CGeocoder> {
public:
    CGeocoder(std::string baseUrl, std::string language, size_t nQueueSize);
    ~CGeocoder();

    void Start();
    void SetCallback(void* pUser, MAP_GeocoderCB pfnCallback);
    // False when the queue is full or the geocoder is closed.
    bool Enqueue(double lon, double lat, void* pKey);
    // Synchronous look-up; false when not found.
    bool Lookup(double lon, double lat, ReverseAnswer& out);
    void Close();

private:
    struct Request {
        double lon;
        double lat;
        void* pKey;
    };

    void Run();
    bool Fetch(const std::string& url, std::string& body);
    std::string MakeUrl(double lon, double lat) const;

    const std::string m_baseUrl;
    const std::string m_language;
    const size_t m_nQueueSize;
    std::atomic<bool> m_bStopping{false};  // read by the transfer's progress check to cut a request off
    std::thread m_thread;

    std::mutex m_lock;  // guards the members below
    std::condition_variable m_wake;
    std::deque<Request> m_queue;
    void* m_pUser = nullptr;
    MAP_GeocoderCB m_pfnCallback = nullptr;
    bool m_bStopped = false;
};

}  // namespace cartola
