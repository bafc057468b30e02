// Station file round trips: fixtures are built byte by byte here, loaded,
// and saved again.
#include "catalogue/station.h"
#include "platform/dialogs.h"
#include "support/station_fixture.h"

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

    // Eleven fields are enough for a station; the missing InfoUrl loads as empty. The save writes
    // all twelve, so the expected line gains one trailing separator.
    const std::u16string eleven = Join(kPm, {u"Eleven", u"Rock", u"96", u"mp3", u"Cat", u"out.mp3", u"False",
                                             u"1", u"d", u"cs", u"http://e.example/"});
    t.push_back({"eleven fields",
                 StationFileBytes(kPm, {eleven}),
                 {Rec("Eleven", "Rock", "96", "mp3", "Cat", "out.mp3", false, 1, "d", "cs", "http://e.example/", "")},
                 Q(kPm),
                 StationFileBytes(kPm, {eleven + kPm})});

    // One field short of the minimum. Such a line is passed over without a recovery box, and like
    // comments and blank lines it is gone after the next save.
    const std::u16string ten = Join(kPm, {u"Ten", u"g", u"b", u"f", u"c", u"o", u"True", u"1", u"d", u"cs"});
    t.push_back({"comment, blank and short lines skipped",
                 StationFileBytes(kPm, {kLine1, u"", u"   ", u"\t \t", u"  # a comment", u"#", ten, kLine2}),
                 {kRec1, kRec2},
                 Q(kPm),
                 StationFileBytes(kPm, {kLine1, kLine2})});

    // Each substr drops the old name and starts at the separator behind it, so only the name
    // changes. Blanks before the # do not rescue the second line, and neither station is written
    // back.
    t.push_back({"names beginning with # are taken for comments",
                 StationFileBytes(kPm, {u"#1 Hits" + kLine1.substr(9), u" \t#Spaced" + kLine2.substr(8), kLine2}),
                 {kRec2},
                 Q(kPm),
                 StationFileBytes(kPm, {kLine2})});

    // With nothing to split on, the load succeeds with no stations and leaves FieldSeparator
    // empty. The save then falls back to the plus-minus sign.
    t.push_back({"empty separator line reads no station",
                 StationFileBytes(u"", {kLine1, kLine2}),
                 {},
                 QString(),
                 StationFileBytes(kPm, {})});

    // The false argument leaves the byte-order mark out of the input. The load accepts that, and
    // the save puts the mark in.
    t.push_back({"file without the mark",
                 StationFileBytes(kPm, {kLine1}, false),
                 {kRec1},
                 Q(kPm),
                 StationFileBytes(kPm, {kLine1})});

    // The sixth field holds the separator's characters, but never in the sequence <|>. It stays
    // whole only if the separator is matched as one string.
    const std::u16string multi = Join(u"<|>", {u"Multi", u"Talk", u"32", u"mp3", u"News", u"o|u<t>", u"True",
                                               u"2", u"x", u"y", u"http://m.example/", u"http://m.example/i"});
    t.push_back({"multi-character separator",
                 StationFileBytes(u"<|>", {multi}),
                 {Rec("Multi", "Talk", "32", "mp3", "News", "o|u<t>", true, 2, "x", "y", "http://m.example/",
                      "http://m.example/i")},
                 QStringLiteral("<|>"),
                 {}});

    // The blanks belong to the separator. Trimming it to a bare semicolon would leave blanks in
    // the fields and change the saved bytes.
    t.push_back({"separator with blanks kept unchanged",
                 StationFileBytes(u" ; ", {Join(u" ; ", {u"A", u"B", u"C", u"D", u"E", u"F", u"False", u"0", u"G",
                                                         u"H", u"I", u"J"})}),
                 {Rec("A", "B", "C", "D", "E", "F", false, 0, "G", "H", "I", "J")},
                 QStringLiteral(" ; "),
                 {}});

    // Raw code units: a lone high surrogate, a lone low surrogate, a NUL unit,
    // a byte-order mark character and a noncharacter all survive.
    static const char16_t rawName[] = {u'A', 0xD800, u'B', 0xDC00, 0x0000, u'C', 0xFEFF, 0xFFFF};
    // The length is given because the array contains a NUL; without it the view would end after
    // the fourth unit.
    const std::u16string_view raw(rawName, 8);
    StationRecord rawRec = kRec2;
    rawRec.Name = Q(raw);
    t.push_back({"lone surrogates and NUL units",
                 StationFileBytes(kPm, {std::u16string(raw) + kLine2.substr(8)}),
                 {rawRec},
                 Q(kPm),
                 {}});

    // Only the seventh field (boolean) and the eighth (number) vary, so a difference in the result
    // comes from their conversion.
    const auto conv = [](std::u16string_view single, std::u16string_view rating) {
        return Join(kPm, {u"N", u"", u"", u"", u"", u"", single, rating, u"", u"", u"", u""});
    };
    const auto convRec = [](bool single, int32_t rating) {
        return Rec("N", "", "", "", "", "", single, rating, "", "", "", "");
    };
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Words match in either case,
    // 1 and -1 both count as true, blanks around a number are allowed, and both ends of the 32-bit
    // range fit. The save writes True or False and plain digits, whatever the input looked like.
    t.push_back({"boolean and number conversions",
                 StationFileBytes(kPm, {conv(u"true", u"2.5"), conv(u"FALSE", u"3.5"), conv(u"1", u" 4 "),
                                        conv(u"0", u"-2147483648"), conv(u"-1", u"2147483647")}),
                 {convRec(true, 2), convRec(false, 4), convRec(true, 4), convRec(false, INT32_MIN),
                  convRec(true, INT32_MAX)},
                 Q(kPm),
                 StationFileBytes(kPm, {conv(u"True", u"2"), conv(u"False", u"4"), conv(u"True", u"4"),
                                        conv(u"False", u"-2147483648"), conv(u"True", u"2147483647")})});

    // Tabs read as blanks; a lone CR or LF stays inside its field; fields
    // after the twelfth are dropped; InfoUrl loses its blanks.
    const std::u16string odd = Join(kPm, {u"Tab\tName", u"a\rb", u"1\n2", u"\n", u"\r", u"o", u"True", u"1",
                                          u"d", u"c", u"s", u"  http://i.example/ \t", u"extra", u"more"});
    // What the save makes of the line above: the tab is now a blank for good and the two surplus
    // fields are lost, while the lone CR and LF characters are written back as they were.
    const std::u16string oddSaved = Join(kPm, {u"Tab Name", u"a\rb", u"1\n2", u"\n", u"\r", u"o", u"True", u"1",
                                               u"d", u"c", u"s", u"http://i.example/"});
    // kLine1 follows so that a lone CR or LF wrongly taken for a line end would also upset the
    // station count.
    t.push_back({"tabs, lone CR and LF, extra fields, InfoUrl trimmed",
                 StationFileBytes(kPm, {odd, kLine1}),
                 {Rec("Tab Name", "a\rb", "1\n2", "\n", "\r", "o", true, 1, "d", "c", "s", "http://i.example/"),
                  kRec1},
                 Q(kPm),
                 StationFileBytes(kPm, {oddSaved, kLine1})});

    // The extra byte is half a UTF-16 unit. It must neither end up in InfoUrl, the last field, nor
    // be written back.
    t.push_back({"odd last byte ignored",
                 StationFileBytes(kPm, {kLine1}) + QByteArray("\x41", 1),
                 {kRec1},
                 Q(kPm),
                 StationFileBytes(kPm, {kLine1})});

    // The empty last line gives the input a closing CR LF. The save ends at the last field, so the
    // line break disappears.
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

} // namespace
