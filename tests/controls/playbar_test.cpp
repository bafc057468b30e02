/*
 * Drives a live ucPlayBar with synthetic mouse events and checks its geometry, pictures, signals
 * and text. The fixture builds and shows a fresh bar for each test and collects ButtonClick keys
 * and Volume values in two lists, so a test acts on the bar and then reads what was raised. The
 * play state is inferred from where the play and pause buttons sit and whether stop is enabled.
 * The lists keep growing during a test, so a test that checks step by step has to clear them or
 * compare the running total.
 */
#include "controls/picbutton.h"
#include "controls/playbar.h"
#include "controls/slider.h"
#include "support/skins_helpers.h"

#include <QLabel>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using controls::QKPicButton;
using controls::ucPlayBar;
using skinstest::ClickAt;
using skinstest::Move;
using skinstest::Press;
using skinstest::Release;

namespace {

struct PlayBarTest : ::testing::Test {
    void SetUp() override
    {
        bar = std::make_unique<ucPlayBar>();
        // Both signals are connected before show, so whatever is raised while the bar is being
        // shown is recorded too. Anything raised inside the constructor comes too early for these
        // lists.
        QObject::connect(bar.get(), &ucPlayBar::ButtonClick, [this](const QString& k) { keys << k; });
        QObject::connect(bar.get(), &ucPlayBar::Volume, [this](int v) { volumes << v; });
        bar->show();
    }
    // "stopped", "playing", "paused" or what the buttons say.
    QString State() const
    {
        // Play and pause are swapped by moving them: the one on offer sits at ShownLeft, the other
        // is parked elsewhere. Position, not visibility, therefore tells which one the user sees.
        const bool play = bar->cmdQKPlay()->x() == ucPlayBar::ShownLeft();
        const bool pause = bar->cmdQKPause()->x() == ucPlayBar::ShownLeft();
        const bool stop = bar->cmdQKStop()->Enabled();
        if (play && !pause && !stop)
            return "stopped";
        if (!play && pause && stop)
            return "playing";
        if (play && !pause && stop)
            return "paused";
        // A combination that fits no state is returned as raw positions. That text equals none of
        // the three names, so the comparison fails with the numbers in its message.
        return QString("play %1 pause %2 stop %3").arg(bar->cmdQKPlay()->x()).arg(bar->cmdQKPause()->x()).arg(stop);
    }
    std::unique_ptr<ucPlayBar> bar;
    QStringList keys;
    QList<int> volumes;
};

} // namespace

TEST_F(PlayBarTest, LayoutAfterLoad)
{
    const auto& pics = ucPlayBar::Pictures();
    EXPECT_EQ(bar->size(), QSize(446, 37));
    EXPECT_EQ(bar->cmdQKPlay()->geometry(), QRect(8, 4, 32, 31));
    EXPECT_EQ(bar->cmdQKPause()->geometry(), QRect(-75, 4, 32, 31)); // out of sight
    EXPECT_EQ(bar->cmdQKStop()->geometry(), QRect(40, 4, 32, 31));
    EXPECT_EQ(bar->cmdQKMute()->geometry(), QRect(96, 3, 32, 31));
    EXPECT_EQ(bar->ucSlider1()->geometry(), QRect(128, 1, 60, 32));
    EXPECT_EQ(bar->lbPlayBar()->geometry(), QRect(200, 11, 85, 13));
    EXPECT_EQ(State(), "stopped");
    EXPECT_TRUE(bar->cmdQKStop()->ShownPicture() == pics.stopDisabled);
    EXPECT_TRUE(bar->cmdQKPlay()->ShownPicture() == pics.playUp);
    EXPECT_TRUE(bar->cmdQKMute()->ShownPicture() == pics.muteUp);
    EXPECT_EQ(bar->cmdQKMute()->Style(), 1);
    EXPECT_EQ(bar->cmdQKPlay()->Style(), 0);
    EXPECT_EQ(bar->cmdQKPlay()->BackStyle(), 1);
    EXPECT_EQ(bar->cmdQKPlay()->toolTip(), "Play");
    EXPECT_EQ(bar->cmdQKPause()->toolTip(), "Play");
    EXPECT_TRUE(bar->cmdQKStop()->toolTip().isEmpty());
    EXPECT_EQ(bar->lbPlayBar()->text(), "");
    EXPECT_EQ(bar->lbPlayBar()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(bar->lbPlayBar()->font().bold());
    EXPECT_EQ(bar->Caption(), "");
    const controls::ucSlider* s = bar->ucSlider1();
    EXPECT_EQ(s->Orientation(), 0);
    EXPECT_EQ(s->RailStyle(), 99);
    EXPECT_EQ(s->Min(), 0);
    EXPECT_EQ(s->Max(), 100);
    EXPECT_EQ(s->Value(), 0);
    EXPECT_TRUE(s->ShowValueTip());
    // The 60-pixel slider less the 10-pixel thumb leaves 50 pixels of travel, so one pixel of drag
    // is worth two units of Value.
    EXPECT_EQ(s->Travel(), 50);
    EXPECT_TRUE(volumes.isEmpty()); // the bar never sets the slider
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(PlayBarTest, PictureSizes)
{
    const auto& p = ucPlayBar::Pictures();
    const QSize button(32, 31);
    for (const gfx::Picture* pic : {&p.playUp, &p.playDown, &p.playHot, &p.playDisabled, &p.pauseUp, &p.pauseDown,
                                    &p.pauseHot, &p.pauseDisabled, &p.stopUp, &p.stopDown, &p.stopHot,
                                    &p.stopDisabled, &p.muteUp})
        EXPECT_EQ(pic->Image().size(), button);
    // These two pictures are one row taller than the 31-row button that shows them, unlike muteUp.
    EXPECT_EQ(p.muteDown.Image().size(), QSize(32, 32));
    EXPECT_EQ(p.muteHot.Image().size(), QSize(32, 32));
    EXPECT_EQ(p.back.Image().size(), QSize(5, 36));
    EXPECT_EQ(p.rail.Image().size(), QSize(60, 32));
    EXPECT_EQ(p.thumb.Image().size(), QSize(10, 10));
    EXPECT_EQ(p.thumb.Type(), gfx::Picture::Icon);
    // Each look differs from the others.
    EXPECT_FALSE(p.playUp == p.playHot);
    EXPECT_FALSE(p.playUp == p.playDown);
    EXPECT_FALSE(p.playUp == p.playDisabled);
    EXPECT_FALSE(p.playUp == p.pauseUp);
    EXPECT_FALSE(p.muteDown == p.muteHot);
}

TEST_F(PlayBarTest, ButtonClicksMoveTheButtonsAndRaiseTheirKeys)
{
    struct Step {
        const char* what;
        // A pointer to the accessor, applied to the test's own bar in the loop, lets one table
        // address different buttons.
        QKPicButton* (ucPlayBar::*button)() const;
        const char* key;
        const char* state;
    };
    // The steps share one bar and depend on their order, since each starts in the state the
    // previous one left. Mute toggles, so its key alternates between Mute and NoMute without
    // touching the play state. A click on the disabled stop button still raises Stop.
    const Step steps[] = {
        {"play", &ucPlayBar::cmdQKPlay, "Play", "playing"},
        {"pause", &ucPlayBar::cmdQKPause, "Pause", "paused"},
        {"play again", &ucPlayBar::cmdQKPlay, "Play", "playing"},
        {"stop", &ucPlayBar::cmdQKStop, "Stop", "stopped"},
        {"stop while disabled", &ucPlayBar::cmdQKStop, "Stop", "stopped"},
        {"mute", &ucPlayBar::cmdQKMute, "Mute", "stopped"},
        {"unmute", &ucPlayBar::cmdQKMute, "NoMute", "stopped"},
        {"mute again", &ucPlayBar::cmdQKMute, "Mute", "stopped"},
    };
    for (const Step& st : steps) {
        // Clearing first makes the comparison demand exactly one key per click.
        keys.clear();
        ClickAt((bar.get()->*st.button)(), {10, 10});
        EXPECT_EQ(keys, QStringList({st.key})) << st.what;
        EXPECT_EQ(State(), st.state) << st.what;
    }
    EXPECT_EQ(bar->cmdQKMute()->Value(), 1);
    EXPECT_TRUE(bar->cmdQKMute()->ShownPicture() == ucPlayBar::Pictures().muteDown); // toggled on
}

TEST_F(PlayBarTest, SetStateTakesStopAndPlayInAnyCaseAndRaisesNothing)
{
    struct Case {
        const char* text;
        const char* from; // "stopped" or "playing"
        const char* to;
    };
    // The whole text has to match, ignoring case: a leading blank or a longer word such as
    // "stopped" is no match, and unmatched text leaves the state as it was.
    const Case cases[] = {
        {"Stop", "playing", "stopped"}, {"STOP", "playing", "stopped"}, {"sToP", "playing", "stopped"},
        {"stop", "stopped", "stopped"}, {"Play", "stopped", "playing"}, {"PLAY", "stopped", "playing"},
        {"", "playing", "playing"},     {"", "stopped", "stopped"},      {"pause", "playing", "playing"},
        {" stop", "playing", "playing"}, {"stopped", "playing", "playing"}, {"Mute", "stopped", "stopped"},
    };
    for (const Case& c : cases) {
        // The starting state is set through SetState as well, then asserted, so a row cannot pass
        // from a wrong start.
        bar->SetState(QString(c.from) == "playing" ? "play" : "stop");
        ASSERT_EQ(State(), c.from);
        bar->SetState(c.text);
        EXPECT_EQ(State(), c.to) << '"' << c.text << '"' << " from " << c.from;
    }
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(PlayBarTest, SliderDragRaisesOneVolumePerValue)
{
    controls::ucSlider* s = bar->ucSlider1();
    // The thumb is centred on the pointer: x 30 less half of its 10 pixels gives left 25, and 25
    // of 50 pixels of travel is 50.
    Press(s, {30, 16}); // off the thumb: 50 at once
    EXPECT_EQ(volumes, QList<int>({50}));
    Move(s, {30, 16}, Qt::LeftButton);
    Move(s, {31, 16}, Qt::LeftButton); // left 26: 52
    Move(s, {31, 17}, Qt::LeftButton);
    Move(s, {33, 16}, Qt::LeftButton); // 56
    // Left stops at the end of the travel, so x 100 gives 100, and x 120 gives the same value and
    // no further signal.
    Move(s, {100, 16}, Qt::LeftButton); // 100
    Move(s, {120, 16}, Qt::LeftButton);
    Release(s, {120, 16});
    EXPECT_EQ(volumes, QList<int>({50, 52, 56, 100}));
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(PlayBarTest, CaptionAndToolTipArePlainText)
{
    EXPECT_EQ(bar->Caption(), "");
    bar->setCaption("Playing: <b>Radio</b> & Co");
    EXPECT_EQ(bar->Caption(), "Playing: <b>Radio</b> & Co");
    EXPECT_EQ(bar->lbPlayBar()->text(), "Playing: <b>Radio</b> & Co");
    bar->setCaption("");
    EXPECT_EQ(bar->Caption(), "");

    bar->setToolTipText("Stream: http://x/<script>");
    EXPECT_EQ(bar->ToolTipText(), "Stream: http://x/<script>");
    // The property keeps the raw text while the widget gets an escaped form, because Qt shows a
    // tooltip that looks like markup as rich text.
    EXPECT_TRUE(bar->toolTip().contains("Stream: http://x/&lt;script&gt;"));
    EXPECT_FALSE(bar->toolTip().contains("<script>"));
    bar->setToolTipText("");
    EXPECT_TRUE(bar->toolTip().isEmpty());
}

TEST_F(PlayBarTest, BackgroundFollowsTheWidth)
{
    // The picture is 5 pixels wide and 36 high, so x 350 and x 699 lie far beyond a single copy of
    // it and row 36 is the first row below it.
    const QRgb top = ucPlayBar::Pictures().back.Image().pixel(0, 0);
    const QRgb row20 = ucPlayBar::Pictures().back.Image().pixel(0, 20);
    bar->resize(700, 37);
    const gfx::Surface& s = bar->Surface();
    ASSERT_EQ(s.Width(), 700);
    // The mask keeps the three colour bytes, so a top byte in the converted colour cannot affect
    // the comparison.
    EXPECT_EQ(s.GetPixel(699, 0), gfx::FromQRgb(top) & 0xFFFFFF);
    EXPECT_EQ(s.GetPixel(350, 20), gfx::FromQRgb(row20) & 0xFFFFFF);
    EXPECT_EQ(s.GetPixel(699, 36), 0x000000u); // below the 540-twip strip: the bar's black
}
