/*
 * Hands links to the shell and scans text by ANSI code: "z" (122) passes, "{" (123) marks it
 * corrupt, and empty text passes.
 */
#include "app/moddata.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace modData {

void OpenUrl(const QString& target) { Shell::OpenUrl(target); }

bool IsMetadataCorrupt(const QString& text)
{
    for (const QChar c : text) {
        const int code = platform::AnsiCode(c);
        if (code == 0 || code == 10 || code == 13)
            continue;
        if (code > 122 || code < 32)
            return true;
    }
    return false;
}

} // namespace modData
