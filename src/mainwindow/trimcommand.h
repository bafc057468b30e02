#pragma once
// The trim tool's command line, built from the user's command template
// without any shell: the template is split into words first, the way a
// shell splits them (blanks between words, single and double quotes,
// backslash escapes), and only then are "%APP%" (the program folder) and
// "%MP3FILE%" (the chosen recording) replaced inside the words. So a
// recording's path is one argument whatever it holds (quotes, blanks, "$",
// ";", back-quotes), and nothing in it is ever read as part of the command.
// Nothing is expanded: no variables, no "~", no wildcards, no operators.
#include <QString>
#include <QStringList>
#include <optional>

namespace trimtool {

struct Command {
    QString program;
    QStringList args;
};

// The words of a command text; nothing when a quote is left open or the
// text ends in a lone backslash.
std::optional<QStringList> SplitWords(const QString& text);

// The program and its arguments; nothing when the template is empty,
// cannot be split or names no program.
std::optional<Command> BuildCommand(const QString& commandTemplate, const QString& appFolder, const QString& mp3File);

// Starts the trim tool (the TrimMP3Tool command) on a recording through the
// shell service's argument-list start. False when there is nothing to start
// or it could not be started.
bool Run(const QString& mp3File);

} // namespace trimtool
