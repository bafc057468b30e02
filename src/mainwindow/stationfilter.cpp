/*
 * Decides which stations the catalogue view shows and which row a search lands on. The filter
 * parses its rating text once, when it is built, and then tests record after record; the search
 * reads row texts through the caller's functions.
 */
#include "mainwindow/stationfilter.h"

#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace mainwindow {

std::optional<int32_t> RatingFilterValue(const QString& text)
{
    double v = 0;
    if (!platform::TryCDblText(text, v))
        return std::nullopt;
    // The first test rejects fractions: "3" passes, "3.5" does not, and "0" and "6" fall outside
    // the range.
    if (v != std::floor(v) || v < 1 || v > 5)
        return std::nullopt;
    return int32_t(v);
}

StationFilter::StationFilter(const QString& genre, const QString& category, const QString& type,
                             const QString& rating)
    : genre_(genre), category_(category), type_(type), rating_(RatingFilterValue(rating))
{
}

bool StationFilter::Passes(const StationRecord& s) const
{
    if (!genre_.isEmpty() && !s.Genre.contains(genre_, Qt::CaseInsensitive))
        return false;
    if (!category_.isEmpty() && !s.Category.contains(category_, Qt::CaseSensitive))
        return false;
    if (!type_.isEmpty() && !s.Format.contains(type_, Qt::CaseInsensitive))
        return false;
    // Without a rating filter the optional is empty and this test is skipped.
    if (rating_ && s.Rating != *rating_)
        return false;
    return true;
}

SearchHit SearchRows(int32_t rowCount, int32_t currentRow, const QString& text,
                     const std::function<QString(int32_t)>& nameOfRow,
                     const std::function<QString(int32_t)>& categoryOfRow)
{
    if (text.isEmpty())
        return {};
    auto scan = [&](int32_t from, int32_t to) -> SearchHit {
        for (int32_t r = from; r <= to; ++r) {
            if (nameOfRow(r).contains(text, Qt::CaseInsensitive))
                return {r, 1};
            // Checked before moving on, so a category hit in row 3 wins over a name hit in row 4.
            if (categoryOfRow(r).contains(text, Qt::CaseInsensitive))
                return {r, 5};
        }
        return {};
    };
    const int32_t start = std::max(currentRow + 1, 0);
    // With 10 rows and row 9 current, start is 10: this pass is empty and the second covers rows 0
    // to 9.
    SearchHit hit = scan(start, rowCount - 1);
    // The second pass ends at the start row, which lies past the last row
    // when the last row is the current one.
    if (hit.row < 0 && start >= 2)
        hit = scan(0, std::min(start, rowCount - 1));
    return hit;
}

} // namespace mainwindow
