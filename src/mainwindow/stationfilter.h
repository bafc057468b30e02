#pragma once
// The rules of the main window's catalogue view that need no window: which
// stations pass the four filters, and where a search of the shown rows
// lands. Pure logic on station records and row texts; the window binds it
// to the grid and to the stored filter values.
#include "catalogue/station.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace mainwindow {

// The rating a stored rating filter asks for: a whole number from 1 to 5
// (blanks around it allowed). Anything else, the empty text included, asks
// for none: the lists only ever store "" or "1" to "5", and a value edited
// into the settings by hand must not hide the whole catalogue.
std::optional<int32_t> RatingFilterValue(const QString& text);

// The four filters, as the user chose them; an empty value filters nothing.
// Genre and type match anywhere in the field, without regard to letter case;
// the category matches anywhere in the field, letter case counting; the
// rating matches exactly. Deleted stations are the caller's to skip.
class StationFilter {
public:
    StationFilter(const QString& genre, const QString& category, const QString& type, const QString& rating);
    bool Passes(const StationRecord& station) const;

private:
    QString genre_;
    QString category_;
    QString type_;
    std::optional<int32_t> rating_;
};

// A search hit: the row and the field column (1 the station name, 5 the
// category) that holds the text; row -1 for none.
struct SearchHit {
    int32_t row = -1;
    int32_t col = -1;
};

// The search of the shown rows for a text, without regard to letter case, in
// the station name first and then the category of each row. It starts at the
// row after the current one (currentRow -1: none, so row 0); when nothing is
// found there and the start row is 2 or more, it searches again from row 0 up
// to and including the start row. The texts come from the caller; an error
// they raise ends the search and reaches the caller.
SearchHit SearchRows(int32_t rowCount, int32_t currentRow, const QString& text,
                     const std::function<QString(int32_t)>& nameOfRow,
                     const std::function<QString(int32_t)>& categoryOfRow);

} // namespace mainwindow
