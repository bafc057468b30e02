#pragma once
// The recording window's command-line switches: reading them into the
// window's fields, and writing the command line a scheduled recording runs.
#include <QDateTime>
#include <QString>

struct RecordingSwitches {
    QString Save;          // txtSave: the path template
    QString Stream;        // txtStream: the stream address
    QString Station;       // LblStation: the station name
    bool SingleSong = false;
    bool Hibernate = false;
    bool ShutDown = false;
    int OptBreak = -1;     // -1 none selected, 0 minutes, 1 megabytes
    QString BreakText[2] = {QStringLiteral("60"), QStringLiteral("100")};
    bool Minimised = false;
    int MonitorToggles = 0; // "-m" acts as a click on the Monitor button
};

// Reads the switches of a command line (already trimmed) into s. Words are
// split at every blank; a value of -a, -s and -w runs up to the next word
// beginning with "-" (joined without a blank for -a and -s, with one blank
// for -w); -t and -b take the next word.
void ApplyCommandSwitches(const QString& commandArgs, RecordingSwitches& s);

// The command line of a scheduled recording: -s, -a, -w, then -n, -xh or
// -xs, -t or -b, and -v last. Each value is written only up to its first
// word that begins with "-" (and -t, -b with one word), which is all the
// reader takes back: no word of a value is ever read as a switch.
QString BuildCommandLine(const RecordingSwitches& s);

// "%STATION%_%DATE%_%TIME%" with the station name, yyyy-mm-dd and hh-nn.
QString BuildTaskName(const QString& station, const QDateTime& now);
