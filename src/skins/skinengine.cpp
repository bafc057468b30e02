#include "skins/skinengine.h"

#include "platform/fonts.h"
#include "platform/guard.h"

#include <QApplication>
#include <QFile>
#include <QStringDecoder>
#include <array>

namespace skinengine {

namespace {

struct ColourKey {
    const char* key;
    bool required;
};

// A new optional key also needs a fill call in ParseSkin, because BuildPalette and BuildStyleSheet
// look colours up with at(), which throws when a key is absent.
constexpr std::array<ColourKey, 14> kColourKeys{{
    {"window", true},
    {"window-text", true},
    {"base", true},
    {"text", true},
    {"button", true},
    {"button-text", true},
    {"highlight", true},
    {"highlighted-text", true},
    {"alternate-base", false},
    {"tooltip-base", false},
    {"tooltip-text", false},
    {"link", false},
    {"disabled-text", false},
    {"border", false},
}};

// The comparison is case-sensitive, so "Window" is an unknown key.
bool IsColourKey(const QString& key)
{
    for (const ColourKey& k : kColourKeys)
        if (key == QLatin1String(k.key))
            return true;
    return false;
}

QString TrimBlanksAndTabs(const QString& s)
{
    // b and e enclose the kept part, e exclusive; a text of blanks alone ends with b equal to e
    // and gives an empty string.
    int b = 0;
    int e = s.size();
    while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QLatin1Char('\t')))
        ++b;
    while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QLatin1Char('\t')))
        --e;
    return s.mid(b, e - b);
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Accepts exactly "#" and six hex digits, and leaves out untouched otherwise. "#1E90FF" gives
// 1*16+14 = 30, 9*16+0 = 144 and 15*16+15 = 255.
bool ParseColour(const QString& text, QColor& out)
{
    if (text.size() != 7 || text[0] != QLatin1Char('#'))
        return false;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        const int hi = HexDigit(text[1 + 2 * i]);
        const int lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0)
            return false;
        rgb[i] = hi * 16 + lo;
    }
    out = QColor(rgb[0], rgb[1], rgb[2]);
    return true;
}

// "Family, size": a family of letters, digits, blanks, "-" and "_" (up to 64
// characters) and a size of 4 to 72 points with at most two decimals.
bool ParseFont(const QString& text, QString& family, double& size)
{
    // Splitting at the last comma leaves any earlier one in the family, where the character check
    // refuses it.
    const int comma = text.lastIndexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    // The outputs may be written even when the function returns false, so the caller must discard
    // them then.
    family = TrimBlanksAndTabs(text.left(comma));
    const QString sizeText = TrimBlanksAndTabs(text.mid(comma + 1));
    if (family.isEmpty() || family.size() > 64)
        return false;
    for (QChar c : family)
        if (!(c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_')))
            return false;
    // Counting digits on each side of the point checks the form before conversion: "10.5" counts 2
    // and 1 and passes, while "10.", ".5" and "100" fail. "3.99" has a valid form but fails the
    // range below.
    int digitsBefore = 0;
    int digitsAfter = 0;
    bool point = false;
    for (QChar c : sizeText) {
        if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (point ? digitsAfter : digitsBefore)++;
        } else {
            return false;
        }
    }
    if (digitsBefore == 0 || digitsBefore > 2 || digitsAfter > 2 || (point && digitsAfter == 0))
        return false;
    size = sizeText.toDouble();
    return size >= 4.0 && size <= 72.0;
}

QColor Midpoint(const QColor& a, const QColor& b)
{
    // Whole-number division rounds down, so 0 and 255 give 127.
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

ParseResult Refuse(const QString& why, int line = 0)
{
    ParseResult r;
    r.ok = false;
    r.error = why;
    r.line = line;
    return r;
}

// "Skin file refused: <path>, line <n>: <why>" (no line when the fault is
// the whole file's).
QString RefusalText(const QString& path, const ParseResult& result)
{
    QString text = QStringLiteral("Skin file refused: ") + path;
    if (result.line > 0)
        text += QStringLiteral(", line ") + QString::number(result.line);
    return text + QStringLiteral(": ") + result.error;
}

// What the application looked like before the first skin.
struct SavedLook {
    bool saved = false;
    QPalette palette;
    QFont font;
    QString styleSheet;
};
// saved is true from the first applied skin until SkinRemove, so it also answers whether a skin is
// on.
SavedLook g_saved;

} // namespace

// Stops at the first fault; a result with ok set holds every colour key, given or derived.
ParseResult ParseSkin(const QByteArray& bytes)
{
    if (bytes.size() > kMaxSkinFileSize)
        return Refuse(QStringLiteral("The skin file is larger than 64 KiB"));
    // Stateless makes a character cut off at the end of the file an error instead of holding it
    // back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError means something only after
    // this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return Refuse(QStringLiteral("The skin file is not UTF-8 text"));
    // A byte order mark still in the text would stick to "urf" and fail the header check.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    const QStringList lines = text.split(QLatin1Char('\n'));
    bool header = false;
    ParseResult result;
    SkinDefinition& skin = result.skin;
    bool fontSeen = false;
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString raw = lines[i];
        // Removes the CR of a CR LF ending first, since the check below would refuse it as a
        // control character.
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // Runs before comments are skipped, so a control character in a comment is refused too.
        for (QChar c : raw)
            if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F)
                return Refuse(QStringLiteral("Control character in the skin file"), lineNo);
        const QString line = TrimBlanksAndTabs(raw);
        // "#" starts a comment only at the start of a line; after "=" it belongs to the colour.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (!header) {
            // Extra blanks between the words are allowed, but a tab is not a separator here, so
            // "urf", tab, "1" is refused.
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() != 2 || words[0] != QLatin1String("urf") || words[1] != QLatin1String("1"))
                return Refuse(QStringLiteral("Not a skin file of format 1"), lineNo);
            header = true;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            return Refuse(QStringLiteral("Line without \"=\""), lineNo);
        const QString key = TrimBlanksAndTabs(line.left(eq));
        const QString value = TrimBlanksAndTabs(line.mid(eq + 1));
        if (key == QLatin1String("font")) {
            if (fontSeen)
                return Refuse(QStringLiteral("The key font is given twice"), lineNo);
            fontSeen = true;
            if (!ParseFont(value, skin.fontFamily, skin.fontPointSize))
                return Refuse(QStringLiteral("Invalid font: ") + value, lineNo);
            skin.hasFont = true;
        } else if (IsColourKey(key)) {
            if (skin.colours.count(key))
                return Refuse(QStringLiteral("The key %1 is given twice").arg(key), lineNo);
            QColor c;
            if (!ParseColour(value, c))
                return Refuse(QStringLiteral("Invalid colour for %1: %2").arg(key, value), lineNo);
            skin.colours[key] = c;
        } else {
            return Refuse(QStringLiteral("Unknown key: ") + key, lineNo);
        }
    }
    // Reached with no header when the file is empty or holds only blank lines and comments.
    if (!header)
        return Refuse(QStringLiteral("Not a skin file of format 1"));
    for (const ColourKey& k : kColourKeys)
        if (k.required && !skin.colours.count(QLatin1String(k.key)))
            return Refuse(QStringLiteral("Missing colour: ") + QLatin1String(k.key));

    // Sets a colour only when the file did not give it.
    auto fill = [&skin](const char* key, const QColor& c) {
        if (!skin.colours.count(QLatin1String(key)))
            skin.colours[QLatin1String(key)] = c;
    };
    // The operator [] below would insert an invalid colour for an absent key, so these lookups
    // must stay after the check for required ones.
    auto& col = skin.colours;
    fill("alternate-base", col[QStringLiteral("base")]);
    fill("tooltip-base", col[QStringLiteral("base")]);
    fill("tooltip-text", col[QStringLiteral("text")]);
    fill("link", col[QStringLiteral("highlight")]);
    // Black text on a white base gives #7F7F7F.
    fill("disabled-text", Midpoint(col[QStringLiteral("text")], col[QStringLiteral("base")]));
    fill("border", Midpoint(col[QStringLiteral("button")], col[QStringLiteral("button-text")]));
    result.ok = true;
    return result;
}

ParseResult LoadSkinFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Refuse(QStringLiteral("The skin file cannot be read"));
    // Refuses a large file before any of it is read into memory; ParseSkin checks again on the
    // bytes it gets.
    if (file.size() > kMaxSkinFileSize)
        return Refuse(QStringLiteral("The skin file is larger than 64 KiB"));
    // One byte more than allowed shows a file that grew while being read.
    const QByteArray bytes = file.read(kMaxSkinFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return Refuse(QStringLiteral("The skin file cannot be read"));
    return ParseSkin(bytes);
}

// Needs a definition completed by ParseSkin; an absent key throws, which SkinStart catches.
QPalette BuildPalette(const SkinDefinition& skin)
{
    auto c = [&skin](const char* key) { return skin.colours.at(QLatin1String(key)); };
    // This constructor derives the roles not set below, such as the light and dark shades, from
    // the two colours.
    QPalette p(c("button"), c("window"));
    const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
    // The groups are set one by one because the disabled one takes a different text colour.
    for (QPalette::ColorGroup g : groups) {
        const bool disabled = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, c("window"));
        p.setColor(g, QPalette::WindowText, disabled ? c("disabled-text") : c("window-text"));
        p.setColor(g, QPalette::Base, c("base"));
        p.setColor(g, QPalette::AlternateBase, c("alternate-base"));
        p.setColor(g, QPalette::Text, disabled ? c("disabled-text") : c("text"));
        p.setColor(g, QPalette::Button, c("button"));
        p.setColor(g, QPalette::ButtonText, disabled ? c("disabled-text") : c("button-text"));
        p.setColor(g, QPalette::Highlight, c("highlight"));
        p.setColor(g, QPalette::HighlightedText, c("highlighted-text"));
        p.setColor(g, QPalette::ToolTipBase, c("tooltip-base"));
        p.setColor(g, QPalette::ToolTipText, c("tooltip-text"));
        p.setColor(g, QPalette::Link, c("link"));
        p.setColor(g, QPalette::PlaceholderText, c("disabled-text"));
        p.setColor(g, QPalette::BrightText, c("highlighted-text"));
    }
    return p;
}

QString BuildStyleSheet(const SkinDefinition& skin)
{
    // name() gives the "#rrggbb" form that style sheets accept.
    auto n = [&skin](const char* key) { return skin.colours.at(QLatin1String(key)).name(); };
    QString css;
    css += QStringLiteral("QToolTip { color: %1; background-color: %2; border: 1px solid %3; padding: 1px; }\n")
               .arg(n("tooltip-text"), n("tooltip-base"), n("border"));
    css += QStringLiteral("QAbstractItemView, QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox "
                          "{ selection-background-color: %1; selection-color: %2; }\n")
               .arg(n("highlight"), n("highlighted-text"));
    return css;
}

int SkinStart(const QString& path)
{
    try {
        const ParseResult parsed = LoadSkinFile(path);
        if (!parsed.ok || !qApp) {
            // The debug log tells the user why the program came up unskinned.
            if (!parsed.ok)
                platform::DebugLog(RefusalText(path, parsed));
            SkinRemove();
            return 0;
        }
        if (!g_saved.saved) {
            g_saved.palette = QApplication::palette();
            g_saved.font = QApplication::font();
            g_saved.styleSheet = qApp->styleSheet();
            g_saved.saved = true;
        }
        QApplication::setPalette(BuildPalette(parsed.skin));
        if (parsed.skin.hasFont) {
            // A family the machine lacks falls back to the program's fallback font.
            QApplication::setFont(fonts::Make(parsed.skin.fontFamily, parsed.skin.fontPointSize));
        } else {
            QApplication::setFont(g_saved.font);
        }
        qApp->setStyleSheet(BuildStyleSheet(parsed.skin));
        return 1;
    } catch (...) {
        platform::ReportSwallowed("skinengine::SkinStart");
        SkinRemove();
        return 0;
    }
}

void SkinRemove()
{
    // Does nothing when no skin is applied, so SkinStart can call it on each failure and repeated
    // calls are harmless.
    if (!g_saved.saved || !qApp)
        return;
    qApp->setStyleSheet(g_saved.styleSheet);
    QApplication::setPalette(g_saved.palette);
    QApplication::setFont(g_saved.font);
    // Clears saved, so the next SkinStart records the look as it is at that time.
    g_saved = SavedLook();
}

bool SkinApplied() { return g_saved.saved; }

} // namespace skinengine
