/*
 * Keeps pictures in the order added and numbers them from 1, leaving 0 free to mean that a key was
 * not found.
 */
#include "grid/imagelist.h"

#include "platform/error.h"

ImageList::ImageList(QObject* parent)
    : QObject(parent)
{
}

int ImageList::Add(const QPixmap& picture, const QString& key)
{
    images_.push_back(Entry{picture, key});
    return int(images_.size());
}

void ImageList::Clear()
{
    images_.clear();
}

int ImageList::IndexOfKey(const QString& key) const
{
    // Pictures added without a key hold an empty one, so an empty search would otherwise find the
    // first of them.
    if (key.isEmpty())
        return 0;
    // Add accepts duplicate keys; the earliest picture wins.
    for (int i = 0; i < images_.size(); ++i) {
        if (images_[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

QString ImageList::Key(int index) const
{
    if (index < 1 || index > images_.size())
        platform::Raise(platform::ErrSubscript);
    return images_[index - 1].key;
}

// The reference is good only until the list changes.
const QPixmap& ImageList::Picture(int index) const
{
    if (index < 1 || index > images_.size())
        platform::Raise(platform::ErrSubscript);
    return images_[index - 1].picture;
}

// Records the size only; stored pictures are not rescaled.
void ImageList::setImageSize(int width, int height)
{
    width_ = width;
    height_ = height;
}
