#pragma once
// The value tip of the sliders: a small borderless window with the value in
// white bold text on black inside a one-pixel 3-D frame. One tip window
// serves every slider; it is shown without taking the focus.
#include "controls/drawncontrol.h"

#include <QFont>

class QLabel;

namespace controls {

class ucSliderTip : public DrawnControl {
    Q_OBJECT
public:
    ucSliderTip();
    ~ucSliderTip() override;

    // The window's font (Tahoma 8.25 pt) and the label's (the same, bold).
    static QFont WindowFont();
    static QFont LabelFont();

    QLabel* lblTip() const { return m_lblTip; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawFrame();
    QLabel* m_lblTip;
};

// The tip window, or null while it is closed.
ucSliderTip* ucSliderTipInstance();
// The tip window, created when it is closed.
ucSliderTip* EnsureSliderTip();
// Closes (destroys) the tip window when it is open.
void CloseSliderTip();

} // namespace controls
