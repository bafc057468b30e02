/*
 * Checks that fonts asked for by family, size and weight come out with a usable family: Tahoma
 * under its own name, an unknown one as the fallback.
 */
#include "platform/fonts.h"

#include <QFontInfo>
#include <gtest/gtest.h>

TEST(Fonts, WindowFamiliesResolveToInstalledFonts)
{
    fonts::EnsureRegistered();
    EXPECT_TRUE(fonts::HasFamily(QStringLiteral("Tahoma")));
    const QFont tahoma = fonts::Make(QStringLiteral("Tahoma"), 9, true);
    EXPECT_EQ(tahoma.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(tahoma.pointSize(), 9);
    EXPECT_TRUE(tahoma.bold());
    // QFontInfo tells which font was really matched, while QFont repeats what was requested.
    EXPECT_EQ(QFontInfo(tahoma).family(), QStringLiteral("Tahoma"));

    const QFont arial = fonts::Make(QStringLiteral("Arial"), 10);
    EXPECT_TRUE(fonts::HasFamily(arial.family())) << arial.family().toStdString();

    const QFont missing = fonts::Make(QStringLiteral("No Such Family 123"), 8);
    EXPECT_EQ(missing.family(), fonts::FallbackFamily());
    EXPECT_EQ(fonts::DefaultFont().family(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(fonts::EnsureRegistered().isEmpty()); // once only
}
