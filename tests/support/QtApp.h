#pragma once

namespace testsupport {

// Runs prepare just before the test program's QApplication is made (a program whose windows need settings that
// only apply before the application exists registers it from a static initialiser).
bool PrepareQtApplicationWith(void (*prepare)());

}  // namespace testsupport
