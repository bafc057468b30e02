// Damaged, missing and strange station files: the recovery box, what is
// kept, and that the next save writes a file that loads cleanly.
#include "catalogue/station.h"
#include "platform/dialogs.h"
#include "support/station_fixture.h"

#include <QDir>
#include <random>
#include <string>
#include <vector>

using namespace stationtest;

namespace {

// Feeds broken and random station files to the loader, then saves and loads again to see that the
// damage does not persist. A load replaces the globals Stations, StationCount and Categories,
// keeps what it converted before the first failure, and reports trouble in one message box. The
// tests read that box from the Dialogs script, which has to be reset before a second load, or the
// first box would be counted again. The backup made by the save must still hold the damaged bytes.
const char* const kDamaged = "Station file appears damaged.. attempting to recover";

void ExpectOneRecoveryBox()
{
    // Guards front() against an empty list. An ASSERT in a helper leaves just the helper, so the
    // calling test goes on.
    ASSERT_EQ(Dialogs::ShownBoxes().size(), 1);
    const Dialogs::ShownBox& box = Dialogs::ShownBoxes().front();
    EXPECT_EQ(box.text, kDamaged);
    EXPECT_EQ(box.buttons, Dialogs::vbOKOnly); // OK only, no icon
    EXPECT_EQ(box.icon(), 0);
    EXPECT_EQ(box.title, "Quorvane");
}

// Builds one twelve-field line joined by "±". The parameters fill fields 1, 5, 7 and 8; the rest
// are fixed, so an expected record can be spelled out.
std::u16string Line(std::u16string_view name, std::u16string_view category, std::u16string_view single,
                    std::u16string_view rating)
{
    const std::u16string_view fields[] = {name,  u"Genre", u"128", u"mp3", category,          u"out.mp3",
                                          single, rating,  u"date", u"CS", u"http://s.example/", u"http://i.example/"};
    std::u16string s;
    for (size_t i = 0; i < std::size(fields); ++i) {
        if (i > 0)
            s += u"\u00B1";
        s += fields[i];
    }
    return s;
}

class StationRecoveryTest : public StationTest {};

TEST_F(StationRecoveryTest, BadConversionKeepsEarlierStationsAndEarlierFields)
{
    struct Case {
        const char* name;
        std::u16string single, rating;
        bool singleStored; // field 7 converted before field 8 failed
    };
    // Each row breaks one conversion. The numbers lie just outside the signed 32-bit range, which
    // runs from -2147483648 to 2147483647.
    const Case cases[] = {
        {"word for the boolean", u"yes", u"3", false},
        {"empty boolean", u"", u"3", false},
        {"number for the boolean with junk", u"1x", u"3", false},
        {"word for the number", u"True", u"abc", true},
        {"empty number", u"True", u"", true},
        {"number out of range", u"True", u"2147483648", true},
        {"number out of range, negative", u"True", u"-2147483649", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Dialogs::ResetScript();
        // The bad line sits in the middle, to show what happens to the stations on both sides of
        // it.
        WriteRaw(StationFile(), StationFileBytes(u"\u00B1", {Line(u"First", u"Rock", u"False", u"1"),
                                                            Line(u"Second", u"Jazz", c.single, c.rating),
                                                            Line(u"Third", u"Pop", u"True", u"2")}));
        modStation::LoadStations();

        ExpectOneRecoveryBox();
        // First is complete, Second is kept in part, and Third is not read at all.
        ASSERT_EQ(StationCount, 2);
        ASSERT_EQ(Stations.size(), 3);
        EXPECT_EQ(Dump(Stations[1]), Dump(Rec("First", "Genre", "128", "mp3", "Rock", "out.mp3", false, 1, "date",
                                              "CS", "http://s.example/", "http://i.example/")));
        // Fields are stored left to right until one fails, so the rating and everything after it
        // keep their blank values.
        EXPECT_EQ(Dump(Stations[2]), Dump(Rec("Second", "Genre", "128", "mp3", "Jazz", "out.mp3", c.singleStored,
                                              0, "", "", "", "")));
        EXPECT_EQ(DumpCategories(), R"("" "Rock" )"); // the failed station's category is not added
    }
}

TEST_F(StationRecoveryTest, FilesWithoutASeparatorLineLoadNothing)
{
    struct Case {
        const char* name;
        QByteArray bytes; // null: no file at all
    };
    // In the last row the byte sequence 0D 00 0A 00 stands at offset 5, where a search by bytes
    // would find a CR LF. Read in pairs after the mark, the units are 0032, 0D00, 0A00 and 7800,
    // so there is no line break. The literal is split after FE because the "2" would otherwise
    // join the hex escape.
    const Case cases[] = {
        {"missing file", QByteArray()},
        {"empty file", QByteArray("")},
        {"mark only", Mark()},
        {"one odd byte", QByteArray("\xFF", 1)},
        {"version line only", Mark() + Le(u"2.1")},
        {"lone CR and LF are no line break", Mark() + Le(u"2.1\r\u00B1\n#x")},
        {"CR LF split across units", QByteArray("\xFF\xFE" "2\0" "\0\r" "\0\n" "\0x", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Dialogs::ResetScript();
        // A previous catalogue is replaced by the empty one.
        Stations.append(Rec("Old", "", "", "", "Old", "", false, 0, "", "", "", ""));
        StationCount = 1;
        modStation::AddCategory(Categories, "Old");
        QFile::remove(StationFile());
        // Null and empty differ here: QByteArray() leaves no file, while QByteArray("") writes one
        // of length zero.
        if (!c.bytes.isNull())
            WriteRaw(StationFile(), c.bytes);

        modStation::LoadStations();

        ExpectOneRecoveryBox();
        // The old station and category must be gone, leaving the blank slot 0 and the blank first
        // category.
        EXPECT_EQ(StationCount, 0);
        EXPECT_EQ(Stations.size(), 1);
        EXPECT_EQ(Dump(Stations[0]), Dump(StationRecord{}));
        EXPECT_EQ(DumpCategories(), R"("" )");
    }
}

TEST_F(StationRecoveryTest, SaveAfterDamageWritesAValidFileAndKeepsTheOriginalAsBackup)
{
    // "maybe" stops the load in B's field 7, so C is lost from the catalogue.
    const QByteArray damaged = StationFileBytes(u"|", {u"A|g|b|f|Cat|o|True|1|d|c|s|i", u"B|g|b|f|Cat|o|maybe|1|d|c|s|i",
                                                      u"C|g|b|f|Cat|o|True|1|d|c|s|i"});
    WriteRaw(StationFile(), damaged);
    modStation::LoadStations();
    ExpectOneRecoveryBox();
    ASSERT_EQ(StationCount, 2);

    modStation::SaveStations();
    // C survives in the backup alone, which is why the save must copy the damaged file unchanged.
    EXPECT_EQ(Hex(ReadRaw(StationFile() + ".bck")), Hex(damaged));
    EXPECT_EQ(Hex(ReadRaw(StationFile())),
              Hex(StationFileBytes(u"|", {u"A|g|b|f|Cat|o|True|1|d|c|s|i", u"B|g|b|f|Cat|o|False|0||||"})));

    Dialogs::ResetScript();
    modStation::LoadStations();
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
    EXPECT_EQ(StationCount, 2);
}

// Random files made of the pieces that matter to the reader. Whatever was
// read, a save followed by a load gives the same catalogue without a box,
// except that a lone CR or LF read inside a field is saved as a blank, and
// so is "±" when the file's separator "#" gives way to it.
TEST_F(StationRecoveryTest, AnyFileSavesToOneThatLoadsBackTheSame)
{
    // One separator is longer than a character, so its parts can turn up inside a field without
    // splitting it.
    const std::u16string seps[] = {u"\u00B1", u"|", u"<|>", u"#"};
    // Includes halves of a CR LF, lone surrogates, and values that convert badly or not at all.
    const std::u16string pieces[] = {u"a",    u"b",    u" ",      u"\t", u"#",      u"\r", u"\n",
                                     u"\r\n", u"True", u"false",  u"0",  u"2.5",    u"x",  u"\u00B1",
                                     u"|",    u"<|>",  u"\xD800", u"-1", u"\xDFFF", u"",   u"99999999999"};
    // A fixed seed gives the same files on each run, so a failing round can be repeated by its
    // number.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1; n must be above zero.
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };

    // Counted so the test cannot pass on trivial input: of 300 rounds, more than 30 must show the
    // box and more than 100 must load a station.
    int damagedRounds = 0, roundsWithStations = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        SetUp();
        Dialogs::ResetScript();
        const std::u16string& sep = seps[pick(4)];
        std::u16string text;
        if (pick(10) != 0)
            text = u"2.1\r\n" + sep;
        const int lines = pick(12);
        for (int l = 0; l < lines; ++l) {
            text += u"\r\n";
            // Two lines in three have 11 to 13 fields, close to the twelve of a full line; the
            // others have 0 to 15.
            const int fields = pick(3) == 0 ? pick(16) : 11 + pick(3);
            for (int f = 0; f < fields; ++f) {
                if (f)
                    text += sep;
                // These are fields 7 and 8 counted from one, the boolean and the number. Seven
                // times in eight they get a value that converts; random pieces there would stop
                // most loads at the first line.
                if (f == 6 || f == 7) {
                    if (pick(8) != 0) {
                        text += f == 6 ? (pick(2) ? u"True" : u"0") : u"3";
                        continue;
                    }
                }
                const int n = pick(4);
                for (int k = 0; k < n; ++k)
                    text += pieces[pick(int(std::size(pieces)))];
            }
        }
        QByteArray bytes = Le(text);
        if (pick(4) != 0)
            bytes.prepend(Mark());
        // An odd byte at the end leaves half a UTF-16 unit.
        if (pick(8) == 0)
            bytes.append('\x01');
        WriteRaw(StationFile(), bytes);
        // An empty file leaves an existing backup alone, so one from the last round would upset
        // the check that no backup was made.
        QFile::remove(StationFile() + ".bck");

        modStation::LoadStations();
        EXPECT_LE(Dialogs::ShownBoxes().size(), 1);
        // The loader's invariant, slot 0 included. It is asserted because the loops below index by
        // StationCount.
        ASSERT_EQ(Stations.size(), StationCount + 1);
        damagedRounds += int(Dialogs::ShownBoxes().size());
        roundsWithStations += StationCount > 0;
        // Predicts what a field becomes in the saved file: "a\rb" turns into "a b". With "#" as
        // separator, "±" is blanked too, since the file is saved with "±" between fields and a
        // stray one would split the field.
        const auto saved = [&](QString text) {
            text.replace(u'\r', u' ').replace(u'\n', u' ');
            if (sep == u"#")
                text.replace(u'\u00B1', u' ');
            return text;
        };
        // Taken before the save and reload, because the second load overwrites the globals.
        std::vector<std::string> first;
        for (int32_t i = 1; i <= StationCount; ++i) {
            StationRecord r = Stations[i];
            for (QString* s : {&r.Name, &r.Genre, &r.BitRate, &r.Format, &r.Category, &r.OutputFile, &r.LastDate,
                               &r.CallSign, &r.StreamURL, &r.InfoUrl})
                *s = saved(*s);
            // Runs after the replacement, so blanks that came from a CR or LF are trimmed as well:
            // "\ra" becomes " a" and then "a".
            while (r.InfoUrl.startsWith(u' ')) // read back trimmed
                r.InfoUrl.remove(0, 1);
            while (r.InfoUrl.endsWith(u' '))
                r.InfoUrl.chop(1);
            first.push_back(Dump(r));
        }
        StationCategories categories;
        for (const QString& c : Categories)
            categories.add(saved(c));
        const std::string firstCategories = DumpCategories(categories);

        modStation::SaveStations();
        if (bytes.isEmpty())
            EXPECT_FALSE(Exists(StationFile() + ".bck")); // nothing to back up
        else
            EXPECT_EQ(ReadRaw(StationFile() + ".bck"), bytes);
        Dialogs::ResetScript();
        modStation::LoadStations();

        EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
        // Asserted because first is indexed below, and it counts from 0 where Stations counts from
        // 1.
        ASSERT_EQ(StationCount, int32_t(first.size()));
        for (int32_t i = 1; i <= StationCount; ++i)
            EXPECT_EQ(Dump(Stations[i]), first[size_t(i - 1)]);
        // The station that failed to convert did not add its category; the
        // reload may add it now, so only the earlier ones are compared.
        EXPECT_EQ(DumpCategories().substr(0, firstCategories.size()), firstCategories);
    }
    // The generator reaches both roads.
    EXPECT_GT(damagedRounds, 30);
    EXPECT_GT(roundsWithStations, 100);
}

TEST_F(StationRecoveryTest, LargeBinaryFileIsSurvived)
{
    std::mt19937 rng(7);
    QByteArray bytes(4 << 20, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(rng());
    WriteRaw(StationFile(), bytes);
    modStation::LoadStations();
    EXPECT_LE(Dialogs::ShownBoxes().size(), 1);
    modStation::SaveStations();
    EXPECT_EQ(ReadRaw(StationFile() + ".bck"), bytes);

    Dialogs::ResetScript();
    // What random bytes load as is not fixed in advance, so the first load's count is the measure
    // for the second.
    const int32_t count = StationCount;
    modStation::LoadStations();
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
    EXPECT_EQ(StationCount, count);
}

} // namespace
