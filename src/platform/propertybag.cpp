/*
 * Keeps key and value pairs in a list and converts the values when they are read, not when they
 * are written. The typed readers look the key up, return the default if it is missing, and
 * otherwise convert the stored value or raise an error; the numeric ones share one intermediate
 * form, so range checks and rounding sit in one place. The typed writers compare with an optional
 * default and then go through WriteProperty, which keeps keys unique.
 */
#include "platform/propertybag.h"

#include "platform/error.h"
#include "platform/text.h"

#include <QImage>
#include <QPixmap>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// A stored value seen as a number: integral values exactly, others as double.
struct Number {
    // Tells which field holds the value: i when true, d when false. Keeping the two apart spares
    // large 64-bit integers the rounding that a double would bring beyond 53 bits.
    bool integral = true;
    int64_t i = 0;
    double d = 0;
};

bool IsIntegralType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The order of the tests matters: bool is not in IsIntegralType and would end as a type mismatch,
// while the unsigned 64-bit types are in it and must have their range checked first. An invalid
// QVariant matches nothing and raises the type mismatch. There is no return after the last Raise,
// so control must not come back from it.
Number ToNumber(const QVariant& v)
{
    Number n;
    const int id = v.metaType().id();
    if (id == QMetaType::Bool) {
        n.i = v.toBool() ? -1 : 0; // True is -1, as the runtime has it
        return n;
    }
    if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<int64_t>::max()))
            Raise(ErrOverflow);
        n.i = int64_t(u);
        return n;
    }
    if (IsIntegralType(id)) {
        n.i = v.toLongLong();
        return n;
    }
    if (id == QMetaType::Double || id == QMetaType::Float) {
        n.integral = false;
        n.d = v.toDouble();
        return n;
    }
    if (id == QMetaType::QString) {
        n.integral = false;
        n.d = CDblText(v.toString()); // error 13 when it is no number
        return n;
    }
    Raise(ErrTypeMismatch);
}

// Returns a value within lo and hi, both included, or raises overflow. The bounds in use here fit
// in 32 bits, so a double holds them exactly.
int64_t ToRoundedInteger(const Number& n, double lo, double hi)
{
    if (n.integral) {
        if (double(n.i) < lo || double(n.i) > hi)
            Raise(ErrOverflow);
        return n.i;
    }
    // NaN compares false with both bounds and would slip through to the cast below, so it has to
    // be stopped here along with the infinities.
    if (!std::isfinite(n.d))
        Raise(ErrOverflow);
    // Rounding comes before the range check, so for a 16-bit read 32767.4 becomes 32767 and
    // passes, while 32767.6 becomes 32768 and raises overflow.
    const double r = RoundHalfEven(n.d);
    if (r < lo || r > hi)
        Raise(ErrOverflow);
    return int64_t(r);
}

} // namespace

// Goes through WriteProperty so that repeated keys merge: {"A", 1}, {"a", 2} leaves one entry,
// spelled "A", with the value 2.
PropertyBag::PropertyBag(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    for (const auto& e : entries)
        WriteProperty(e.first, e.second);
}

// A linear search giving the first match, or -1. There is at most one match, since entries are
// added only by WriteProperty, which looks here first.
int PropertyBag::IndexOf(const QString& key) const
{
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool PropertyBag::Contains(const QString& key) const { return IndexOf(key) >= 0; }

// A key stored with an invalid QVariant looks the same as a missing one here; Contains tells them
// apart.
QVariant PropertyBag::Value(const QString& key) const
{
    const int i = IndexOf(key);
    return i < 0 ? QVariant() : entries_[i].value;
}

QVariant PropertyBag::ReadProperty(const QString& key, const QVariant& defaultValue) const
{
    const int i = IndexOf(key);
    return i < 0 ? defaultValue : entries_[i].value;
}

bool PropertyBag::ReadBool(const QString& key, bool defaultValue) const
{
    const int i = IndexOf(key);
    if (i < 0)
        return defaultValue;
    const QVariant& v = entries_[i].value;
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    // Text goes to CBoolText, because ToNumber would accept it only as a number. The remaining
    // types are true when nonzero, without rounding, so 0.4 reads as true.
    if (v.metaType().id() == QMetaType::QString)
        return CBoolText(v.toString());
    const Number n = ToNumber(v);
    return n.integral ? n.i != 0 : n.d != 0.0;
}

int16_t PropertyBag::ReadInt(const QString& key, int16_t defaultValue) const
{
    const int i = IndexOf(key);
    if (i < 0)
        return defaultValue;
    return int16_t(ToRoundedInteger(ToNumber(entries_[i].value), -32768.0, 32767.0));
}

int32_t PropertyBag::ReadLong(const QString& key, int32_t defaultValue) const
{
    const int i = IndexOf(key);
    if (i < 0)
        return defaultValue;
    return int32_t(ToRoundedInteger(ToNumber(entries_[i].value), -2147483648.0, 2147483647.0));
}

uint32_t PropertyBag::ReadColor(const QString& key, uint32_t defaultValue) const
{
    const int i = IndexOf(key);
    if (i < 0)
        return defaultValue;
    // The range spans both signed and unsigned 32-bit values, as a colour may have been stored
    // either way. For example, -2147483633 passes and becomes 0x8000000F, the same value that
    // 2147483663 gives.
    const int64_t v = ToRoundedInteger(ToNumber(entries_[i].value), -2147483648.0, 4294967295.0);
    return v < 0 ? uint32_t(int32_t(v)) : uint32_t(v);
}

// A stored True reads as -1.0, since ToNumber turns it into the integer -1.
double PropertyBag::ReadDouble(const QString& key, double defaultValue) const
{
    const int i = IndexOf(key);
    if (i < 0)
        return defaultValue;
    const Number n = ToNumber(entries_[i].value);
    return n.integral ? double(n.i) : n.d;
}

QString PropertyBag::ReadString(const QString& key, const QString& defaultValue) const
{
    const int i = IndexOf(key);
    if (i < 0)
        return defaultValue;
    const QVariant& v = entries_[i].value;
    const int id = v.metaType().id();
    if (id == QMetaType::QString)
        return v.toString();
    if (id == QMetaType::Bool)
        return BoolText(v.toBool());
    if (IsIntegralType(id))
        return QString::number(v.toLongLong());
    // Fifteen significant digits hide binary rounding noise: the sum 0.1 + 0.2 reads as "0.3".
    if (id == QMetaType::Double || id == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    Raise(ErrTypeMismatch);
}

QFont PropertyBag::ReadFont(const QString& key, const QFont& defaultValue) const
{
    const int i = IndexOf(key);
    if (i < 0)
        return defaultValue;
    const QVariant& v = entries_[i].value;
    if (v.metaType().id() == QMetaType::QFont)
        return v.value<QFont>();
    Raise(ErrTypeMismatch);
}

gfx::Picture PropertyBag::ReadPicture(const QString& key, const gfx::Picture& defaultValue) const
{
    const int i = IndexOf(key);
    if (i < 0)
        return defaultValue;
    const QVariant& v = entries_[i].value;
    // A key stored with an invalid value means an empty picture, not the default; ReadFont raises
    // a type mismatch in the same case.
    if (!v.isValid())
        return gfx::Picture();
    if (v.metaType() == QMetaType::fromType<gfx::Picture>())
        return v.value<gfx::Picture>();
    if (v.metaType().id() == QMetaType::QImage)
        return gfx::Picture(v.value<QImage>());
    if (v.metaType().id() == QMetaType::QPixmap)
        return gfx::Picture(v.value<QPixmap>().toImage());
    Raise(ErrTypeMismatch);
}

// Every write ends here, which keeps keys unique without regard to case. A replaced entry keeps
// its position, and operator== depends on positions.
void PropertyBag::WriteProperty(const QString& key, const QVariant& value)
{
    const int i = IndexOf(key);
    if (i >= 0)
        entries_[i].value = value;
    else
        entries_.push_back({key, value});
}

// When the value equals the default, the bag is left as it is, including any value already held
// under the key. The other typed writers follow the same rule.
void PropertyBag::WriteBool(const QString& key, bool value, std::optional<bool> defaultValue)
{
    if (defaultValue && *defaultValue == value)
        return;
    WriteProperty(key, QVariant(value));
}

void PropertyBag::WriteInt(const QString& key, int16_t value, std::optional<int16_t> defaultValue)
{
    if (defaultValue && *defaultValue == value)
        return;
    // Widened to int, so WriteInt and WriteLong store the same number as the same type.
    WriteProperty(key, QVariant(int(value)));
}

void PropertyBag::WriteLong(const QString& key, int32_t value, std::optional<int32_t> defaultValue)
{
    if (defaultValue && *defaultValue == value)
        return;
    WriteProperty(key, QVariant(int(value)));
}

void PropertyBag::WriteColor(const QString& key, uint32_t value, std::optional<uint32_t> defaultValue)
{
    if (defaultValue && *defaultValue == value)
        return;
    WriteProperty(key, QVariant(uint(value)));
}

void PropertyBag::WriteDouble(const QString& key, double value, std::optional<double> defaultValue)
{
    if (defaultValue && *defaultValue == value)
        return;
    WriteProperty(key, QVariant(value));
}

void PropertyBag::WriteString(const QString& key, const QString& value, std::optional<QString> defaultValue)
{
    if (defaultValue && *defaultValue == value)
        return;
    WriteProperty(key, QVariant(value));
}

void PropertyBag::WriteFont(const QString& key, const QFont& value, std::optional<QFont> defaultValue)
{
    // Uses SameFont rather than QFont's own comparison, which also looks at attributes that are
    // ignored here.
    if (defaultValue && SameFont(*defaultValue, value))
        return;
    WriteProperty(key, QVariant::fromValue(value));
}

void PropertyBag::WritePicture(const QString& key, const gfx::Picture& value,
                               std::optional<gfx::Picture> defaultValue)
{
    if (defaultValue && *defaultValue == value)
        return;
    WriteProperty(key, QVariant::fromValue(value));
}

// A missing key is ignored. A key written again after removal goes to the end and takes its new
// spelling.
void PropertyBag::Remove(const QString& key)
{
    const int i = IndexOf(key);
    if (i >= 0)
        entries_.removeAt(i);
}

void PropertyBag::Clear() { entries_.clear(); }

QStringList PropertyBag::Keys() const
{
    QStringList keys;
    keys.reserve(entries_.size());
    for (const auto& e : entries_)
        keys << e.key;
    return keys;
}

bool PropertyBag::SameFont(const QFont& a, const QFont& b)
{
    return a.family() == b.family() && a.pointSizeF() == b.pointSizeF() && a.weight() == b.weight()
        && a.italic() == b.italic() && a.underline() == b.underline() && a.strikeOut() == b.strikeOut();
}

// Compares entry by entry at the same index, so two bags with the same pairs in a different order
// are unequal.
bool PropertyBag::operator==(const PropertyBag& other) const
{
    if (entries_.size() != other.entries_.size())
        return false;
    for (int i = 0; i < entries_.size(); ++i) {
        const Entry& a = entries_[i];
        const Entry& b = other.entries_[i];
        if (a.key.compare(b.key, Qt::CaseInsensitive) != 0)
            return false;
        // Only a pair of fonts takes this path; a font against any other type falls through to the
        // QVariant comparison.
        if (a.value.metaType().id() == QMetaType::QFont && b.value.metaType().id() == QMetaType::QFont) {
            if (!SameFont(a.value.value<QFont>(), b.value.value<QFont>()))
                return false;
        } else if (a.value != b.value) {
            return false;
        }
    }
    return true;
}

} // namespace platform
