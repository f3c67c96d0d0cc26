#include "ShellTestSupport.h"

// A subsystem's tests link it without the shell: its host members stay empty unless a test fills them.
void shelltest::WireForTests() {}
