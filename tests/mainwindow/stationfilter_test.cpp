// The catalogue view's rules without the window: the four filters and the
// rows a search visits.
#include "mainwindow/stationfilter.h"

#include <QStringList>
#include <gtest/gtest.h>

using mainwindow::RatingFilterValue;
using mainwindow::SearchRows;
using mainwindow::StationFilter;

namespace {

StationRecord Station(const QString& genre, const QString& category, const QString& format, int32_t rating)
{
    StationRecord s;
    s.Genre = genre;
    s.Category = category;
    s.Format = format;
    s.Rating = rating;
    return s;
}

} // namespace

TEST(StationFilter, EachFilterByItsOwnRule)
{
    // An empty filter string is a filter that is off. Genre and type match a part of the field in
    // any letter case, category matches a part in its exact case, and the rating must be equal. So
    // category "rock" does not find "Rock", while genre "Jazz" finds "Smooth jazz".
    struct Case {
        const char* what;
        const char *genre, *category, *type, *rating; // the filters
        StationRecord station;
        bool passes;
    } cases[] = {
        {"no filter", "", "", "", "", Station("", "", "", 0), true},
        {"genre anywhere, any case", "Jazz", "", "", "", Station("Smooth jazz", "", "", 0), true},
        {"genre upper case", "Jazz", "", "", "", Station("JAZZ", "", "", 0), true},
        {"genre missing", "Jazz", "", "", "", Station("Rock", "", "", 0), false},
        {"category exact case", "", "Rock", "", "", Station("", "Classic Rock", "", 0), true},
        {"category other case", "", "rock", "", "", Station("", "Rock", "", 0), false},
        {"type any case", "", "", "MP3", "", Station("", "", "mp3", 0), true},
        {"type missing", "", "", "OGG", "", Station("", "", "MP3", 0), false},
        {"rating equal", "", "", "", "3", Station("", "", "", 3), true},
        {"rating other", "", "", "", "3", Station("", "", "", 4), false},
        {"rating unset station", "", "", "", "1", Station("", "", "", 0), false},
        {"all four at once", "pop", "Web", "mp", "2", Station("Synthpop", "Web radio", "MP3", 2), true},
        {"all but one", "pop", "Web", "mp", "2", Station("Synthpop", "web radio", "MP3", 2), false},
    };
    for (const Case& c : cases) {
        const StationFilter f(c.genre, c.category, c.type, c.rating);
        // The four filters are joined by "and": the last two cases differ only in "Web radio"
        // against "web radio", and the category alone makes the second one fail.
        EXPECT_EQ(f.Passes(c.station), c.passes) << c.what;
    }
}

TEST(StationFilter, AStoredRatingFilterOtherThanOneToFiveFiltersNothing)
{
    // Blanks around the number are dropped, so " 4 " gives 4. Text that is not wholly an integer
    // from 1 to 5 gives no value rather than a rounded or cut one: "2.5" does not become 2, nor
    // "3x" 3.
    struct Case {
        const char* stored;
        std::optional<int32_t> value;
    } cases[] = {
        {"", std::nullopt},   {"1", 1},           {"5", 5},           {" 4 ", 4},
        {"0", std::nullopt},  {"6", std::nullopt}, {"-3", std::nullopt}, {"2.5", std::nullopt},
        {"x", std::nullopt},  {"3x", std::nullopt}, {"1e400", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RatingFilterValue(QString::fromLatin1(c.stored)), c.value) << c.stored;
    // A station with any rating passes such a filter.
    EXPECT_TRUE(StationFilter("", "", "", "7").Passes(Station("", "", "", 0)));
}

TEST(StationSearch, StartRowSecondPassAndField)
{
    // Rows:            0          1         2        3         4
    const QStringList names = {"Magic FM", "Jazz 24", "Rock", "Kiss FM", "Talk"};
    // Rows 0 and 3 hold "FM" in the name and row 2 only in the category, so a hit's row and column
    // show where the search began and which field matched.
    const QStringList categories = {"", "Web", "Fm band", "", ""};
    auto name = [&](int32_t r) { return names.at(r); };
    auto category = [&](int32_t r) { return categories.at(r); };
    // Column 1 is the name, column 5 the category, and -1 in both means no hit. With row 2
    // current, "fm" gives row 3 although row 2 matches too, because the rows after the current one
    // come first.
    struct Case {
        const char* what;
        int32_t current;
        const char* text;
        int32_t row, col;
    } cases[] = {
        {"no current row starts at row 0", -1, "fm", 0, 1},
        {"the category when the name lacks it", 0, "fm", 2, 5},
        {"a name hit after the current row", 2, "fm", 3, 1},
        {"from the last row back to the top", 4, "fm", 0, 1},
        {"current row 0: row 0 itself is not searched", 0, "magic", -1, -1},
        {"current row 1: the second pass reaches row 0", 1, "magic", 0, 1},
        {"the current row itself in the second pass", 3, "kiss", 3, 1},
        {"any letter case", -1, "KISS", 3, 1},
        {"nothing found", -1, "classical", -1, -1},
        {"empty text", -1, "", -1, -1},
    };
    for (const Case& c : cases) {
        const mainwindow::SearchHit hit = SearchRows(names.size(), c.current, QString::fromLatin1(c.text), name, category);
        EXPECT_EQ(hit.row, c.row) << c.what;
        EXPECT_EQ(hit.col, c.col) << c.what;
    }
}

TEST(StationSearch, ReadsOnlyRowsThatExist)
{
    // The last row current on a grid of three: the second pass would end
    // past the last row.
    QList<int32_t> read;
    // An empty answer matches nothing, so the search runs through all its rows instead of stopping
    // at a hit.
    auto text = [&](int32_t r) {
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 3);
        read << r;
        return QString();
    };
    EXPECT_EQ(SearchRows(3, 2, QStringLiteral("x"), text, text).row, -1);
    EXPECT_EQ(SearchRows(0, -1, QStringLiteral("x"), text, text).row, -1);
    // Had nothing been read, the range checks in the lambda would not have run.
    EXPECT_FALSE(read.isEmpty());
}
