/*
 * Checks how the trim tool's command template becomes a program and an argument list, and how that
 * command is started. BuildCommand is tested alone with a fixed folder and file name; Run takes
 * its template from the global TrimMP3Tool, and what it starts is read back from the calls Shell
 * records. Splitting comes before replacing, so blanks and quotes in a file name cannot change the
 * number of arguments.
 */
#include "app/globals.h"
#include "mainwindow/trimcommand.h"
#include "platform/folders.h"
#include "platform/shell.h"

#include <gtest/gtest.h>

namespace {

const QString kApp = QStringLiteral("/opt/quorvane");
// A recording named after a stream title that tries to break out of a shell.
const QString kHostile = QStringLiteral("/home/u/Rec/a \"b\" $(rm -rf ~); `id` 'x' \\ %20.mp3");

} // namespace

TEST(TrimCommand, TemplateIsSplitIntoWordsBeforeThePlaceholdersAreReplaced)
{
    struct Case {
        const char* name;
        QString templ;
        QString program;
        QStringList args;
    };
    // Single quotes keep everything literally. Inside double quotes a backslash escapes a quote or
    // another backslash but stays in front of other characters, so \x remains \x. Outside quotes
    // it joins a blank to the word, and "" yields an empty argument.
    const Case cases[] = {
        {"the path is one argument", "%APP%/cut --in %MP3FILE%", kApp + "/cut", {"--in", kHostile}},
        {"default command", "%APP%/mp3Tools/mp3DirectCut/mp3DirectCut.exe %MP3FILE%",
         kApp + "/mp3Tools/mp3DirectCut/mp3DirectCut.exe", {kHostile}},
        {"quoted placeholder gets no quotes of its own", "cut \"%MP3FILE%\"", "cut", {kHostile}},
        {"placeholder inside a word", "cut '--file=%MP3FILE%' -o%APP%/out", "cut",
         {"--file=" + kHostile, "-o" + kApp + "/out"}},
        {"quotes and escapes of the template",
         R"("/opt/my tools/cut" -a "two  words" 'single $x \n' back\ slash "q\"d\\e\x" "" end)", "/opt/my tools/cut",
         {"-a", "two  words", "single $x \\n", "back slash", "q\"d\\e\\x", "", "end"}},
        {"blanks, tabs and line ends separate", "  cut\t-a \n -b  ", "cut", {"-a", "-b"}},
        {"placeholders are case-sensitive", "cut %mp3file% %App% %APP", "cut", {"%mp3file%", "%App%", "%APP"}},
        {"no expansion or operators", "cut $HOME ~ *.mp3 a;b |", "cut", {"$HOME", "~", "*.mp3", "a;b", "|"}},
    };
    for (const Case& c : cases) {
        const auto command = trimtool::BuildCommand(c.templ, kApp, kHostile);
        // Stops before the empty optional would be dereferenced below.
        ASSERT_TRUE(command.has_value()) << c.name;
        EXPECT_EQ(command->program, c.program) << c.name;
        EXPECT_EQ(command->args, c.args) << c.name;
    }
}

TEST(TrimCommand, ReplacedTextIsNotLookedAtAgain)
{
    // Each value contains the other's placeholder. Replacing %APP% first and then scanning the
    // result for %MP3FILE% would turn the program into "/odd//rec/%APP%.mp3/cut".
    const auto command = trimtool::BuildCommand("%APP%/cut %MP3FILE%", "/odd/%MP3FILE%", "/rec/%APP%.mp3");
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->program, "/odd/%MP3FILE%/cut");
    EXPECT_EQ(command->args, QStringList{"/rec/%APP%.mp3"});
}

TEST(TrimCommand, EmptyOrUnsplittableTemplateGivesNothingToStart)
{
    // In order: no words, only blanks, two unclosed quotes, a backslash with nothing after it, and
    // a template that splits well but whose program word is empty.
    for (const char* templ : {"", "   ", "cut \"open", "cut 'open", "cut x\\", "\"\" %MP3FILE%"})
        EXPECT_FALSE(trimtool::BuildCommand(QString::fromLatin1(templ), kApp, kHostile).has_value()) << templ;
}

TEST(TrimCommand, RunStartsTheSettingsCommandThroughTheArgumentListStart)
{
    TrimMP3Tool = QStringLiteral("%APP%/cut --in %MP3FILE%");
    EXPECT_TRUE(trimtool::Run(kHostile));
    ASSERT_EQ(Shell::Calls().size(), 1);
    EXPECT_EQ(Shell::Calls()[0].kind, "run");
    EXPECT_EQ(Shell::Calls()[0].target, platform::ProgramFolder() + "/cut");
    EXPECT_EQ(Shell::Calls()[0].args, (QStringList{"--in", kHostile}));

    // A start that fails is still recorded, which accounts for the second call; the unclosed quote
    // below adds none.
    Shell::SetFakeRunResult(false);
    EXPECT_FALSE(trimtool::Run(kHostile)) << "a tool that cannot start";
    TrimMP3Tool = QStringLiteral("cut \"%MP3FILE%");
    EXPECT_FALSE(trimtool::Run(kHostile));
    EXPECT_EQ(Shell::Calls().size(), 2) << "nothing started for a template that cannot be split";
}
