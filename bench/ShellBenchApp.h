#pragma once

// The Qt program of the shell's benchmarks: a throwaway home (secrets and settings in it), Qt's offscreen
// platform unless another is set, the window layer and the controls, every tip answered OK, the client
// configuration read. Language and skin are the benchmark's own.

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

// Puts one vehicle "TRUCK-01" ("Truck 01", the given id) with its main device "D10001" (id 1) and that many
// channels (0: none listed) into the model's registries.
void AddBenchVehicle(int vehicleId, int channels);

class ShellBenchApp {
public:
    ShellBenchApp(int& argc, char** argv);

private:
    QTemporaryDir m_home;  // before the application: its environment points here
    std::unique_ptr<QApplication> m_app;
};
