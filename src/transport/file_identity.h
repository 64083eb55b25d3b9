#pragma once

#include <string>

// Whether two paths lead to one file, however they are written: relative
// or absolute, through symbolic links or "..", in another case where the
// system ignores case. A file that exists is told by the system's own
// identity of it (device and inode, or volume and file index); one that
// does not exist yet by the path it would be created at, links followed.
// Paths are UTF-8 on every platform.
bool SameFile(const std::string& a, const std::string& b);
