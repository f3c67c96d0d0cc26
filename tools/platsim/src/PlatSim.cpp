#include "PlatSim.h"

namespace platsim {

CPlatSim::CPlatSim(CFleet fleet)
    : m_fleet(std::move(fleet)), m_directory(std::make_unique<CDirectoryServer>(&m_fleet, &m_recorder)) {}

CPlatSim::~CPlatSim() {
    Stop();
}

bool CPlatSim::Start(const Options& options) {
    return m_directory->Start(options.dirPort, options.userPort, options.directory);
}

void CPlatSim::Stop() {
    m_directory->Stop();
}

std::string CPlatSim::Describe() const {
    return "directory server: udp 127.0.0.1:" + std::to_string(m_directory->DirPort()) +
           "\nuser server: udp 127.0.0.1:" + std::to_string(m_directory->UserPort()) + "\n";
}

}  // namespace platsim
