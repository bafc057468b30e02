// The header row: each look of ThemeStyle in its three states, the visual
// styles and their flat fallback, sort arrows and literal headings.
#include "support/gridpaint_grid.h"

#include "platform/text.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <gtest/gtest.h>

using qvtest::PaintGrid;

namespace {

uint32_t Px(const LynxGrid& g, int x, int y) { return g.Surface().GetPixel(x, y); }

// The surface's vertical gradient from c0 to c1 over len rows, at row pos.
uint32_t Gradient(uint32_t c0, uint32_t c1, int len, int pos)
{
    auto ch = [&](int a, int b) { return (a * (len - pos) + b * pos) / len; };
    return platform::RGB(ch(platform::RedOf(c0), platform::RedOf(c1)), ch(platform::GreenOf(c0), platform::GreenOf(c1)),
                         ch(platform::BlueOf(c0), platform::BlueOf(c1)));
}

std::unique_ptr<LynxGrid> Header(int style)
{
    auto g = PaintGrid({60, 60}, 0);
    g->setThemeStyle(style);
    return g;
}

} // namespace

TEST(GridPaintHeader, BlueAndDarkLooksInEachState)
{
    struct Look {
        int style, state;
        uint32_t top, bottom;
    } looks[] = {
        {3, 1, 0xFCE1CB, 0xE0A57D}, {3, 2, 0xDCFFFF, 0x5BC0F7}, {3, 3, 0x087FE8, 0x7CDAF7},
        {4, 1, 0x806A60, 0x2C1A16}, {4, 2, 0xDCFFFF, 0x5BC0F7}, {4, 3, 0x804A40, 0x2C0A06},
    };
    for (const Look& k : looks) {
        SCOPED_TRACE(testing::Message() << "style " << k.style << " state " << k.state);
        auto g = Header(k.style);
        const int B = g->HeaderHeight();
        if (k.state != 1)
            g->DrawHeaderCell(0, k.state);
        // Cell 0 spans x 0..60 (one past the column); hot and pressed end at 59.
        const int R = k.state == 1 ? 61 : 60;
        EXPECT_EQ(Px(*g, 10, 2), Gradient(k.top, k.bottom, B, 2));
        EXPECT_EQ(Px(*g, 10, B - 3), Gradient(k.top, k.bottom, B, B - 3));
        EXPECT_EQ(Px(*g, 10, 0), 0x9C613Bu);
        EXPECT_EQ(Px(*g, 10, B - 1), 0x9C613Bu);
        EXPECT_EQ(Px(*g, 0, 3), 0xFFFFFFu);
        EXPECT_EQ(Px(*g, 0, B - 4), 0xFFFFFFu);
        EXPECT_EQ(Px(*g, 0, B - 3), Gradient(k.top, k.bottom, B, B - 3));
        if (k.state == 1) {
            EXPECT_EQ(Px(*g, R - 2, 2), 0xCB8C6Au);
            EXPECT_EQ(Px(*g, R - 2, B - 5), 0xCB8C6Au);
            EXPECT_EQ(Px(*g, R - 2, B - 4), Gradient(k.top, k.bottom, B, B - 4));
        } else {
            // No separator, and the neighbour's first column shows the
            // header fill that this cell's rectangle was cleared with.
            EXPECT_EQ(Px(*g, R - 2, 5), Gradient(k.top, k.bottom, B, 5));
            EXPECT_EQ(Px(*g, 60, 5), platform::TranslateColor(g->BackColorFixed()));
            EXPECT_EQ(Px(*g, 59, 0), 0x9C613Bu);
        }
    }
}

TEST(GridPaintHeader, VisualStylesFallBackToTheFlatLook)
{
    auto g = Header(2);
    g->setThemesAvailable(false);
    g->RefreshView();
    const int B = g->HeaderHeight();
    // Normal: button face, three lines at the bottom, separator, white edge.
    EXPECT_EQ(Px(*g, 10, 3), 0xF0F0F0u);
    EXPECT_EQ(Px(*g, 10, B - 1), 0xB2C2C5u);
    EXPECT_EQ(Px(*g, 10, B - 2), 0xBECFD2u);
    EXPECT_EQ(Px(*g, 10, B - 3), 0xC8D8DCu);
    EXPECT_EQ(Px(*g, 59, 2), 0x99A8ACu);
    EXPECT_EQ(Px(*g, 59, B - 5), 0x99A8ACu);
    EXPECT_EQ(Px(*g, 0, 2), 0xFFFFFFu);
    EXPECT_EQ(Px(*g, 0, 1), 0xF0F0F0u);

    // Hot: pale fill and three orange lines of different lengths.
    g->DrawHeaderCell(0, 2);
    EXPECT_EQ(Px(*g, 10, 3), 0xF3F8FAu);
    EXPECT_EQ(Px(*g, 1, B - 1), 0xF3F8FAu);
    EXPECT_EQ(Px(*g, 2, B - 1), 0x19B1F9u);
    EXPECT_EQ(Px(*g, 58, B - 1), 0x19B1F9u);
    EXPECT_EQ(Px(*g, 59, B - 1), 0xF3F8FAu);
    EXPECT_EQ(Px(*g, 1, B - 2), 0x47C2FCu);
    EXPECT_EQ(Px(*g, 0, B - 3), 0x00A9F8u);
    EXPECT_EQ(Px(*g, 60, B - 3), 0x00A9F8u);

    // Pressed: black, one row shorter, the normal lines inverted.
    g->DrawHeaderCell(0, 3);
    EXPECT_EQ(Px(*g, 10, 3), 0x000000u);
    EXPECT_EQ(Px(*g, 10, B - 1), platform::TranslateColor(g->BackColorFixed()));
    EXPECT_EQ(Px(*g, 10, B - 2), 0xB2C2C5u ^ 0xFFFFFFu);
    EXPECT_EQ(Px(*g, 10, B - 4), 0xC8D8DCu ^ 0xFFFFFFu);
    EXPECT_EQ(Px(*g, 59, 2), 0x99A8ACu ^ 0xFFFFFFu);
    EXPECT_EQ(Px(*g, 0, 2), 0x000000u);
}

TEST(GridPaintHeader, VisualStylesDrawTheStylesHeaderSection)
{
    auto g = Header(2);
    const int B = g->HeaderHeight();
    for (int state : {1, 2, 3}) {
        SCOPED_TRACE(state);
        if (state != 1)
            g->DrawHeaderCell(0, state);
        // The same section drawn by the style on its own.
        QImage ref(61, B, QImage::Format_RGB32);
        ref.fill(platform::ToQColor(g->BackColorFixed()));
        {
            QPainter p(&ref);
            QStyleOptionHeader opt;
            opt.initFrom(g.get());
            opt.rect = QRect(0, 0, 61, B);
            opt.orientation = Qt::Horizontal;
            opt.position = QStyleOptionHeader::Middle;
            opt.state = QStyle::State_Enabled | QStyle::State_Horizontal
                | (state == 3 ? QStyle::State_Sunken : QStyle::State_Raised)
                | (state == 2 ? QStyle::State_MouseOver : QStyle::State_None);
            g->style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, g.get());
        }
        int differ = 0;
        for (int y = 0; y < B; ++y)
            for (int x = 0; x < 60; ++x)
                if (Px(*g, x, y) != gfx::FromQRgb(ref.pixel(x, y)))
                    ++differ;
        EXPECT_EQ(differ, 0);
    }
    // And it is not the flat fallback.
    g->RefreshView();
    const uint32_t themed = Px(*g, 10, B - 1);
    g->setThemesAvailable(false);
    g->RefreshView();
    EXPECT_EQ(Px(*g, 10, B - 1), 0xB2C2C5u);
    EXPECT_NE(themed, 0xB2C2C5u);
}

TEST(GridPaintHeader, FrameControlButtonsAndThePlainFill)
{
    auto raised = Header(0);
    const int B = raised->HeaderHeight();
    EXPECT_EQ(Px(*raised, 10, 0), 0xE3E3E3u);  // outer light
    EXPECT_EQ(Px(*raised, 10, 1), 0xFFFFFFu);  // inner highlight
    EXPECT_EQ(Px(*raised, 10, B - 1), 0x696969u);
    EXPECT_EQ(Px(*raised, 10, B - 2), 0xA0A0A0u);
    EXPECT_EQ(Px(*raised, 10, 5), 0xF0F0F0u);
    raised->DrawHeaderCell(0, 2); // hot looks like normal
    EXPECT_EQ(Px(*raised, 10, B - 1), 0x696969u);
    raised->DrawHeaderCell(0, 3); // pushed: sunken
    EXPECT_EQ(Px(*raised, 10, 0), 0xA0A0A0u);
    EXPECT_EQ(Px(*raised, 10, 1), 0x696969u);
    EXPECT_EQ(Px(*raised, 10, B - 1), 0xFFFFFFu);

    auto flat = Header(1);
    EXPECT_EQ(Px(*flat, 10, 0), 0xA0A0A0u);
    EXPECT_EQ(Px(*flat, 10, 1), 0xF0F0F0u);
    EXPECT_EQ(Px(*flat, 0, 5), 0xA0A0A0u);
    flat->DrawHeaderCell(0, 3);
    EXPECT_EQ(Px(*flat, 10, 1), 0x696969u);

    auto plain = Header(7);
    plain->setBackColorFixed(0x123456);
    plain->RefreshView();
    EXPECT_EQ(Px(*plain, 10, 0), 0x123456u);
    EXPECT_EQ(Px(*plain, 60, B - 1), 0x123456u);
    EXPECT_EQ(Px(*plain, 121, 5), platform::TranslateColor(plain->BackColorBkg()));
}

TEST(GridPaintHeader, SortArrowsPointUpAscendingAndDown)
{
    auto g = PaintGrid({60, 60, 8}, 2);
    g->setThemeStyle(7); // the fill only, so the arrows stand alone
    g->setBackColorFixed(0xFFFFFF);
    g->Sort(0, 1, 1, 0);
    const uint32_t shadow = 0xA0A0A0u;

    // Primary, ascending: widths 9, 7, 5, 3, 1 at y 10, 9, 8, 7, 6 from x 48.
    const int widths[] = {9, 7, 5, 3, 1};
    for (int k = 0; k < 5; ++k) {
        const int y = 10 - k;
        SCOPED_TRACE(y);
        EXPECT_EQ(Px(*g, 48 + k - 1, y), 0xFFFFFFu);
        for (int x = 48 + k; x < 48 + k + widths[k]; ++x)
            EXPECT_EQ(Px(*g, x, y), shadow) << x;
        EXPECT_EQ(Px(*g, 48 + k + widths[k], y), 0xFFFFFFu);
    }
    // Secondary, descending: widths 6, 4, 2 at y 6, 7, 8 from x 108.
    const int sub[] = {6, 4, 2};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Px(*g, 108 + k, 6 + k), shadow);
        EXPECT_EQ(Px(*g, 108 + k + sub[k] - 1, 6 + k), shadow);
        EXPECT_EQ(Px(*g, 108 + k + sub[k], 6 + k), 0xFFFFFFu);
    }
    EXPECT_EQ(Px(*g, 109, 9), 0xFFFFFFu);

    // The other way round; a column narrower than 9 pixels shows none.
    g->Sort(0, 0, 2, 1);
    EXPECT_EQ(Px(*g, 48, 6), shadow);
    EXPECT_EQ(Px(*g, 56, 6), shadow);
    EXPECT_EQ(Px(*g, 52, 10), shadow);
    EXPECT_EQ(Px(*g, 51, 10), 0xFFFFFFu);
    EXPECT_EQ(qvtest::InkCount(*g, 120, 0, 128, g->HeaderHeight(), 0xFFFFFF), 0);
    EXPECT_EQ(qvtest::InkCount(*g, 60, 0, 120, g->HeaderHeight(), 0xFFFFFF), 0);
}

TEST(GridPaintHeader, HeadingsAreDrawnAsWritten)
{
    // An "&" is a character like any other, not the mark of a mnemonic.
    auto g = PaintGrid({150, 150}, 0);
    g->setThemeStyle(7);
    g->setBackColorFixed(0xFFFFFF);
    g->setColHeading(0, QStringLiteral("Rock&Roll"));
    g->setColHeading(1, QStringLiteral("RockRoll"));
    g->RefreshView();
    const int B = g->HeaderHeight();
    const auto with = qvtest::InkSpan(*g, 0, 0, 150, B, 0xFFFFFF);
    const auto without = qvtest::InkSpan(*g, 150, 0, 300, B, 0xFFFFFF);
    ASSERT_GE(with.first, 0);
    ASSERT_GE(without.first, 0);
    EXPECT_GT(with.second - with.first, without.second - without.first);

    // Left-aligned headings start 3 pixels into the cell.
    EXPECT_GE(with.first, 3);
    EXPECT_LE(with.first, 5);
}
