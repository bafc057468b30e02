#pragma once
// Stored (design-time) properties of a control: an ordered list of key and
// value pairs, keys matched without regard to case.
//
// Windows describe their controls with a bag built from a table in their own
// source and hand it to the control's ReadProperties; WriteProperties fills a
// bag back. Typed reads give the default for a missing key and raise error 13
// (type mismatch) for a value that does not convert to the type asked for
// (error 6 for a number outside the type's range). Writes with a default skip
// a value equal to it; writes without one always store the key.
//
// Values are held as QVariant: bool, integers, double, QString, QFont and
// gfx::Picture (QImage and QPixmap read as bitmaps). Colours are 32-bit
// 0x00BBGGRR values (system colours 0x800000nn), held as unsigned integers;
// a negative 32-bit integer reads as the colour with the same bits.
#include "platform/gfx_picture.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

namespace platform {

class PropertyBag {
public:
    PropertyBag() = default;
    // A bag holding these entries in this order (a repeated key replaces the
    // earlier value in its place).
    PropertyBag(std::initializer_list<std::pair<QString, QVariant>> entries);

    // ---- reading ----
    bool Contains(const QString& key) const;
    // The stored value, or an invalid QVariant when the key is missing.
    QVariant Value(const QString& key) const;
    // The stored value, or the default when the key is missing (no conversion).
    QVariant ReadProperty(const QString& key, const QVariant& defaultValue = QVariant()) const;

    bool ReadBool(const QString& key, bool defaultValue) const;
    int16_t ReadInt(const QString& key, int16_t defaultValue) const;
    int32_t ReadLong(const QString& key, int32_t defaultValue) const;
    uint32_t ReadColor(const QString& key, uint32_t defaultValue) const;
    double ReadDouble(const QString& key, double defaultValue) const;
    QString ReadString(const QString& key, const QString& defaultValue) const;
    QFont ReadFont(const QString& key, const QFont& defaultValue) const;
    gfx::Picture ReadPicture(const QString& key, const gfx::Picture& defaultValue = gfx::Picture()) const;

    // ---- writing ----
    // Stores the value under the key: replaces the value of an existing key
    // (keeping its place and its first spelling) or appends the key.
    void WriteProperty(const QString& key, const QVariant& value);
    void WriteBool(const QString& key, bool value, std::optional<bool> defaultValue = std::nullopt);
    void WriteInt(const QString& key, int16_t value, std::optional<int16_t> defaultValue = std::nullopt);
    void WriteLong(const QString& key, int32_t value, std::optional<int32_t> defaultValue = std::nullopt);
    void WriteColor(const QString& key, uint32_t value, std::optional<uint32_t> defaultValue = std::nullopt);
    void WriteDouble(const QString& key, double value, std::optional<double> defaultValue = std::nullopt);
    void WriteString(const QString& key, const QString& value, std::optional<QString> defaultValue = std::nullopt);
    void WriteFont(const QString& key, const QFont& value, std::optional<QFont> defaultValue = std::nullopt);
    void WritePicture(const QString& key, const gfx::Picture& value,
                      std::optional<gfx::Picture> defaultValue = std::nullopt);

    void Remove(const QString& key);
    void Clear();

    // Keys in the order they were first written.
    QStringList Keys() const;
    int Count() const { return int(entries_.size()); }
    bool IsEmpty() const { return entries_.isEmpty(); }

    // Same keys (without regard to case) in the same order with equal values.
    bool operator==(const PropertyBag& other) const;
    bool operator!=(const PropertyBag& other) const { return !(*this == other); }

    // Two fonts are the same stored font when family, size, weight and
    // style flags agree.
    static bool SameFont(const QFont& a, const QFont& b);

private:
    struct Entry {
        QString key;
        QVariant value;
    };
    int IndexOf(const QString& key) const;
    QVector<Entry> entries_;
};

} // namespace platform
