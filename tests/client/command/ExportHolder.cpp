// A process holding the file of an export into the folder of the path it is given, as an export does on a file
// system without unnamed files while it packs: it makes the file, writes into it, says "held" on its output and
// waits until it is killed (or its input closes: then it ends as an export that failed, and the file goes).

#include <QString>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "services/ExportTarget.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    CExportTarget::SetUnnamedFilesForTests(false);
    CExportTarget target(QString::fromLocal8Bit(argv[1]));
    if (target.Error() != 0 || target.Open() != 0) return 1;
    const int writer = ::open(target.WriterName().constData(), O_WRONLY | O_CLOEXEC);
    if (writer < 0 || ::write(writer, "PK", 2) != 2) return 1;
    std::puts("held");
    std::fflush(stdout);
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    ::close(writer);
    return 0;
}
