// libFuzzer target for the station file. Every input is tried three times:
// as the file's bytes; decoded as UTF-8 into the text of a marked UTF-16LE
// file (byte mutations rarely make valid UTF-16); and, decoded the same way,
// as a sketch of a file whose first line is the separator and whose other
// lines are station lines in which "|" stands for the separator (so a
// mutated separator still splits the lines into fields). An input that loads without the
// damaged-file message is saved and loaded again; the second load must not
// be damaged and must give back the same stations. What a save may change:
// a text field is never written holding a CR, an LF or the separator the
// file is saved with (each becomes a blank; the first of a name may be
// another blank, so that its line does not read as a comment), and InfoUrl
// is read back trimmed. Checked besides: no crash or sanitizer report.
#include "app/globals.h"
#include "app/modconst.h"
#include "catalogue/station.h"
#include "fuzz_support.h"
#include "platform/dialogs.h"
#include "platform/text.h"

#include <QFile>
#include <cstdint>
#include <vector>

namespace {

using fuzzsupport::Printable;

[[noreturn]] void Fail(const std::string& what) { fuzzsupport::Fail("station_fuzz", what); }

QString StationFile()
{
    static const QString path = [] {
        fuzzsupport::ScratchDataHome();
        QDir().mkpath(modConst::GetDataFolder());
        Dialogs::SetScripted(true);
        AppTitle = QStringLiteral("Quorvane");
        return modStation::StationFilePath();
    }();
    return path;
}

void WriteStationFile(const QByteArray& bytes)
{
    QFile f(StationFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        Fail("cannot write the station file");
}

// True when the load showed no message.
bool Load()
{
    Dialogs::ResetScript();
    modStation::LoadStations();
    return Dialogs::ShownBoxes().isEmpty();
}

// A text field as a save may write it: CR and LF become blanks, and so does
// every occurrence of the separator it is saved with, until none is left
// (a blank may complete another one, as in "-----" and a blank). A text read
// with that separator holds it only through such a blank.
QString Cleaned(QString s, const QString& separator)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!separator.isEmpty() && separator != QLatin1String(" "))
        while (s.contains(separator))
            s.replace(separator, QStringLiteral(" "));
    return s;
}

void CheckRoundTrip(const QByteArray& file)
{
    WriteStationFile(file);
    if (!Load())
        return;
    const std::vector<StationRecord> before(Stations.begin() + 1, Stations.begin() + 1 + StationCount);
    const QString readSeparator = FieldSeparator;

    modStation::SaveStations();
    if (!Load())
        Fail("the saved file is damaged (separator \"" + Printable(readSeparator) + "\")");
    if (size_t(StationCount) != before.size())
        Fail("saved " + std::to_string(before.size()) + " stations, read back " + std::to_string(StationCount)
             + " (separator \"" + Printable(readSeparator) + "\")");

    for (size_t i = 0; i < before.size(); ++i) {
        const StationRecord& a = before[i];
        const StationRecord& b = Stations.at(qsizetype(i) + 1);
        auto text = [&](const char* field, const QString& was, const QString& is, bool trimmed, bool name = false) {
            QString cleaned = Cleaned(was, FieldSeparator);
            if (trimmed)
                cleaned = platform::Trim(cleaned);
            // A name the cleaning leaves starting with a blank and then "#"
            // gets another first character (a blank there would make its
            // line a comment).
            const bool otherFirst = name && !cleaned.isEmpty() && cleaned[0] == u' ' && is.size() == cleaned.size()
                                    && is[0] != u' ' && QStringView(is).mid(1) == QStringView(cleaned).mid(1);
            if (is != was && is != cleaned && !otherFirst)
                Fail("station " + std::to_string(i + 1) + " " + field + ": \"" + Printable(was) + "\" came back as \""
                     + Printable(is) + "\" (separator \"" + Printable(readSeparator) + "\")");
        };
        text("Name", a.Name, b.Name, false, true);
        text("Genre", a.Genre, b.Genre, false);
        text("BitRate", a.BitRate, b.BitRate, false);
        text("Format", a.Format, b.Format, false);
        text("Category", a.Category, b.Category, false);
        text("OutputFile", a.OutputFile, b.OutputFile, false);
        text("LastDate", a.LastDate, b.LastDate, false);
        text("CallSign", a.CallSign, b.CallSign, false);
        text("StreamURL", a.StreamURL, b.StreamURL, false);
        text("InfoUrl", a.InfoUrl, b.InfoUrl, true);
        if (a.SingleSong != b.SingleSong || a.Rating != b.Rating || b.Deleted)
            Fail("station " + std::to_string(i + 1) + ": SingleSong or Rating changed");
    }
}

// The text as a marked UTF-16LE file.
QByteArray MarkedUtf16(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The file a sketch stands for: version, separator, the station lines.
QString FromSketch(const QString& sketch)
{
    QStringList lines = sketch.split(QLatin1Char('\n'));
    const QString separator = lines.takeFirst();
    for (QString& line : lines)
        line.replace(QLatin1Char('|'), separator);
    return QStringLiteral("2.1\r\n") + separator + QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckRoundTrip(raw);
    const QString text = QString::fromUtf8(raw);
    CheckRoundTrip(MarkedUtf16(text));
    CheckRoundTrip(MarkedUtf16(FromSketch(text)));
    return 0;
}
