// libFuzzer target for the skin file reader. Every input is a skin file's
// bytes. A refused file names a reason and a line within the file; an
// accepted one holds every colour and, with a font, a family and a size in
// range, and written out again in the file format it reads back to the same
// skin. Checked besides: no crash or sanitizer report, and the palette and
// style sheet can be built from every accepted skin.
#include "fuzz_support.h"
#include "skins/skinengine.h"

#include <cstdint>

namespace {

using fuzzsupport::Printable;

[[noreturn]] void Fail(const std::string& what) { fuzzsupport::Fail("skin_fuzz", what); }

constexpr const char* kColourKeys[] = {
    "window", "window-text", "base", "text", "button", "button-text", "highlight", "highlighted-text",
    "alternate-base", "tooltip-base", "tooltip-text", "link", "disabled-text", "border",
};

// The skin in the file format, every colour given.
QByteArray Written(const skinengine::SkinDefinition& skin)
{
    QByteArray out = "urf 1\n";
    for (const char* key : kColourKeys)
        out += QByteArray(key) + " = " + skin.colours.at(QLatin1String(key)).name().toLatin1() + '\n';
    if (skin.hasFont)
        out += "font = " + skin.fontFamily.toUtf8() + ", " + QByteArray::number(skin.fontPointSize, 'f', 2) + '\n';
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const skinengine::ParseResult parsed = skinengine::ParseSkin(bytes);
    if (!parsed.ok) {
        if (parsed.error.isEmpty())
            Fail("a refusal without a reason");
        if (parsed.line < 0 || parsed.line > bytes.count('\n') + 1)
            Fail("a refusal at line " + std::to_string(parsed.line) + " of a file of "
                 + std::to_string(bytes.count('\n') + 1) + " lines");
        return 0;
    }
    const skinengine::SkinDefinition& skin = parsed.skin;
    if (skin.colours.size() != std::size(kColourKeys))
        Fail("an accepted skin with " + std::to_string(skin.colours.size()) + " colours");
    for (const char* key : kColourKeys)
        if (!skin.colours.count(QLatin1String(key)) || !skin.colours.at(QLatin1String(key)).isValid())
            Fail(std::string("an accepted skin without the colour ") + key);
    if (skin.hasFont
        && (skin.fontFamily.isEmpty() || skin.fontFamily.size() > 64 || skin.fontPointSize < 4 || skin.fontPointSize > 72))
        Fail("an accepted font \"" + Printable(skin.fontFamily) + "\" of " + std::to_string(skin.fontPointSize) + " pt");
    skinengine::BuildPalette(skin);
    skinengine::BuildStyleSheet(skin);

    const skinengine::ParseResult again = skinengine::ParseSkin(Written(skin));
    if (!again.ok)
        Fail("the skin written out again is refused: " + Printable(again.error) + " at line "
             + std::to_string(again.line));
    if (again.skin.colours != skin.colours || again.skin.hasFont != skin.hasFont
        || again.skin.fontFamily != skin.fontFamily || again.skin.fontPointSize != skin.fontPointSize)
        Fail("the skin written out again reads back differently");
    return 0;
}
