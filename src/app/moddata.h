#pragma once
#include <QString>

namespace modData {

// Opens a web link (http or https with a host only; anything else is ignored).
void OpenUrl(const QString& target);
// True when the text holds a character whose ANSI code is below 32 or above
// 122, other than 0, 10 and 13.
bool IsMetadataCorrupt(const QString& text);

} // namespace modData
