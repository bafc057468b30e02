/*
 * Turns a command line into recording switches and builds such a line from them. Both sides share
 * one rule: a value runs until the next word that begins with "-", so the builder cuts its values
 * there before writing them.
 */
#include "recorder/cmdswitches.h"
#include "platform/text.h"

void ApplyCommandSwitches(const QString& commandArgs, RecordingSwitches& s)
{
    // A single character cannot hold a switch. Settings not named on the line keep the values the
    // caller put in s.
    if (commandArgs.size() <= 1)
        return;
    const QStringList words = platform::Split(commandArgs, QStringLiteral(" "));
    const int n = words.size();
    // Moves i onto the last word taken, so the main loop goes on with the next switch. The old
    // value is cleared even when no word follows.
    auto takeValue = [&](int& i, QString& target, const QString& joiner) {
        target.clear();
        // A flag rather than a test for an empty target, because doubled blanks produce empty
        // words and the first word may be one of them.
        bool first = true;
        while (i + 1 < n && !words[i + 1].startsWith(QLatin1Char('-'))) {
            ++i;
            if (first)
                target = words[i];
            else
                target += joiner + words[i];
            first = false;
        }
    };
    for (int i = 0; i < n; ++i) {
        const QString& w = words[i];
        if (w == QLatin1String("-v")) {
            s.Minimised = true;
        } else if (w == QLatin1String("-a")) {
            takeValue(i, s.Stream, QString());
        } else if (w == QLatin1String("-s")) {
            takeValue(i, s.Save, QString());
        } else if (w == QLatin1String("-w")) {
            takeValue(i, s.Station, QStringLiteral(" "));
        } else if (w == QLatin1String("-t") || w == QLatin1String("-b")) {
            // The word after is looked at again (and skipped as no switch).
            if (i + 1 < n) {
                const int which = w == QLatin1String("-t") ? 0 : 1;
                s.BreakText[which] = words[i + 1];
                s.OptBreak = which;
            }
        } else if (w == QLatin1String("-n")) {
            s.SingleSong = true;
        } else if (w == QLatin1String("-xh")) {
            s.Hibernate = true;
            // The two power actions exclude each other, so the last one on the line wins.
            s.ShutDown = false;
        } else if (w == QLatin1String("-xs")) {
            s.ShutDown = true;
            s.Hibernate = false;
        } else if (w == QLatin1String("-m")) {
            ++s.MonitorToggles;
        }
    }
}

namespace {

// A value as the reader takes it back: its words up to the first one that
// begins with "-". The rest would be read as switches, so a station name
// such as "Jazz -xs" cannot power the machine off.
QString UpToSwitch(const QString& value)
{
    QStringList words = platform::Split(value, QStringLiteral(" "));
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i].startsWith(QLatin1Char('-'))) {
            // A value that starts with "-" ends up empty; "Jazz -xs" becomes "Jazz".
            words.resize(i);
            break;
        }
    }
    return words.join(QLatin1Char(' '));
}

// The one word the reader takes behind -t or -b.
QString FirstWord(const QString& value) { return UpToSwitch(platform::Split(value, QStringLiteral(" ")).value(0)); }

} // namespace

QString BuildCommandLine(const RecordingSwitches& s)
{
    // An empty value leaves two blanks in a row, which split into an empty word; the reader takes
    // that as the value and still sees the next switch.
    QString c = QStringLiteral("-s ") + UpToSwitch(s.Save) + QStringLiteral(" -a ") + UpToSwitch(s.Stream) +
                QStringLiteral(" -w ") + UpToSwitch(s.Station);
    if (s.SingleSong)
        c += QStringLiteral(" -n");
    if (s.Hibernate)
        c += QStringLiteral(" -xh");
    else if (s.ShutDown)
        c += QStringLiteral(" -xs");
    // An empty break text is kept apart from " -v" in the same way. Any OptBreak other than 0 or 1
    // writes neither switch.
    if (s.OptBreak == 0)
        c += QStringLiteral(" -t ") + FirstWord(s.BreakText[0]);
    else if (s.OptBreak == 1)
        c += QStringLiteral(" -b ") + FirstWord(s.BreakText[1]);
    // Written whatever s.Minimised holds, so a run started from this line is always minimised.
    c += QStringLiteral(" -v");
    return c;
}

QString BuildTaskName(const QString& station, const QDateTime& now)
{
    QString name = QStringLiteral("%STATION%_%DATE%_%TIME%");
    name.replace(QStringLiteral("%STATION%"), station);
    name.replace(QStringLiteral("%DATE%"), now.toString(QStringLiteral("yyyy-MM-dd")));
    // A 24-hour time with a dash in place of the colon: 14:05 becomes "14-05".
    name.replace(QStringLiteral("%TIME%"), now.toString(QStringLiteral("hh-mm")));
    return name;
}
