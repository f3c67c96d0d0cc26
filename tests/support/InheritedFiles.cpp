/*
 * Collects what ls, run through popen, prints about its own open descriptors; the result stays
 * empty when popen fails.
 */
#include "InheritedFiles.h"

#include <cstdio>

namespace testsupport {

std::string InheritedFiles() {
    std::string listing;
    if (FILE* child = ::popen("ls -l /proc/self/fd/", "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, child) != nullptr) listing += line;
        ::pclose(child);
    }
    return listing;
}

}  // namespace testsupport
