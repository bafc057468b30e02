/*
 * Builds the trim tool's command line from the template in TrimMP3Tool and starts it. The template
 * is split into words by shell-like quoting rules first, and the placeholders are filled in word
 * by word afterwards, so a folder or file name with blanks or quotes stays within one argument. A
 * template that cannot be split, or that yields no program, starts nothing.
 */
#include "mainwindow/trimcommand.h"

#include "app/globals.h"
#include "platform/folders.h"
#include "platform/shell.h"

namespace trimtool {

namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); }

// The characters a backslash escapes inside double quotes.
bool EscapedInDoubleQuotes(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('$') || c == QLatin1Char('`')
        || c == QLatin1Char('\n');
}

// "%APP%" and "%MP3FILE%" replaced in one pass, so nothing put in is looked
// at again.
QString Substitute(const QString& word, const QString& appFolder, const QString& mp3File)
{
    static const QString app = QStringLiteral("%APP%");
    static const QString file = QStringLiteral("%MP3FILE%");
    QString out;
    for (int i = 0; i < word.size();) {
        // Tested at each position of the template word only: an MP3 file whose own name contains
        // %APP% keeps that text.
        if (QStringView(word).mid(i).startsWith(app)) {
            out += appFolder;
            i += app.size();
        } else if (QStringView(word).mid(i).startsWith(file)) {
            out += mp3File;
            i += file.size();
        } else {
            out += word[i++];
        }
    }
    return out;
}

} // namespace

std::optional<QStringList> SplitWords(const QString& text)
{
    QStringList words;
    QString word;
    bool inWord = false; // also an empty quoted word is a word
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsBlank(c)) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        // Set before any quote is read, so '' yields an empty word although nothing is appended.
        inWord = true;
        if (c == QLatin1Char('\\')) {
            // A backslash as the last character has nothing to escape, which makes the whole text
            // invalid.
            if (++i == text.size())
                return std::nullopt;
            if (text[i] != QLatin1Char('\n')) // backslash and line end join the lines
                word += text[i];
        } else if (c == QLatin1Char('\'')) {
            // Single quotes take everything literally, backslashes included, up to the next single
            // quote.
            const int end = text.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0)
                return std::nullopt;
            word += text.mid(i + 1, end - i - 1);
            // Stops on the closing quote; the loop's own step moves past it.
            i = end;
        } else if (c == QLatin1Char('"')) {
            for (++i;; ++i) {
                if (i == text.size())
                    return std::nullopt;
                const QChar d = text[i];
                if (d == QLatin1Char('"'))
                    break;
                // Before any other character the backslash itself stays: "C:\Music" in double
                // quotes is kept as written, while unquoted it becomes C:Music.
                if (d == QLatin1Char('\\') && i + 1 < text.size() && EscapedInDoubleQuotes(text[i + 1])) {
                    if (text[++i] != QLatin1Char('\n'))
                        word += text[i];
                } else {
                    word += d;
                }
            }
        } else {
            // Neighbouring pieces join without a break: a"b c"d is the single word ab cd.
            word += c;
        }
    }
    if (inWord)
        words << word;
    return words;
}

std::optional<Command> BuildCommand(const QString& commandTemplate, const QString& appFolder, const QString& mp3File)
{
    const std::optional<QStringList> words = SplitWords(commandTemplate);
    if (!words || words->isEmpty())
        return std::nullopt;
    Command command;
    command.program = Substitute(words->front(), appFolder, mp3File);
    // Reached when the first word is '' or is just a placeholder whose value is empty.
    if (command.program.isEmpty())
        return std::nullopt;
    for (qsizetype i = 1; i < words->size(); ++i)
        command.args << Substitute(words->at(i), appFolder, mp3File);
    return command;
}

bool Run(const QString& mp3File)
{
    const std::optional<Command> command = BuildCommand(TrimMP3Tool, platform::ProgramFolder(), mp3File);
    // Without a command the result is false and Shell::Run is not called.
    return command && Shell::Run(command->program, command->args);
}

} // namespace trimtool
