// The values the sort reads from texts: leading numbers and locale dates.
#include "grid/grid_sort_values.h"
#include "platform/text.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>

// Expected values come from platform::Val rather than from literals, so the two parsers must agree
// on each text, including those with no digits, a lone sign, an exponent without digits or more
// digits than a double can hold.
TEST(GridSortValues, LeadingNumberReadsAsTheRuntimeDoes)
{
    const char* texts[] = {"10", "-7", "+3", "  42abc", "\t5", "2.5", ".5", "1e3", "12e", "&H10", "&HFFFF",
                           "x9", "", "-", "0012", "123456789012345", "1234567890123456789", "9 9", "1d2", "-0"};
    for (const char* t : texts) {
        const QString s = QString::fromLatin1(t);
        EXPECT_EQ(grid::LeadingNumber(s), platform::Val(s)) << t;
    }
}

namespace {

// Builds the expected value: whole days since 30 December 1899 plus the fraction of the day. 5
// March 2024 is 45356, and 10:30 on day zero is 37800 / 86400 = 0.4375, which is what a time
// without a date must give.
double Day(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return double(QDate(y, m, d).toJulianDay() - QDate(1899, 12, 30).toJulianDay()) + (h * 3600 + min * 60 + s) / 86400.0;
}

} // namespace

TEST(GridSortValues, DatesInTheLocalesOrderAndIsoForm)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale c = QLocale::c();
    // Rejected rows carry 0 as a filler that is not compared. The same text order means different
    // things by locale: "3/5/24" in us and "05.03.24" in de are both 5 March. Two-digit years
    // split between 29 (2029) and 30 (1930).
    struct Case {
        const char* text;
        const QLocale* locale;
        bool isDate;
        double value;
    } cases[] = {
        {"3/5/2024", &us, true, Day(2024, 3, 5)},
        {"3/5/24", &us, true, Day(2024, 3, 5)},
        {"05.03.24", &de, true, Day(2024, 3, 5)},
        {"5.3.1999", &de, true, Day(1999, 3, 5)},
        {"5 Mar 2024", &c, true, Day(2024, 3, 5)},
        {"Tuesday, 5 March 2024", &c, true, Day(2024, 3, 5)},
        {"5. M\xc3\xa4rz 2024", &de, true, Day(2024, 3, 5)},
        {"2024-03-05", &us, true, Day(2024, 3, 5)},
        {"2024-03-05 13:45", &de, true, Day(2024, 3, 5, 13, 45)},
        {"3/5/24 1:45:10 PM", &us, true, Day(2024, 3, 5, 13, 45, 10)},
        {"3/5/24 12:00 AM", &us, true, Day(2024, 3, 5)},
        {"5 Mar 2024 23:59:59", &c, true, Day(2024, 3, 5, 23, 59, 59)},
        {"10:30", &c, true, Day(1899, 12, 30, 10, 30)},
        {"1/1/30", &us, true, Day(1930, 1, 1)},
        {"1/1/29", &us, true, Day(2029, 1, 1)},
        {"2/29/2023", &us, false, 0},
        {"13/1/2024", &us, false, 0},
        {"25:00", &c, false, 0},
        {"1:61", &c, false, 0},
        {"13:00 PM", &c, false, 0},
        {"2024", &c, false, 0},
        {"2.5", &de, false, 0},
        {"1-2", &c, false, 0},
        {"never", &c, false, 0},
        {"", &c, false, 0},
        {"5 Foo 2024", &c, false, 0},
        {"1:2:3:4", &c, false, 0},
        {"3/5/2024 x", &us, false, 0},
        {"3/5/2024 #", &us, false, 0},
    };
    for (const Case& k : cases) {
        double v = -1;
        const bool got = grid::ReadDate(QString::fromUtf8(k.text), v, *k.locale);
        EXPECT_EQ(got, k.isDate) << k.text;
        // The value is checked only when the text was rightly accepted, so a wrong verdict gives
        // one failure, not two.
        if (got && k.isDate) {
            // The tolerance is in days: 1e-9 is under a tenth of a millisecond, enough for
            // rounding in the time fraction.
            EXPECT_NEAR(v, k.value, 1e-9) << k.text;
        }
    }
}

TEST(GridSortValues, TheLocalesOwnShortAndLongFormsReadBack)
{
    for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German),
                             QLocale(QLocale::French), QLocale(QLocale::English, QLocale::UnitedKingdom),
                             QLocale::c(), QLocale::system()}) {
        // One reader serves all six texts of its locale, so a read must not disturb the next.
        const grid::DateReader reader(l);
        for (const QDate d : {QDate(2001, 12, 31), QDate(2024, 2, 29), QDate(1999, 1, 2)}) {
            for (auto f : {QLocale::ShortFormat, QLocale::LongFormat}) {
                const QString text = l.toString(d, f);
                double v = 0;
                EXPECT_TRUE(reader.Read(text, v)) << text.toStdString() << " in " << l.name().toStdString();
                // Whole days are exact in a double, so no tolerance is needed.
                EXPECT_EQ(v, Day(d.year(), d.month(), d.day())) << text.toStdString();
            }
        }
    }
}

TEST(GridSortValues, UpperCaseKeepsTheLength)
{
    // The sharp s stays, because its full upper case "SS" would make the text longer.
    EXPECT_EQ(grid::UpperCase(QStringLiteral("abc\u00e9\u00df")), QStringLiteral("ABC\u00c9\u00df"));
    // This letter takes two UTF-16 units, so the pair has to be mapped as one character.
    EXPECT_EQ(grid::UpperCase(QString::fromUcs4(U"\U00010428x")), QString::fromUcs4(U"\U00010400X"));
}
