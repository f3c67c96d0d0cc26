#pragma once

// Why an export wrote no workbook, in the kinds the operator is told apart (each has a language text of its own).

enum class ExportFailure {
    None,
    ListChanged,    // the list changed in a way the reading cannot follow
    CannotWrite,    // a folder that cannot be written (no permission, read-only, not a folder)
    NameTooLong,    // the chosen name is longer than the folder's file system takes
    NoRoom,         // the disk is full, or the file grew past what the disk or the process may hold
    CannotReplace,  // the file at the path is in the way and cannot be replaced
    Busy,           // another export of the program writes the same path
    Other,
};

// The kind of failure an errno of a file or folder operation stands for.
ExportFailure ExportFailureOfErrno(int error);
