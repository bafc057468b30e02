/*
 * Checks how the settings of a recording are read from a command line and written back to one.
 * ApplyCommandSwitches changes the fields the line names and leaves the others at their starting
 * values; BuildCommandLine makes a line from such a struct. The later tests pass a struct through
 * both and compare the fields, so the two functions have to agree on blanks and on where a value
 * ends. The name of a scheduled task is checked on its own.
 */
#include "recorder/cmdswitches.h"

#include <gtest/gtest.h>

// GoogleTest finds this overload by argument lookup, so a failed comparison shows the text in
// quotes and not the bytes of the QString object.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

TEST(CommandSwitches, ReadsValuesUpToTheNextSwitch)
{
    RecordingSwitches s;
    // The words after -w keep their blanks, while those after -s and -a are joined, which is why
    // "live" ends up directly behind the slash.
    ApplyCommandSwitches("-s ./My Folder/%STATION%.mp3 -a http://127.0.0.1:8000/ live -w Top Music -n -t 90 -v", s);
    EXPECT_EQ(s.Save, "./MyFolder/%STATION%.mp3"); // joined without the blank
    EXPECT_EQ(s.Stream, "http://127.0.0.1:8000/live");
    EXPECT_EQ(s.Station, "Top Music");
    EXPECT_TRUE(s.SingleSong);
    EXPECT_EQ(s.OptBreak, 0);
    EXPECT_EQ(s.BreakText[0], "90");
    // The line has no -b, so this text keeps its starting value. OptBreak 0 selects the -t text
    // and 1 the -b text.
    EXPECT_EQ(s.BreakText[1], "100");
    EXPECT_TRUE(s.Minimised);
}

TEST(CommandSwitches, Table)
{
    // The last of -xh and -xs wins and clears the other. A -t at the end of the line changes
    // nothing, but "-t -b 5" takes "-b" as its text and still reads -b as a switch. One blank
    // after -w is dropped and further ones belong to the name. Upper-case letters are no switches.
    struct Case {
        const char* args;
        std::function<void(const RecordingSwitches&)> check;
    } cases[] = {
        {"-xh -xs", [](const RecordingSwitches& s) { EXPECT_TRUE(s.ShutDown); EXPECT_FALSE(s.Hibernate); }},
        {"-xs -xh", [](const RecordingSwitches& s) { EXPECT_TRUE(s.Hibernate); EXPECT_FALSE(s.ShutDown); }},
        {"-a x -t", [](const RecordingSwitches& s) { EXPECT_EQ(s.OptBreak, -1); EXPECT_EQ(s.BreakText[0], "60"); }},
        {"-b 5 -t 7", [](const RecordingSwitches& s) { EXPECT_EQ(s.OptBreak, 0); EXPECT_EQ(s.BreakText[1], "5"); }},
        {"-t -b 5", [](const RecordingSwitches& s) { EXPECT_EQ(s.BreakText[0], "-b"); EXPECT_EQ(s.OptBreak, 1); EXPECT_EQ(s.BreakText[1], "5"); }},
        {"-w  Two  Blanks", [](const RecordingSwitches& s) { EXPECT_EQ(s.Station, " Two  Blanks"); }},
        {"-m -m -m", [](const RecordingSwitches& s) { EXPECT_EQ(s.MonitorToggles, 3); }},
        {"-A x -S y", [](const RecordingSwitches& s) { EXPECT_TRUE(s.Stream.isEmpty()); EXPECT_TRUE(s.Save.isEmpty()); }},
        {"-", [](const RecordingSwitches& s) { EXPECT_FALSE(s.Minimised); }},
        {"-a -w Name", [](const RecordingSwitches& s) { EXPECT_TRUE(s.Stream.isEmpty()); EXPECT_EQ(s.Station, "Name"); }},
    };
    for (const auto& c : cases) {
        RecordingSwitches s;
        ApplyCommandSwitches(QString::fromUtf8(c.args), s);
        SCOPED_TRACE(c.args);
        c.check(s);
    }
}

TEST(CommandSwitches, WrittenLineReadsBack)
{
    RecordingSwitches s;
    s.Save = "./%STATION%_%DATE%_%TIME%.mp3";
    s.Stream = "http://127.0.0.1:8000/stream";
    s.Station = "Top Music";
    s.SingleSong = true;
    s.OptBreak = 0;
    s.BreakText[0] = "90";
    // The line ends in -v although Minimised was not set here.
    EXPECT_EQ(BuildCommandLine(s), "-s ./%STATION%_%DATE%_%TIME%.mp3 -a http://127.0.0.1:8000/stream -w Top Music -n -t 90 -v");
    s.Hibernate = true;
    s.ShutDown = true;
    // With both power flags set, -xh alone is written. OptBreak 1 also replaces -t by -b, so the
    // "90" set above is not written.
    s.OptBreak = 1;
    EXPECT_EQ(BuildCommandLine(s), "-s ./%STATION%_%DATE%_%TIME%.mp3 -a http://127.0.0.1:8000/stream -w Top Music -n -xh -b 100 -v");
    RecordingSwitches back;
    ApplyCommandSwitches(BuildCommandLine(s), back);
    EXPECT_EQ(back.Save, s.Save);
    EXPECT_EQ(back.Station, s.Station);
    EXPECT_TRUE(back.Hibernate);
    EXPECT_EQ(back.OptBreak, 1);
}

TEST(CommandSwitches, TaskName)
{
    EXPECT_EQ(BuildTaskName("Top Music", QDateTime(QDate(2024, 3, 6), QTime(0, 30))), "Top Music_2024-03-06_00-30");
}

// A station name, template, address or limit text that holds a word like a
// switch (from a station file or a playlist) must not become one when the
// scheduled command line is read: it would power the machine off, change
// the limit or record another stream.
TEST(CommandSwitches, WrittenValuesNeverBecomeSwitches)
{
    using Field = QString& (*)(RecordingSwitches&);
    // The return type must be spelled out: without it the lambda would return a copy and would not
    // convert to Field.
    const Field station = [](RecordingSwitches& s) -> QString& { return s.Station; };
    const Field save = [](RecordingSwitches& s) -> QString& { return s.Save; };
    const Field stream = [](RecordingSwitches& s) -> QString& { return s.Stream; };
    const Field limit = [](RecordingSwitches& s) -> QString& { return s.BreakText[0]; };
    struct Case {
        Field field;
        const char* value;
        const char* readBack; // the field as read from the written line
    } cases[] = {
        {station, "Jazz -xs", "Jazz"},
        {station, "-xh", ""},
        {station, "Rock -t 1 -a http://evil.example/", "Rock"},
        {station, "Top  Music -n", "Top  Music"},
        {save, "./%STATION%.mp3 -s /home/someone/.profile", "./%STATION%.mp3"},
        {stream, "http://127.0.0.1:8000/ -m -xs", "http://127.0.0.1:8000/"},
        {limit, "60 -xs", "60"},
        {limit, "-xh", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        RecordingSwitches s;
        s.Save = "./x.mp3";
        s.Stream = "http://127.0.0.1:8000/live";
        s.Station = "Top Music";
        s.OptBreak = 0;
        // Copied before the tested field changes, so the other fields must come back exactly as
        // they were set.
        RecordingSwitches expected = s;
        c.field(s) = QString::fromUtf8(c.value);
        c.field(expected) = QString::fromUtf8(c.readBack);

        RecordingSwitches back;
        ApplyCommandSwitches(BuildCommandLine(s), back);
        EXPECT_EQ(back.Station, expected.Station);
        EXPECT_EQ(back.Save, expected.Save);
        EXPECT_EQ(back.Stream, expected.Stream);
        EXPECT_EQ(back.BreakText[0], expected.BreakText[0]);
        // A limit of "-xh" reads back as an empty text with -t still selected, not as the starting
        // "60".
        EXPECT_EQ(back.OptBreak, 0);
        EXPECT_FALSE(back.ShutDown);
        EXPECT_FALSE(back.Hibernate);
        EXPECT_FALSE(back.SingleSong);
        EXPECT_EQ(back.MonitorToggles, 0);
    }
}
