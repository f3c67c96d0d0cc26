// The program's entry: the application with the test control and the screenshot tour when a run asks for them.

#include <malloc.h>

#include <csignal>

#include "app/TarnvikApp.h"
#include "automation/Automation.h"

int main(int argc, char* argv[]) {
    // Under a file-size limit (ulimit -f) the first write past it would end the process, and the main window and
    // whatever is open with it; ignored, that write fails with EFBIG, which an export tells as a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // A heap grows by whole 64 MiB at a time instead of page by page: the loader's thread makes the objects of a
    // whole fleet (about a GiB at 200,000 vehicles), and a step per page cost it a system call each. Pages not yet
    // touched take no memory.
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    // No fast lists: the millions of small blocks of a fleet and its tree that a reload frees beside the UI thread
    // would wait there unmerged until a larger request or the trim merged them all at once under the heap's lock,
    // and the UI thread waited on that lock for 100-200 ms. Freed blocks merge as they go instead; each thread's own
    // cache keeps small requests quick.
    mallopt(M_MXFAST, 0);
    return CTarnvikApp::Main(argc, argv, &shell::CAutomation::Make);
}
