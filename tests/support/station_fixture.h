#pragma once
// Helpers for the station catalogue tests: station files built byte by byte,
// and a fixture that resets the catalogue and creates the data folder.
#include "catalogue/station.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace stationtest {

// UTF-16LE bytes of the units, low byte first.
QByteArray Le(std::u16string_view units);
// The byte-order mark FF FE.
QByteArray Mark();
// The four header lines of a station file joined by CR LF (no CR LF after
// the last).
std::u16string Header(std::u16string_view separator);
// Header plus each station line preceded by CR LF, as marked UTF-16LE bytes.
QByteArray StationFileBytes(std::u16string_view separator, std::initializer_list<std::u16string_view> lines,
                            bool mark = true);

QString DataDir();     // the data folder, with a trailing "/"
QString StationFile(); // the station file in the data folder
void WriteRaw(const QString& path, const QByteArray& bytes);
QByteArray ReadRaw(const QString& path);
bool Exists(const QString& path);

// All fields of a record as one printable line (non-ASCII units as \uXXXX),
// for comparisons with readable failures.
std::string Dump(const StationRecord& r);
std::string DumpCategories(); // of Categories
std::string DumpCategories(const StationCategories& categories);
// Bytes as hex for readable failures.
std::string Hex(const QByteArray& bytes);

StationRecord Rec(const QString& name, const QString& genre, const QString& bitRate, const QString& format,
                  const QString& category, const QString& outputFile, bool singleSong, int32_t rating,
                  const QString& lastDate, const QString& callSign, const QString& streamUrl,
                  const QString& infoUrl);

// Empties the catalogue and its globals, sets AppTitle as start-up does and
// creates the data folder.
class StationTest : public ::testing::Test {
protected:
    void SetUp() override;
};

} // namespace stationtest
