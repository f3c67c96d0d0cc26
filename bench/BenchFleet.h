#pragma once

// A simulated platform's fleet in the model, as the benchmarks of the client's windows need it.

#include <cstdint>
#include <string>
#include <vector>

#include "Fleet.h"

// The fleet's device-list records (platsim's own, UTF-8 texts) read into the model as a version-2 login does.
void LoadBenchFleet(const platsim::CFleet& fleet);
// The model's vehicles and devices emptied again.
void ClearBenchFleet();

// A status poll of every device as the network library hands it over: the 104-byte records, then one online byte
// each, in the order of the IDNOs.
struct BenchStatusPoll {
    std::vector<std::string> idnos;
    std::vector<uint8_t> records;
    std::vector<unsigned char> online;
};
// The fleet `platsim --scale <vehicles>` serves (two devices a vehicle) read into the model as LoadBenchFleet does,
// and the first poll platsim answers for it: each device's record and online state as its fleet state gives them
// (each vehicle's first device online, its second offline).
BenchStatusPoll LoadScaleFleet(int vehicles);
// The poll taken into the model as the status updater takes it, for benchmarks without the device tree pane: each
// device's online state and each vehicle's records.
void TakeStatusPoll(const BenchStatusPoll& poll);
