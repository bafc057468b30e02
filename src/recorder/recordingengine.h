#pragma once
// A recording without its socket: the framer and the output files joined,
// with the texts the recording window shows. The window's inputs (save
// template, station label, single-song box, song filter) are set from the
// window; its labels follow the signals. Used by the stream client and,
// on its own, by benchmarks.
#include "recorder/icyframer.h"
#include "recorder/recordingfiles.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace recorder {

class RecordingEngine : public QObject, public IcyFramerHost {
    Q_OBJECT
public:
    explicit RecordingEngine(QObject* parent = nullptr);
    ~RecordingEngine() override;

    IcyFramer& Framer() { return framer_; }
    const IcyFramer& Framer() const { return framer_; }
    RecordingFiles& Files() { return files_; }
    const RecordingFiles& Files() const { return files_; }

    // ---- the window's inputs ----
    // txtSave: the output path template.
    QString SaveTemplate() const { return saveTemplate_; }
    void setSaveTemplate(const QString& t) { saveTemplate_ = t; }
    // LblStation: the station's name.
    QString StationName() const { return stationName_; }
    void setStationName(const QString& s) { stationName_ = s; }
    // chkSingleSong: one file per song. The engine itself unchecks it for a
    // stream without titles (SingleSongChanged).
    bool SingleSong() const { return singleSong_; }
    void setSingleSong(bool on) { singleSong_ = on; }
    // txtScanSong: the song filter's text.
    QString ScanSong() const override { return scanSong_; }
    void setScanSong(const QString& s) { scanSong_ = s; }

    // ---- texts the window shows ----
    QString lbStreamText() const { return lbStream_; }
    QString lbStreamToolTip() const { return lbStreamTip_; }
    QString lbSongText() const { return framer_.Song(); }
    QString lbSongToolTip() const { return lbSongTip_; }
    QString lbGenreText() const { return lbGenre_; }
    bool lblWaitScanVisible() const { return waitScan_; }
    // The links of lbStream (from "icy-url:") and lbSong (from StreamUrl).
    QString LinkA() const { return linkA_; }
    QString LinkB() const { return linkB_; }

    void setlbStreamText(const QString& text);
    void setlbSongText(const QString& text);

    // ---- the recording ----
    // The fields a new connection starts from.
    void ResetStreamFields();
    IcyFramer::Result DataArrival(const QByteArray& data) { return framer_.DataArrival(data); }
    char* ReserveArrival(qsizetype size) { return framer_.ReserveArrival(size); }
    IcyFramer::Result CommitArrival(qsizetype reserved, qsizetype got) { return framer_.CommitArrival(reserved, got); }
    // What is left of the stream goes out, the cache is flushed.
    void FlushStream() { framer_.EndStream(); }
    QString BuildFileName() const { return files_.BuildFileName(saveTemplate_, stationName_); }
    bool StopOverwrite() const { return files_.StopOverwrite(); }
    void OpenFile() { files_.OpenFile(); }
    void CloseFile() { files_.CloseFile(); }
    // A copy of data is cached.
    void WriteToDisk(const QByteArray& data, bool flush)
    {
        WriteToDisk(data.constData(), data.size(), flush);
        files_.KeepPending();
    }

    // ---- framer host ----
    void WriteToDisk(const char* data, qsizetype size, bool flush) override;
    void ReceiveBufferMoves() override { files_.KeepPending(); }
    bool OnSongChange(const QString& title) override;
    bool OutputFileOpen() const override;
    void StreamWithoutTitles() override;
    void ShowStreamName(const QString& name) override;
    void ShowGenre(const QString& genre) override;
    void ShowSong(const QString& title) override;
    void SetSongToolTip(const QString& tip) override;
    void ShowWaitScan(bool visible) override;
    void SetHyperlinkA(const QString& link) override;
    void SetHyperlinkB(const QString& link) override;

signals:
    void lbStreamTextChanged(const QString& text);
    void lbStreamToolTipChanged(const QString& tip);
    void lbSongTextChanged(const QString& text);
    void lbSongToolTipChanged(const QString& tip);
    void lbGenreTextChanged(const QString& text);
    void lblWaitScanVisibleChanged(bool visible);
    void SingleSongChanged(bool on);
    // The window's link labels take these (SetHyperlinkA on lbStream,
    // SetHyperlinkB on lbSong).
    void HyperlinkAChanged(const QString& link);
    void HyperlinkBChanged(const QString& link);

private:
    IcyFramer framer_;
    RecordingFiles files_;
    QString saveTemplate_;
    QString stationName_;
    bool singleSong_ = false;
    QString scanSong_;
    QString lbStream_ = QStringLiteral("[Waiting for ICE Header]");
    QString lbStreamTip_;
    QString lbSongTip_;
    QString lbGenre_ = QStringLiteral("[Unknown]");
    bool waitScan_ = false;
    QString linkA_;
    QString linkB_;
};

} // namespace recorder
