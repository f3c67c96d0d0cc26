#pragma once

// Folders and path texts. Folders are returned with a trailing '/', the form the program joins names to.
// "\" is accepted everywhere as a separator and becomes '/'.

#include <string>
#include <string_view>

namespace platform {

// Folder of the running program.
std::string ModuleFolder();
// The running program's file name without folder and extension (the part before its last dot).
std::string ModuleBaseName();
// Folder of the shared object that holds the given address (pass the address of a function of that library).
std::string LibraryFolder(const void* addressInLibrary);
// $XDG_DATA_HOME or ~/.local/share: the stand-in for the application-data folder.
std::string AppDataFolder();
// $XDG_CONFIG_HOME or ~/.config.
std::string ConfigFolder();

// "\" to '/', runs of separators collapsed (a leading "//" kept as one).
std::string NormalisePath(std::string_view path);

// A single file-name component from untrusted text (server, device or user): separators, ':' and control
// characters become '_', leading dots become '_' (so "." and ".." cannot result), a name longer than 255 bytes
// is cut at a UTF-8 character boundary, and an empty result becomes "_". Text that is already a safe name
// comes back unchanged.
std::string SafeNameComponent(std::string_view text);

// True when path, after normalisation and lexical removal of "." and "..", lies below folder (the folder
// itself is not inside). Symbolic links are not followed.
bool IsInsideFolder(std::string_view folder, std::string_view path);

// Creates the folder and its parents; true when it exists afterwards.
bool EnsureFolder(const std::string& folder);

}  // namespace platform
