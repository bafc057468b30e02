#include "recorder/recordingengine.h"

namespace recorder {

RecordingEngine::RecordingEngine(QObject* parent) : QObject(parent), framer_(*this)
{
    files_.ReportFailure = [this](const QString& text) { setlbStreamText(text); };
}

// The callback captures this and writes lbStream_, which is destroyed before files_, so it is cut
// off first.
RecordingEngine::~RecordingEngine() { files_.ReportFailure = nullptr; }

void RecordingEngine::setlbStreamText(const QString& text)
{
    if (text == lbStream_)
        return;
    lbStream_ = text;
    emit lbStreamTextChanged(text);
}

void RecordingEngine::setlbSongText(const QString& text)
{
    if (text == framer_.Song())
        return;
    framer_.setSong(text);
    emit lbSongTextChanged(text);
}

void RecordingEngine::ResetStreamFields()
{
    framer_.ResetStream();
    files_.BlockWrites = 0;
    files_.RealBytes = 0;
    files_.CreateFailure.clear();
}

void RecordingEngine::WriteToDisk(const char* data, qsizetype size, bool flush)
{
    files_.WriteToDisk(data, size, flush, framer_.RecordEnabled);
}

bool RecordingEngine::OnSongChange(const QString& title)
{
    return files_.OnSongChange(title, singleSong_, saveTemplate_, stationName_);
}

bool RecordingEngine::OutputFileOpen() const { return files_.OutputFileNumber() > 0; }

void RecordingEngine::StreamWithoutTitles()
{
    // The switch goes off before the file opens, so a title that comes later only strips %SONG% in
    // OnSongChange and the one file goes on.
    if (singleSong_) {
        singleSong_ = false;
        emit SingleSongChanged(false);
    }
    files_.OpenFileWithoutSong();
}

void RecordingEngine::ShowStreamName(const QString& name)
{
    // Label and tip are compared separately: a failure text may have replaced the label while the
    // tip still holds the name.
    setlbStreamText(name);
    if (lbStreamTip_ != name) {
        lbStreamTip_ = name;
        emit lbStreamToolTipChanged(name);
    }
}

void RecordingEngine::ShowGenre(const QString& genre)
{
    if (genre == lbGenre_)
        return;
    lbGenre_ = genre;
    emit lbGenreTextChanged(genre);
}

void RecordingEngine::ShowSong(const QString& title) { emit lbSongTextChanged(title); }

void RecordingEngine::SetSongToolTip(const QString& tip)
{
    if (tip == lbSongTip_)
        return;
    lbSongTip_ = tip;
    emit lbSongToolTipChanged(tip);
}

void RecordingEngine::ShowWaitScan(bool visible)
{
    if (visible == waitScan_)
        return;
    waitScan_ = visible;
    emit lblWaitScanVisibleChanged(visible);
}

void RecordingEngine::SetHyperlinkA(const QString& link)
{
    linkA_ = link;
    emit HyperlinkAChanged(link);
}

void RecordingEngine::SetHyperlinkB(const QString& link)
{
    linkB_ = link;
    emit HyperlinkBChanged(link);
}

} // namespace recorder
