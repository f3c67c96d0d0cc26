#pragma once

#include <memory>
#include <string>

#include "DirectoryServer.h"
#include "Fleet.h"
#include "Recorder.h"
#include "UserDataServer.h"

namespace platsim {

// The simulated platform: its fleet, its recorder and its servers (now the directory/user server; data and
// media servers join here). Loopback only.
class CPlatSim {
public:
    struct Options {
        unsigned short dirPort = 0;   // 0: chosen by the kernel
        unsigned short userPort = 0;  // 0: chosen by the kernel
        CDirectoryServer::Options directory;
    };

    explicit CPlatSim(CFleet fleet = CFleet::Demo());
    ~CPlatSim();

    bool Start(const Options& options);
    void Stop();

    CFleet& Fleet() { return m_fleet; }  // change only before Start
    CRecorder& Recorder() { return m_recorder; }
    CDirectoryServer& Directory() { return *m_directory; }
    // The user server's TCP side for downloads, queries and subscriptions, on the user server's port number.
    CUserDataServer& UserData() { return *m_userData; }
    // One line per server: where it listens.
    std::string Describe() const;

private:
    CFleet m_fleet;
    CRecorder m_recorder;
    std::unique_ptr<CDirectoryServer> m_directory;
    std::unique_ptr<CUserDataServer> m_userData;
};

}  // namespace platsim
