#pragma once

// A private folder for the files a target reads, made on first use and removed at exit. One thread only.

#include <string>
#include <string_view>

namespace scratch {

// The folder, with a trailing '/'.
const std::string& Folder();
// Replaces the file (a new file each time, so the profile cache never takes it for the one before) and returns
// its path.
std::string WriteFile(const std::string& name, std::string_view bytes);
// Removes the files written since the last call, and lets the profile cache forget them: what an input made
// must not outlive it, or libFuzzer takes it for a leak and scans for one after every input.
void RemoveFiles();

}  // namespace scratch
