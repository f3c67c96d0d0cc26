#pragma once

// The lifetime of a configuration plug-in library, included once by each plug-in's exports file (each
// library gets its own copy of these hooks).

#include <dlfcn.h>

#include "foundation/Language.h"
#include "foundation/LogWriter.h"

namespace {

// The library stays mapped once loaded, even after the host frees it: Qt keeps pointers into a widget
// library (its metaobjects, its static texts) that an unmapped library would leave dangling.
__attribute__((constructor)) void PinLibrary() {
    Dl_info self;
    if (dladdr(reinterpret_cast<void*>(&PinLibrary), &self) != 0 && self.dli_fname != nullptr)
        dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// The plug-in's own language table and log writer go at the end of the process.
__attribute__((destructor)) void ReleasePluginSingletons() {
    CLanguage::ReleaseInstance();
    CLogWriter::ReleaseInstance();
}

}  // namespace
