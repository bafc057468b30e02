#pragma once
// What the main window's three small dialogs share: a fixed client size in
// twips, centred on the screen, a title bar with only its close box, Esc
// acted on when it is released, and the helpers that place their controls
// from the twips tables in their sources.
#include "controls/placement.h"
#include "platform/ambient.h"

#include <QString>

class QLabel;

class FixedDialog : public platform::HostDialog {
    Q_OBJECT
public:
    FixedDialog(int clientWidthTwips, int clientHeightTwips, QWidget* parent = nullptr);

protected:
    // Esc was pressed and released in the dialog, on the dialog itself or on
    // any of its controls. Nothing closes a dialog on Esc unless this does.
    virtual void EscapeReleased() {}

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Sees the keys of the dialog and its controls (some controls keep Esc).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool escapeDown_ = false; // Esc went down in this window, so its release is ours
};

namespace dlglayout {

// The dialogs' own kinds of control, placed in twips as
// controls::PlaceTwips places any other.
// A candy button in the glass look, Tahoma 9 pt.
controls::CandyButton* Button(QWidget* parent, const QString& name, const QString& caption,
                              const controls::TwipsRect& at);
// A rounded frame panel filled white with a blue border.
controls::GFXFrameX* Frame(QWidget* parent, const QString& name, const controls::TwipsRect& at);
// A plain-text label that takes the size of its text.
QLabel* Label(QWidget* parent, const QString& name, const QString& text, int left, int top);

} // namespace dlglayout
