// The drawn-control base and the ambient host window.
#include "controls/candybutton.h"
#include "controls/drawncontrol.h"
#include "controls/picbutton.h"
#include "controls/progressbar.h"
#include "controls/slider.h"
#include "platform/ambient.h"
#include "platform/fonts.h"
#include "platform/text.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using controls::DrawnControl;

namespace {

// Checks what a drawn control takes from the window hosting it and what it keeps for itself.
// Colour, font and display name come from the nearest HostWindow above the control, with defaults
// when there is none; property changes travel the other way, to a signal and to the host. Probe
// logs the ambient names it is told about, and RecordingHost logs the reports it receives. The
// remaining tests cover the retained drawing surface, the window shape, and an Enabled property
// separate from QWidget's state.
class Probe : public DrawnControl {
public:
    using DrawnControl::DrawnControl;
    using DrawnControl::NotifyPropertyChanged;
    QStringList ambient;
    void AmbientChanged(const QString& name) override { ambient << name; }
};

// Logs reports as "control:property" in order of arrival, so one list shows who reported what and
// how often.
class RecordingHost : public platform::HostWindow {
public:
    QStringList changes;
    void ControlPropertyChanged(QWidget* control, const QString& name) override
    {
        changes << control->objectName() + QLatin1Char(':') + name;
    }
    // The prefix tells a name supplied by the host from the control's own object name.
    QString AmbientDisplayName(const QWidget* control) const override { return QStringLiteral("shown ") + control->objectName(); }
};

} // namespace

TEST(AmbientHost, WindowOffersItsColourFontAndNames)
{
    RecordingHost host;
    auto* panel = new QWidget(&host); // plain widgets in between do not hide the host
    // Raw pointers are fine here: Qt's parent owns its children, and the host on the stack deletes
    // them all.
    auto* probe = new Probe(panel);
    probe->setObjectName(QStringLiteral("pic1"));
    EXPECT_EQ(probe->Host(), &host);
    EXPECT_EQ(probe->AmbientBackColor(), platform::SysColor(platform::COLOR_BTNFACE));
    EXPECT_TRUE(probe->HasAmbientBackColor());
    EXPECT_EQ(probe->AmbientFont().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(probe->AmbientDisplayName(), QStringLiteral("shown pic1"));
    EXPECT_TRUE(probe->AmbientUserMode());

    // One notification has to arrive twice, once as the signal and once at the host.
    QSignalSpy spy(probe, &DrawnControl::PropertyChanged);
    probe->NotifyPropertyChanged(QStringLiteral("Value"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(host.changes, QStringList{"pic1:Value"});
}

TEST(AmbientHost, ChangesReachTheControlsOfThatWindowOnly)
{
    platform::HostWindow outer;
    auto* mine = new Probe(&outer);
    // A host nested in another: its controls belong to it and not to the outer window.
    auto* inner = new platform::HostWindow(&outer);
    auto* theirs = new Probe(inner);
    outer.setBackColor(0x102030);
    EXPECT_EQ(mine->ambient, QStringList{"BackColor"});
    EXPECT_TRUE(theirs->ambient.isEmpty());
    EXPECT_EQ(mine->AmbientBackColor(), 0x102030u);
    // The inner window does not inherit the colour set on the outer one.
    EXPECT_EQ(theirs->AmbientBackColor(), platform::SysColor(platform::COLOR_BTNFACE));
    outer.setFont(fonts::Make(QStringLiteral("Tahoma"), 12));
    // The log is not cleared in between, so the list also proves that the colour was announced
    // just once.
    EXPECT_EQ(mine->ambient, (QStringList{"BackColor", "Font"}));
    EXPECT_EQ(mine->AmbientFont().pointSize(), 12);
}

TEST(AmbientHost, WithoutAHostTheDefaultsApply)
{
    Probe lone;
    lone.setObjectName(QStringLiteral("x"));
    EXPECT_EQ(lone.Host(), nullptr);
    EXPECT_EQ(lone.AmbientBackColor(), platform::SysColor(platform::COLOR_BTNFACE));
    // With no host to ask, the display name falls back to the object name.
    EXPECT_EQ(lone.AmbientDisplayName(), QStringLiteral("x"));
    EXPECT_EQ(lone.AmbientFont().family(), fonts::DefaultFont().family());
}

TEST(DrawnControlBase, ScreenShowsTheRetainedSurface)
{
    platform::HostWindow host;
    host.resize(120, 60);
    auto* probe = new Probe(&host);
    probe->setGeometry(4, 4, 30, 20);
    host.show();
    EXPECT_EQ(probe->Surface().Width(), 30);
    EXPECT_EQ(probe->Surface().Height(), 20);
    probe->Surface().Clear(0x0000FF);
    probe->Surface().FillRect(5, 5, 10, 10, 0x00FF00);
    // Converted because comparing two QImages takes the pixel format into account as well as the
    // pixels.
    const QImage shown = probe->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, probe->Surface().Image());

    // Growing keeps what was drawn and fills the new part with the control's colour.
    probe->resize(40, 20);
    // (6, 6) lies in the square drawn before the resize; (35, 6) lies beyond the old width of 30.
    EXPECT_EQ(probe->Surface().GetPixel(6, 6), 0x00FF00u);
    EXPECT_EQ(probe->Surface().GetPixel(35, 6), 0xF0F0F0u);
}

TEST(DrawnControlBase, ShapeBecomesTheMaskOnlyWhenChanged)
{
    platform::HostWindow host;
    auto* probe = new Probe(&host);
    probe->setGeometry(0, 0, 20, 10);
    EXPECT_FALSE(probe->HasShape());
    // In a 20 by 10 control the last pixel is (19, 9), so x = 20 is already outside.
    EXPECT_TRUE(probe->InWindow(19, 9));
    EXPECT_FALSE(probe->InWindow(20, 9));
    const gfx::Region round = gfx::Region::RoundRect(0, 0, 20, 10, 8, 8);
    probe->SetShape(round);
    // Setting an equal shape again must not touch the mask, so the count stays at 1. The second
    // removal below is likewise free, which makes 2 in all.
    probe->SetShape(round);
    EXPECT_EQ(probe->MaskUpdates(), 1);
    EXPECT_EQ(probe->mask(), round.ToQRegion());
    // The rounded corner cuts off (0, 0), so the hit test follows the shape and not the rectangle.
    EXPECT_FALSE(probe->InWindow(0, 0));
    probe->RemoveShape();
    probe->RemoveShape();
    EXPECT_EQ(probe->MaskUpdates(), 2);
    EXPECT_TRUE(probe->mask().isEmpty());
    probe->SetShape(gfx::Region()); // an empty shape hides everything
    // In Qt an empty mask means no mask, which would show the whole control. Hiding everything
    // therefore takes a mask that is not empty but misses the control's pixels.
    EXPECT_FALSE(probe->mask().isEmpty());
    EXPECT_FALSE(probe->mask().contains(QPoint(5, 5)));
}

namespace {
// The control's Enabled property and QWidget's enabled state are two
// things: the property has a name of its own and leaves the window enabled,
// QWidget::setEnabled keeps Qt's meaning, and a bare setEnabled on the
// control's own type does not compile, so no call means one while doing the
// other.
template <class C>
concept BareSetEnabled = requires(C& c) { c.setEnabled(true); };

template <class Control>
void CheckEnabledKeepsItsOwnName(const char* name)
{
    // Checked at compile time. The concept turns a call that would not compile into false, so the
    // rule can be tested without breaking the build.
    static_assert(!BareSetEnabled<Control>, "a bare setEnabled on a control: say setEnabledProperty or QWidget::setEnabled");
    platform::HostWindow host;
    auto* c = new Control(&host);
    c->setEnabledProperty(false);
    EXPECT_FALSE(c->Enabled()) << name;
    EXPECT_TRUE(c->isEnabled()) << name; // still receives the mouse
    c->setEnabledProperty(true);
    // The cast reaches QWidget's own function, which the control's type does not offer by its bare
    // name.
    static_cast<QWidget*>(c)->setEnabled(false);
    EXPECT_TRUE(c->Enabled()) << name;
    EXPECT_FALSE(c->isEnabled()) << name;
}
} // namespace

TEST(DrawnControlBase, EnabledPropertyIsNotQWidgetEnabled)
{
    // The template checks just the types it is instantiated with, so a new control needs a line
    // here. The name is passed because failures from all of them point at the same lines.
    CheckEnabledKeepsItsOwnName<controls::CandyButton>("CandyButton");
    CheckEnabledKeepsItsOwnName<controls::QKPicButton>("QKPicButton");
    CheckEnabledKeepsItsOwnName<controls::ProgressBar>("ProgressBar");
    CheckEnabledKeepsItsOwnName<controls::ucSlider>("ucSlider");
}
