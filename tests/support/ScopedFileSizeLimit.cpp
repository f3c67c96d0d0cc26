/*
 * Lowers only the soft file size limit, so that restoring it needs no privilege, and ignores
 * SIGXFSZ for as long as the limit is lowered.
 */
#include "ScopedFileSizeLimit.h"

#include <csignal>

namespace testsupport {

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = m_saved;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedSignal);
}

}  // namespace testsupport
