#pragma once
// What a listening window reports to while its station plays: the main
// window implements this next to being a QWidget, and listening windows
// find it through FrmStationsInstance. Without such a window nobody hears.
#include <QString>
#include <cstdint>

class StationUpdater {
public:
    virtual ~StationUpdater() = default;
    // methodId 1: strVal is the date and time the station was last heard
    // playing. idKey is the station's index in Stations (not a grid row, which
    // a sort or a refill moves), generation the CatalogueGeneration the index
    // was taken under: a report from before a renumbering names no station
    // and is dropped. Other methods do nothing. May throw platform::Error (an
    // index outside the catalogue).
    virtual void Update(int methodId, int idKey, const QString& strVal, uint32_t generation) = 0;
};
