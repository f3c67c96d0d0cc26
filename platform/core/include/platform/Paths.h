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
// The user's temporary folder, the stand-in for the per-user one of Windows: a folder of this user's own that
// no other user of the machine can enter, so none can give, replace or refuse the files put there.
// "$XDG_RUNTIME_DIR/orvane/" when the session has a runtime folder of this user's closed to others, else
// "$XDG_CACHE_HOME/orvane/" (~/.cache/orvane/). See PrivateFolder for how it is made and checked; empty when
// neither can be had.
std::string UserTempFolder();
// A sub-folder of the user's temporary folder (name made a safe component), made and checked as PrivateFolder
// does; empty when it cannot be had.
std::string UserTempSubFolder(std::string_view name);
// The user's cache folder of the program, where large files go that the program can fetch again (downloaded
// pictures): "$XDG_CACHE_HOME/orvane/" (~/.cache/orvane/), on disk, never the memory-backed runtime folder. Made
// and checked as PrivateFolder does; empty when it cannot be had.
std::string UserCacheFolder();
// A sub-folder of the user's cache folder (name made a safe component), made and checked the same way; empty when
// it cannot be had.
std::string UserCacheSubFolder(std::string_view name);
// The folder as one of this user's own: made 0700 when missing; an existing one is taken only when it is a
// folder (not a link to one) owned by this user that no one else could write into, and is closed to others
// when they could still look into it. False otherwise: a folder another user made there first, a link, a
// file, a folder others could have put files into.
bool PrivateFolder(const std::string& folder);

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
