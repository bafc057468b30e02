// Station file round trips: fixtures are built byte by byte here, loaded,
// and saved again.
#include "catalogue/station.h"
#include "platform/dialogs.h"
#include "support/station_fixture.h"

#include <random>
#include <string>
#include <vector>

using namespace stationtest;

namespace {

// Checks that a catalogue survives the trip from file to memory and back, and that saving brings
// differing input into one regular form. A table from RoundTrips() feeds a single loop, which
// writes the raw bytes, loads them, compares the records, saves, and compares the new file and its
// backup byte for byte. The other tests set or edit the globals themselves around a load or save.
// The shared state is Stations, StationCount, FieldSeparator, StationsChanged and Categories.
// Stations counts from one: slot 0 holds a blank record, so after a load the array is one longer
// than StationCount.
QString Q(std::u16string_view s) { return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size())); }

// The separator goes between fields and not after the last, so twelve fields give eleven
// separators. Empty fields still take their place, which is why a line whose last field is empty
// ends in a separator.
std::u16string Join(std::u16string_view sep, std::initializer_list<std::u16string_view> fields)
{
    std::u16string out;
    bool first = true;
    for (const auto f : fields) {
        if (!first)
            out += sep;
        out += f;
        first = false;
    }
    return out;
}

// Must stay above the lines below: constants in one source file are initialised in order, and Join
// reads this one while building them.
const std::u16string kPm = u"\u00B1";
// Has to agree field by field with kRec1. Its name is 9 code units long, and later cases cut it
// off with substr(9), so a new name means new offsets there.
const std::u16string kLine1 = Join(kPm, {u"Radio One", u"Pop", u"128", u"mp3", u"Music",
                                         u".\\%STATION%_%DATE%_%TIME%.mp3", u"True", u"5", u"02/01/2024 10:11:12",
                                         u"R1", u"http://r1.example:8000/stream", u"http://r1.example/"});
const StationRecord kRec1 = Rec("Radio One", "Pop", "128", "mp3", "Music", ".\\%STATION%_%DATE%_%TIME%.mp3", true, 5,
                                "02/01/2024 10:11:12", "R1", "http://r1.example:8000/stream", "http://r1.example/");
// Covers empty fields and a negative rating. The name is 8 code units long, which the substr(8)
// calls below depend on.
const std::u16string kLine2 = Join(kPm, {u"Jazz Two", u"Jazz", u"64", u"aac", u"", u"", u"False", u"-3", u"",
                                         u"", u"http://j2.example/listen.pls", u""});
const StationRecord kRec2 = Rec("Jazz Two", "Jazz", "64", "aac", "", "", false, -3, "", "",
                                "http://j2.example/listen.pls", "");

// One row of the table. The loop compares the loaded records with stations in order, stations[0]
// against Stations[1].
struct RoundTrip {
    const char* name;
    QByteArray input;
    std::vector<StationRecord> stations;
    QString separator;  // FieldSeparator after the load
    QByteArray resaved; // empty: the input itself
};

std::vector<RoundTrip> RoundTrips()
{
    std::vector<RoundTrip> t;
    t.push_back({"empty catalogue", StationFileBytes(kPm, {}), {}, Q(kPm), {}});
    t.push_back({"one station", StationFileBytes(kPm, {kLine1}), {kRec1}, Q(kPm), {}});
    t.push_back({"two stations", StationFileBytes(kPm, {kLine1, kLine2}), {kRec1, kRec2}, Q(kPm), {}});

    const std::u16string eleven = Join(kPm, {u"Eleven", u"Rock", u"96", u"mp3", u"Cat", u"out.mp3", u"False",
                                             u"1", u"d", u"cs", u"http://e.example/"});
    t.push_back({"eleven fields",
                 StationFileBytes(kPm, {eleven}),
                 {Rec("Eleven", "Rock", "96", "mp3", "Cat", "out.mp3", false, 1, "d", "cs", "http://e.example/", "")},
                 Q(kPm),
                 StationFileBytes(kPm, {eleven + kPm})});

    const std::u16string ten = Join(kPm, {u"Ten", u"g", u"b", u"f", u"c", u"o", u"True", u"1", u"d", u"cs"});
    t.push_back({"comment, blank and short lines skipped",
                 StationFileBytes(kPm, {kLine1, u"", u"   ", u"\t \t", u"  # a comment", u"#", ten, kLine2}),
                 {kRec1, kRec2},
                 Q(kPm),
                 StationFileBytes(kPm, {kLine1, kLine2})});

    t.push_back({"names beginning with # are taken for comments",
                 StationFileBytes(kPm, {u"#1 Hits" + kLine1.substr(9), u" \t#Spaced" + kLine2.substr(8), kLine2}),
                 {kRec2},
                 Q(kPm),
                 StationFileBytes(kPm, {kLine2})});

    t.push_back({"empty separator line reads no station",
                 StationFileBytes(u"", {kLine1, kLine2}),
                 {},
                 QString(),
                 StationFileBytes(kPm, {})});

    t.push_back({"file without the mark",
                 StationFileBytes(kPm, {kLine1}, false),
                 {kRec1},
                 Q(kPm),
                 StationFileBytes(kPm, {kLine1})});

    const std::u16string multi = Join(u"<|>", {u"Multi", u"Talk", u"32", u"mp3", u"News", u"o|u<t>", u"True",
                                               u"2", u"x", u"y", u"http://m.example/", u"http://m.example/i"});
    t.push_back({"multi-character separator",
                 StationFileBytes(u"<|>", {multi}),
                 {Rec("Multi", "Talk", "32", "mp3", "News", "o|u<t>", true, 2, "x", "y", "http://m.example/",
                      "http://m.example/i")},
                 QStringLiteral("<|>"),
                 {}});

    t.push_back({"separator with blanks kept unchanged",
                 StationFileBytes(u" ;", {Join(u" ;", {u"A", u"B", u"C", u"D", u"E", u"F", u"False", u"0", u"G",
                                                       u"H", u"I", u"J"})}),
                 {Rec("A", "B", "C", "D", "E", "F", false, 0, "G", "H", "I", "J")},
                 QStringLiteral(" ;"),
                 {}});

    // Raw code units: a lone high surrogate, a lone low surrogate, a NUL unit,
    // a byte-order mark character and a noncharacter all survive.
    static const char16_t rawName[] = {u'A', 0xD800, u'B', 0xDC00, 0x0000, u'C', 0xFEFF, 0xFFFF};
    const std::u16string_view raw(rawName, 8);
    StationRecord rawRec = kRec2;
    rawRec.Name = Q(raw);
    t.push_back({"lone surrogates and NUL units",
                 StationFileBytes(kPm, {std::u16string(raw) + kLine2.substr(8)}),
                 {rawRec},
                 Q(kPm),
                 {}});

    const auto conv = [](std::u16string_view single, std::u16string_view rating) {
        return Join(kPm, {u"N", u"", u"", u"", u"", u"", single, rating, u"", u"", u"", u""});
    };
    const auto convRec = [](bool single, int32_t rating) {
        return Rec("N", "", "", "", "", "", single, rating, "", "", "", "");
    };
    t.push_back({"boolean and number conversions",
                 StationFileBytes(kPm, {conv(u"true", u"2.5"), conv(u"FALSE", u"3.5"), conv(u"1", u" 4 "),
                                        conv(u"0", u"-2147483648"), conv(u"-1", u"2147483647")}),
                 {convRec(true, 2), convRec(false, 4), convRec(true, 4), convRec(false, INT32_MIN),
                  convRec(true, INT32_MAX)},
                 Q(kPm),
                 StationFileBytes(kPm, {conv(u"True", u"2"), conv(u"False", u"4"), conv(u"True", u"4"),
                                        conv(u"False", u"-2147483648"), conv(u"True", u"2147483647")})});

    // Tabs read as blanks; a lone CR or LF stays inside its field, and the
    // next save writes it as a blank; fields after the twelfth are dropped;
    // InfoUrl loses its blanks.
    const std::u16string odd = Join(kPm, {u"Tab\tName", u"a\rb", u"1\n2", u"\n", u"\r", u"o", u"True", u"1",
                                          u"d", u"c", u"s", u"  http://i.example/ \t", u"extra", u"more"});
    const std::u16string oddSaved = Join(kPm, {u"Tab Name", u"a b", u"1 2", u" ", u" ", u"o", u"True", u"1",
                                               u"d", u"c", u"s", u"http://i.example/"});
    t.push_back({"tabs, lone CR and LF, extra fields, InfoUrl trimmed",
                 StationFileBytes(kPm, {odd, kLine1}),
                 {Rec("Tab Name", "a\rb", "1\n2", "\n", "\r", "o", true, 1, "d", "c", "s", "http://i.example/"),
                  kRec1},
                 Q(kPm),
                 StationFileBytes(kPm, {oddSaved, kLine1})});

    t.push_back({"odd last byte ignored",
                 StationFileBytes(kPm, {kLine1}) + QByteArray("\x41", 1),
                 {kRec1},
                 Q(kPm),
                 StationFileBytes(kPm, {kLine1})});

    t.push_back({"CR LF after the last line",
                 StationFileBytes(kPm, {kLine1, u""}),
                 {kRec1},
                 Q(kPm),
                 StationFileBytes(kPm, {kLine1})});

    // The version line is not interpreted; a short file with only the
    // separator line is a valid empty catalogue.
    t.push_back({"other version, two lines only",
                 Mark() + Le(u"9.9\r\n|"),
                 {},
                 QStringLiteral("|"),
                 Mark() + Le(Header(u"|"))});
    return t;
}

class StationFileTest : public StationTest {};

TEST_F(StationFileTest, RoundTrips)
{
    for (const RoundTrip& c : RoundTrips()) {
        SCOPED_TRACE(c.name);
        // GoogleTest runs SetUp once per test, not once per row, so the loop calls it again to
        // start each row afresh.
        SetUp();
        WriteRaw(StationFile(), c.input);
        Dialogs::ResetScript();

        modStation::LoadStations();

        EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
        // The count is asserted before the records are compared, since the loop below uses it to
        // index c.stations. A failure here ends the whole test, later rows included.
        ASSERT_EQ(StationCount, int32_t(c.stations.size()));
        ASSERT_EQ(Stations.size(), StationCount + 1);
        EXPECT_EQ(Dump(Stations[0]), Dump(StationRecord{}));
        for (int32_t i = 1; i <= StationCount; ++i)
            EXPECT_EQ(Dump(Stations[i]), Dump(c.stations[size_t(i - 1)])) << "station " << i;
        EXPECT_EQ(FieldSeparator, c.separator);

        modStation::SaveStations();

        const QByteArray expected = c.resaved.isEmpty() ? c.input : c.resaved;
        EXPECT_EQ(Hex(ReadRaw(StationFile())), Hex(expected));
        // The backup is the file as it was before the save, so it equals the input even where the
        // save changed the form.
        EXPECT_EQ(Hex(ReadRaw(StationFile() + ".bck")), Hex(c.input));
    }
}

TEST_F(StationFileTest, SavedCatalogueLoadsBackUnchanged)
{
    // Built in memory, as the main window and the playlist import do.
    Stations.append(kRec1);
    Stations.append(kRec2);
    StationRecord last = kRec1;
    last.Name = "Last";
    last.InfoUrl = "http://last.example/x"; // the file's last characters
    Stations.append(last);
    StationCount = 3;

    modStation::SaveStations();
    // No load has supplied a separator in this test, so the save settles on the default and leaves
    // it in the global.
    EXPECT_EQ(FieldSeparator, Q(kPm));
    EXPECT_EQ(Hex(ReadRaw(StationFile())),
              Hex(StationFileBytes(kPm, {kLine1, kLine2, u"Last" + kLine1.substr(9, kLine1.size() - 9 - 18) +
                                                                 u"http://last.example/x"})));

    modStation::LoadStations();
    ASSERT_EQ(StationCount, 3);
    EXPECT_EQ(Dump(Stations[1]), Dump(kRec1));
    EXPECT_EQ(Dump(Stations[2]), Dump(kRec2));
    EXPECT_EQ(Dump(Stations[3]), Dump(last));
    EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
}

TEST_F(StationFileTest, DeletedStationsAreDroppedAndChangedFlagIsKept)
{
    Stations.append(kRec1);
    Stations.append(kRec2);
    StationCount = 2;
    // Deleted is only a mark. The save leaves the record out of the file, but the array and
    // StationCount stay as they are, so indexes held elsewhere remain valid.
    Stations[1].Deleted = true;
    StationsChanged = true;

    modStation::SaveStations();
    EXPECT_EQ(Hex(ReadRaw(StationFile())), Hex(StationFileBytes(kPm, {kLine2})));
    EXPECT_TRUE(StationsChanged);
    EXPECT_EQ(StationCount, 2); // no reload
    EXPECT_TRUE(Stations[1].Deleted);

    // Slot 1 is still marked from above, so now no station is left to write and the file is
    // reduced to its header lines.
    Stations[2].Deleted = true;
    StationsChanged = false;
    modStation::SaveStations();
    EXPECT_EQ(Hex(ReadRaw(StationFile())), Hex(StationFileBytes(kPm, {})));
    // Together with the earlier check on true, this shows that a save leaves the flag alone in
    // both states; clearing it is up to the caller.
    EXPECT_FALSE(StationsChanged);
}

TEST_F(StationFileTest, CategoriesAreDistinctWithoutRegardToCase)
{
    const auto withCat = [](std::u16string_view name, std::u16string_view cat) {
        return Join(kPm, {name, u"", u"", u"", cat, u"", u"False", u"0", u"", u"", u"", u""});
    };
    // Seven stations give four categories. The first spelling met is the one listed, and case is
    // ignored for accented letters too, so the last two stations share an entry.
    WriteRaw(StationFile(), StationFileBytes(kPm, {withCat(u"a", u"Rock"), withCat(u"b", u"rock"),
                                                  withCat(u"c", u""), withCat(u"d", u"Jazz"),
                                                  withCat(u"e", u"ROCK"), withCat(u"f", u"\u00C9t\u00E9"),
                                                  withCat(u"g", u"\u00E9T\u00C9")}));
    modStation::LoadStations();
    EXPECT_EQ(StationCount, 7);
    EXPECT_EQ(DumpCategories(), R"("" "Rock" "Jazz" "\u00C9t\u00E9" )");
    EXPECT_EQ(Stations[2].Category, "rock"); // the record keeps its own form

    // Edits do not change the list; the next load rebuilds it.
    Stations[4].Category = "Blues";
    EXPECT_EQ(Categories.size(), 4);
    WriteRaw(StationFile(), StationFileBytes(kPm, {withCat(u"x", u"jazz")}));
    modStation::LoadStations();
    EXPECT_EQ(DumpCategories(), R"("" "jazz" )");

    // A list of its own shows that AddCategory adds no empty entry; the one at the front of
    // Categories comes from the load.
    StationCategories c;
    modStation::AddCategory(c, "One");
    modStation::AddCategory(c, "ONE");
    modStation::AddCategory(c, "Two");
    EXPECT_EQ(c.items(), QStringList({"One", "Two"}));
    EXPECT_TRUE(c.contains("two"));
    EXPECT_FALSE(c.contains("three"));
}

// The file has no escaping: whatever the texts and whatever separator the
// file declared, a save must split back into the fields it wrote. A
// separator that cannot stand between fields gives way to "±", and a text
// loses its separators and line breaks (each becomes a blank).
TEST_F(StationFileTest, SavesAlwaysSplitBackIntoTheirFields)
{
    const StationRecord plain = Rec("Plain", "Genre", "128", "mp3", "Cat", "out.mp3", true, 3, "date", "CS",
                                    "http://p.example/", "http://i.example/");
    const auto with = [&](auto change) {
        StationRecord r = plain;
        change(r);
        return r;
    };
    struct Case {
        const char* name;
        QString separator; // FieldSeparator before the save
        StationRecord station;
        QString saved; // the separator the file declares afterwards
        StationRecord reloaded;
    };
    const Case cases[] = {
        {"\"e\" splits True and False", "e", with([](auto& r) { r.Name = "Blue"; }), Q(kPm),
         with([](auto& r) { r.Name = "Blue"; })},
        {"\"aba\" runs into a field ending in \"ab\"", "aba", with([](auto& r) { r.Genre = "Kab"; }), Q(kPm),
         with([](auto& r) { r.Genre = "Kab"; })},
        {"\" ; \" runs into a field ending in \" ;\"", " ; ", with([](auto& r) { r.Name = "A ;"; }), Q(kPm),
         with([](auto& r) { r.Name = "A ;"; })},
        {"a separator starting with LF after a field ending in CR", "\n|", with([](auto& r) { r.Genre = "Rock\r"; }),
         Q(kPm), with([](auto& r) { r.Genre = "Rock "; })},
        {"a tab never splits (the reader makes it a blank)", "\t", plain, Q(kPm), plain},
        {"\"#\" makes a station without a name a comment", "#", with([](auto& r) { r.Name = ""; }), Q(kPm),
         with([](auto& r) { r.Name = ""; })},
        {"a digit occurs in a rating", "7", with([](auto& r) { r.Rating = 1789; }), Q(kPm),
         with([](auto& r) { r.Rating = 1789; })},
        {"the separator inside texts becomes a blank", "|",
         with([](auto& r) { r.Name = "A|B"; r.InfoUrl = "http://x/?a|b"; }), "|",
         with([](auto& r) { r.Name = "A B"; r.InfoUrl = "http://x/?a b"; })},
        {"a blank that completes another separator", " ;", with([](auto& r) { r.Name = "x ;;y"; }), " ;",
         with([](auto& r) { r.Name = "x y"; })},
        {"\"\u00B1\" and line breaks in texts, default separator", "",
         with([](auto& r) { r.Name = "Hits \u00B1 Classics"; r.CallSign = "a\r\nb"; r.OutputFile = "\n"; }), Q(kPm),
         with([](auto& r) { r.Name = "Hits   Classics"; r.CallSign = "a  b"; r.OutputFile = " "; })},
        // A name that does not begin with "#" must not be made to: its line
        // would read back as a comment. The first blank is a no-break one.
        {"a line break before \"#\" in a name", "|", with([](auto& r) { r.Name = "\r#1 Hits"; }), "|",
         with([](auto& r) { r.Name = "\u00A0#1 Hits"; })},
        {"blanks, a tab and a separator before \"#\" in a name", "", with([](auto& r) { r.Name = " \t\u00B1#x"; }),
         Q(kPm), with([](auto& r) { r.Name = "\u00A0  #x"; })},
        {"the no-break blank is the separator", "\u00A0", with([](auto& r) { r.Name = "\n#x"; }), "\u00A0",
         with([](auto& r) { r.Name = "\u2007#x"; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Dialogs::ResetScript();
        Stations.append(c.station);
        Stations.append(plain); // every later station is kept too
        StationCount = 2;
        FieldSeparator = c.separator;

        modStation::SaveStations();
        modStation::LoadStations();

        EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
        EXPECT_EQ(FieldSeparator, c.saved);
        ASSERT_EQ(StationCount, 2);
        EXPECT_EQ(Dump(Stations[1]), Dump(c.reloaded));
        EXPECT_EQ(Dump(Stations[2]), Dump(plain));
    }
}

// Random catalogues with random separators and texts: every station comes
// back, and every field without the separator or a line break unchanged.
TEST_F(StationFileTest, RandomCataloguesSaveAndLoadBack)
{
    const std::u16string sepPieces[] = {u"a", u"b", u"e", u"|", u" ", u"#", u"\n", u"\r", u"\t", u"7", u"-", kPm};
    const std::u16string textPieces[] = {u"a",  u"b",  u"ab", u"aba", u" ",  u"#",    u"\r", u"\n",
                                         u"\r\n", kPm,  u"|",  u"e",   u"7",  u"True", u"-",  u"\xD800"};
    std::mt19937 rng(20250611);
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const auto text = [&](int most) {
        QString t;
        for (int k = pick(most + 1); k > 0; --k)
            t += Q(textPieces[pick(int(std::size(textPieces)))]);
        return t;
    };
    const int32_t ratings[] = {0, 1, 5, -7, 17, 1789, INT32_MIN, INT32_MAX};

    int kept = 0, replaced = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        SetUp();
        Dialogs::ResetScript();
        QString sep;
        for (int k = pick(3); k >= 0; --k)
            sep += Q(sepPieces[pick(int(std::size(sepPieces)))]);
        FieldSeparator = sep;
        const int count = pick(6);
        for (int i = 0; i < count; ++i) {
            // "N" first: a name that starts with "#" is a comment line.
            Stations.append(Rec("N" + text(4), text(3), text(2), text(2), text(3), text(3), pick(2) != 0,
                                ratings[pick(int(std::size(ratings)))], text(3), text(2), text(4), text(4)));
        }
        StationCount = count;
        const QList<StationRecord> before = Stations;

        modStation::SaveStations();
        const QString used = FieldSeparator;
        EXPECT_TRUE(used == sep || used == Q(kPm)) << Dump(Rec(sep, used, "", "", "", "", false, 0, "", "", "", ""));
        (used == sep ? kept : replaced)++;
        modStation::LoadStations();

        EXPECT_TRUE(Dialogs::ShownBoxes().isEmpty());
        ASSERT_EQ(StationCount, count);
        EXPECT_EQ(FieldSeparator, used);
        for (int32_t i = 1; i <= count; ++i) {
            SCOPED_TRACE(Dump(before[i]));
            const StationRecord& a = before[i];
            const StationRecord& b = Stations[i];
            EXPECT_EQ(b.SingleSong, a.SingleSong);
            EXPECT_EQ(b.Rating, a.Rating);
            const QString* fieldsBefore[] = {&a.Name, &a.Genre, &a.BitRate, &a.Format, &a.Category,
                                             &a.OutputFile, &a.LastDate, &a.CallSign, &a.StreamURL, &a.InfoUrl};
            const QString* fieldsAfter[] = {&b.Name, &b.Genre, &b.BitRate, &b.Format, &b.Category,
                                            &b.OutputFile, &b.LastDate, &b.CallSign, &b.StreamURL, &b.InfoUrl};
            for (size_t f = 0; f < std::size(fieldsBefore); ++f) {
                QString want = *fieldsBefore[f];
                const QString& got = *fieldsAfter[f];
                if (f + 1 == std::size(fieldsBefore)) { // InfoUrl is read back without its blanks
                    while (want.startsWith(u' '))
                        want.remove(0, 1);
                    while (want.endsWith(u' '))
                        want.chop(1);
                }
                if (!want.contains(used) && !want.contains(u'\r') && !want.contains(u'\n'))
                    EXPECT_EQ(got, want) << "field " << f;
                else
                    EXPECT_FALSE(got.contains(used) || got.contains(u'\r') || got.contains(u'\n')) << "field " << f;
            }
        }
    }
    // Both roads are taken.
    EXPECT_GT(kept, 20);
    EXPECT_GT(replaced, 20);
}

} // namespace
