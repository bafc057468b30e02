#pragma once
// What a listening window reports to while its station plays: the main
// window implements this next to being a QWidget, and listening windows
// find it through FrmStationsInstance. Without such a window nobody hears.
#include <QString>

class StationUpdater {
public:
    virtual ~StationUpdater() = default;
    // methodId 1: strVal is the date and time the station in grid row idKey
    // was last heard playing. Other methods do nothing. May throw
    // platform::Error (no such row, for example).
    virtual void Update(int methodId, int idKey, const QString& strVal) = 0;
};
