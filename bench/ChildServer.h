#pragma once

// A benchmark's server in a child process, forked before the benchmark starts any thread, so that the
// benchmark's own CPU time is the client's alone. The child starts the server, then answers on a pipe: the
// server's CPU time so far, or "clear" (the server forgets what it stored); it ends when the parent closes the
// pipe.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace bench {

// CPU seconds (user and system) of this process.
inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class CChildServer {
public:
    struct Hooks {
        std::function<unsigned short()> start;  // in the child: starts the server; its port, 0 when it failed
        std::function<void()> clear;            // in the child
    };

    explicit CChildServer(const Hooks& hooks) {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0) return;
        if (pipe(fromChild) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(toChild[1]);
            close(fromChild[0]);
            ChildMain(hooks, toChild[0], fromChild[1]);
            _exit(0);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_out = toChild[1];
        m_in = fromChild[0];
        if (m_pid < 0 || !ReadAll(m_in, &m_port, sizeof m_port)) m_port = 0;
    }
    ~CChildServer() {
        if (m_out >= 0) close(m_out);
        if (m_in >= 0) close(m_in);
        if (m_pid > 0) waitpid(m_pid, nullptr, 0);
    }
    CChildServer(const CChildServer&) = delete;
    CChildServer& operator=(const CChildServer&) = delete;

    unsigned short Port() const { return m_port; }
    double CpuSeconds() {
        double seconds = 0;
        return Ask('t', &seconds, sizeof seconds) ? seconds : 0;
    }
    void Clear() {
        char done = 0;
        Ask('c', &done, 1);
    }

private:
    static bool ReadAll(int fd, void* out, size_t n) {
        auto* p = static_cast<char*>(out);
        while (n > 0) {
            const ssize_t r = read(fd, p, n);
            if (r <= 0) return false;
            p += r;
            n -= static_cast<size_t>(r);
        }
        return true;
    }
    static void ChildMain(const Hooks& hooks, int in, int out) {
        const unsigned short port = hooks.start();
        if (write(out, &port, sizeof port) != sizeof port || port == 0) return;
        char request = 0;
        while (read(in, &request, 1) == 1) {
            if (request == 't') {
                const double seconds = ProcessCpuSeconds();
                if (write(out, &seconds, sizeof seconds) != sizeof seconds) return;
            } else if (request == 'c') {
                hooks.clear();
                if (write(out, &request, 1) != 1) return;
            }
        }
    }
    bool Ask(char request, void* answer, size_t n) {
        return m_port != 0 && write(m_out, &request, 1) == 1 && ReadAll(m_in, answer, n);
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_in = -1;
    unsigned short m_port = 0;
};

}  // namespace bench
