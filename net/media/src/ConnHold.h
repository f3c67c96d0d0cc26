#pragma once

namespace streamora {

class CNetConn;

// Holds a reference on a connection object for a scope, so that the manager's sweep cannot delete it while
// the scope still uses it (a Run whose callback stops the channel, Stop's locked section).
class CConnHold {
public:
    explicit CConnHold(CNetConn* pConn);
    ~CConnHold();
    CConnHold(const CConnHold&) = delete;
    CConnHold& operator=(const CConnHold&) = delete;

private:
    CNetConn* m_pConn;
};

}  // namespace streamora
