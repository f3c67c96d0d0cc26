#include "ShellTestSupport.h"
#include "app/WireSubsystems.h"

// The program's wiring of the subsystems to each other and to the main window's panes.
void shelltest::WireForTests() {
    WireSubsystems();
}
