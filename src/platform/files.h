#pragma once
// File copies that never leave a partial destination.
#include <QString>

namespace platform {

// Copies the regular file src over dst: into a temporary file beside dst,
// flushed to disk, then renamed over it, so dst is either the old file or a
// whole copy. False when src cannot be read or the copy fails (dst is then
// untouched).
bool CopyFileReplacing(const QString& src, const QString& dst);

// Makes dst a second name of the regular file src: a hard link made under a
// temporary name beside dst, then renamed over it. Where no link can be made
// (src a symbolic link, another file system, one without links) it copies as
// CopyFileReplacing does. Both names share one file, so this suits only a src
// that is always replaced through a new file, never written in place.
bool LinkFileReplacing(const QString& src, const QString& dst);

} // namespace platform
