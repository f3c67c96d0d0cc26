#pragma once

// A simulated platform's fleet in the model, as the benchmarks of the client's windows need it.

#include "Fleet.h"

// The fleet's device-list records (platsim's own, UTF-8 texts) read into the model as a version-2 login does.
void LoadBenchFleet(const platsim::CFleet& fleet);
// The model's vehicles and devices emptied again.
void ClearBenchFleet();
