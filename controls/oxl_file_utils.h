#pragma once
// File, path and shell helpers of the utility library. Paths may be stored Windows paths: a
// drive-letter or UNC path names nothing on this system.

#include <cstddef>
#include <string>
#include <string_view>

// False on any error, for a missing path and for a file.
bool IsDirectory(std::string_view path);
// False for an empty path, a missing one and a folder.
bool IsExistingFile(std::string_view path);

// "C:" of "C:\x", "\\server\share" of "\\server\share\x", "" when there is none.
std::string ExtractFileDrive(std::string_view path);

// The path with each existing component as the system displays it. Paths without a drive (every
// path of this system) and UNC paths come back unchanged; the components of a drive-letter path
// match nothing here and so stay as typed, joined by "\".
std::string LongPathName(std::string_view path);

// The shell's allocator: memory handed to and taken back from shell services.
void* ShellAlloc(std::size_t size);
// Null item: true. An item of the shell's allocator is freed and cleared: true. Anything else:
// false, item unchanged.
bool FreeShellAllocated(void*& item);
