// The platform's file area: names are percent-decoded, and anything that is not a plain name is not found.

#include <gtest/gtest.h>

#include "DataServer.h"
#include "FileArea.h"

using namespace platsim;

TEST(FileAreaTest, OnlyPlainNamesOfStoredUploadsAreServed) {
    CDataServer data;
    for (const char* path : {"/devfile/", "/devfile/x.bin", "/devfile/%zz", "/devfile/%4", "/devfile/a%2Fb.bin",
                             "/devfile/../x.bin", "/other/x.bin"})
        EXPECT_FALSE(FileAreaPage(data, path)) << path;
}
