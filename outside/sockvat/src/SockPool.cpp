/*
 * Owns the asio context, the threads that run it and the table of endpoints by id. Start has to
 * come before Open, which refuses while there is no work guard. Stop empties the table, closes the
 * endpoints and joins the threads once the remaining handlers have run.
 */
#include "SockPool.h"

namespace sockvat {

CSockPool::CSockPool(int nThreadCount, size_t nMaxConns) : m_nThreadCount(nThreadCount), m_nMaxConns(nMaxConns) {}

CSockPool::~CSockPool() {
    Stop();
}

bool CSockPool::Start() {
    // The work guard keeps run() from returning while no endpoint has anything pending.
    m_work.emplace(m_io.get_executor());
    try {
        for (int i = 0; i < m_nThreadCount; ++i) m_threads.emplace_back([this] { m_io.run(); });
    } catch (const std::system_error&) {
        // Some threads may already be running; Stop joins them before the failure is reported.
        Stop();
        return false;
    }
    return true;
}

void CSockPool::Stop() {
    std::map<uint64_t, std::shared_ptr<CEndpoint>> endpoints;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        endpoints.swap(m_endpoints);
    }
    for (auto& [nId, pEndpoint] : endpoints) pEndpoint->Close();
    endpoints.clear();
    // Without the guard, run() returns once no work is left, so the joins below also wait for TCP
    // writes that are still draining.
    m_work.reset();
    for (auto& thread : m_threads) {
        if (thread.joinable()) thread.join();
    }
    m_threads.clear();
}

std::shared_ptr<CEndpoint> CSockPool::Open(bool bUdp) {
    std::shared_ptr<CEndpoint> pEndpoint;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_endpoints.size() >= m_nMaxConns || !m_work.has_value()) return nullptr;
        // Ids count up from 1 and are not reused, so the id of a closed endpoint cannot name a
        // newer one.
        pEndpoint = std::make_shared<CEndpoint>(m_io, m_nNextId++, bUdp);
    }
    if (bUdp && !pEndpoint->OpenUdp()) {
        // Never entered the table: nobody holds its id, and no callback was set that could fire.
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_endpoints.emplace(pEndpoint->Id(), pEndpoint);
    return pEndpoint;
}

std::shared_ptr<CEndpoint> CSockPool::Find(uint64_t nId) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_endpoints.find(nId);
    return it == m_endpoints.end() ? nullptr : it->second;
}

bool CSockPool::Close(uint64_t nId) {
    std::shared_ptr<CEndpoint> pEndpoint;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_endpoints.find(nId);
        if (it == m_endpoints.end()) return false;
        pEndpoint = it->second;
        m_endpoints.erase(it);
    }
    pEndpoint->Close();
    return true;
}

}  // namespace sockvat
