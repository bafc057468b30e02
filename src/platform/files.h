#pragma once
// File copies that never leave a partial destination.
#include <QString>

namespace platform {

// Copies the regular file src over dst: into a temporary file beside dst,
// then renamed over it, so dst is either the old file or a whole copy.
// False when src cannot be read or the copy fails (dst is then untouched).
bool CopyFileReplacing(const QString& src, const QString& dst);

} // namespace platform
