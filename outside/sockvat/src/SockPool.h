#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <asio.hpp>

#include "Endpoint.h"

namespace sockvat {

// The running pool: IO threads and the table of open endpoints. An endpoint leaves the table when it is
// closed, so a stale handle finds nothing.
class CSockPool {
public:
    CSockPool(int nThreadCount, size_t nMaxConns);
    ~CSockPool();
    CSockPool(const CSockPool&) = delete;
    CSockPool& operator=(const CSockPool&) = delete;

    bool Start();
    // Closes every endpoint, lets their last handlers and free callbacks run, joins the threads.
    void Stop();

    std::shared_ptr<CEndpoint> Open(bool bUdp);
    std::shared_ptr<CEndpoint> Find(uint64_t nId);
    // Removes the endpoint from the table and closes it; false when it was not there.
    bool Close(uint64_t nId);

private:
    asio::io_context m_io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_work;
    std::vector<std::thread> m_threads;
    const int m_nThreadCount;
    const size_t m_nMaxConns;

    // guarded by m_lock
    std::mutex m_lock;
    std::map<uint64_t, std::shared_ptr<CEndpoint>> m_endpoints;
    uint64_t m_nNextId = 1;
};

}  // namespace sockvat
