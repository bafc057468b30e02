/*
 * Builds small media files by running GStreamer pipelines written as text. Each maker composes a
 * description that ends in a filesink, and a shared runner blocks until that pipeline finishes,
 * fails or times out. MakeMp3 reads its result back from a temporary folder that goes away on
 * return, while MakeAvi leaves the file at the caller's path.
 */
#include "support/listener_media.h"

#include <QFile>
#include <QTemporaryDir>

#include <gst/gst.h>

namespace qvtest {

namespace {

// Runs a pipeline description to its end; false on an error or after 20 s.
bool RunToEnd(const QByteArray& description)
{
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return false;
    GError* err = nullptr;
    GstElement* pipeline = gst_parse_launch(description.constData(), &err);
    // A recoverable parse error can come with a pipeline, so both are released.
    if (err) {
        g_error_free(err);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* msg = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND,
                                                 GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    // msg is null when the 20 s ran out.
    const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg)
        gst_message_unref(msg);
    gst_object_unref(bus);
    // Elements must reach the NULL state before the last unref.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

} // namespace

QByteArray MakeMp3(int ms)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tone.mp3"));
    // Rounds down to whole 1152-sample buffers: 1000 ms gives 44100000 / 1152 / 1000 = 38, about
    // 993 ms; at least one is made.
    const int buffers = qMax(1, ms * 44100 / 1152 / 1000);
    const QByteArray desc = "audiotestsrc num-buffers=" + QByteArray::number(buffers)
        + " samplesperbuffer=1152 freq=440 ! audio/x-raw,rate=44100,channels=2"
          " ! audioconvert ! lamemp3enc target=bitrate bitrate=128 cbr=true"
          " ! filesink location=\"" + path.toUtf8() + "\"";
    if (!RunToEnd(desc))
        return QByteArray();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool MakeAvi(const QString& path, int frames, int width, int height)
{
    const QByteArray desc = "videotestsrc num-buffers=" + QByteArray::number(frames)
        + " ! video/x-raw,width=" + QByteArray::number(width) + ",height=" + QByteArray::number(height)
        + ",framerate=10/1 ! jpegenc ! avimux ! filesink location=\"" + path.toUtf8() + "\"";
    return RunToEnd(desc) && QFile(path).size() > 0;
}

} // namespace qvtest
