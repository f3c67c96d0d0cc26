#pragma once

// The Qt program of the shell's benchmarks: a throwaway home (secrets and settings in it), Qt's offscreen
// platform unless another is set, the window layer and the controls, every tip answered OK, the client
// configuration read. Language and skin are the benchmark's own.

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

class ShellBenchApp {
public:
    ShellBenchApp(int& argc, char** argv);

private:
    QTemporaryDir m_home;  // before the application: its environment points here
    std::unique_ptr<QApplication> m_app;
};
