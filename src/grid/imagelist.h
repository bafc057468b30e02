#pragma once
// A host's list of equally sized pictures, numbered from 1, each with an
// optional key. Keys are matched without regard to case.
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVector>

class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject* parent = nullptr);

    // Adds a picture at the end; returns its index (1-based).
    int Add(const QPixmap& picture, const QString& key = QString());
    void Clear();

    int Count() const { return int(images_.size()); }
    // Index of the picture with this key, 0 when there is none.
    int IndexOfKey(const QString& key) const;
    // Key and picture of an index; error 9 outside 1..Count.
    QString Key(int index) const;
    const QPixmap& Picture(int index) const;

    // Size of the list's pictures in pixels (16 x 16 until set).
    int ImageWidth() const { return width_; }
    int ImageHeight() const { return height_; }
    void setImageSize(int width, int height);

private:
    struct Entry {
        QPixmap picture;
        QString key;
    };
    QVector<Entry> images_;
    int width_ = 16;
    int height_ = 16;
};
