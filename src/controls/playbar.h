#pragma once
// The play bar: a dark strip with the embedded player's transport buttons
// (Play and Pause sharing one place, Stop, a Mute toggle), a volume slider
// and a caption. Clicks come out as ButtonClick with a key text, slider
// changes as Volume. The bar never talks to a player; its host drives the
// buttons with SetState and writes the caption.
#include "controls/drawncontrol.h"
#include "platform/gfx_picture.h"

#include <QString>

class QLabel;

namespace controls {

class QKPicButton;
class ucSlider;

// The bar's pictures, drawn by the program itself.
struct PlayBarPictures {
    gfx::Picture back; // 5 x 36 strip, stretched over the bar
    gfx::Picture playUp, playDown, playHot, playDisabled;     // 32 x 31
    gfx::Picture pauseUp, pauseDown, pauseHot, pauseDisabled; // 32 x 31
    gfx::Picture stopUp, stopDown, stopHot, stopDisabled;     // 32 x 31
    gfx::Picture muteUp;                                      // 32 x 31
    gfx::Picture muteDown, muteHot;                           // 32 x 32
    gfx::Picture rail;                                        // 60 x 32
    gfx::Picture thumb;                                       // 10 x 10 icon
};

class ucPlayBar : public DrawnControl {
    Q_OBJECT
public:
    explicit ucPlayBar(QWidget* parent = nullptr);
    ~ucPlayBar() override;

    // The caption text (the label shows it as plain text).
    QString Caption() const { return m_Caption; }
    void setCaption(const QString& text);
    // "stop" or "play" in any letter case; other texts do nothing. Raises no
    // event.
    void SetState(const QString& State);
    // The bar's tool tip, shown as plain text.
    QString ToolTipText() const { return m_ToolTipText; }
    void setToolTipText(const QString& text);

    static const PlayBarPictures& Pictures();

    // Children, as the host and tests see them.
    QKPicButton* cmdQKPlay() const { return m_cmdQKPlay; }
    QKPicButton* cmdQKPause() const { return m_cmdQKPause; }
    QKPicButton* cmdQKStop() const { return m_cmdQKStop; }
    QKPicButton* cmdQKMute() const { return m_cmdQKMute; }
    ucSlider* ucSlider1() const { return m_ucSlider1; }
    QLabel* lbPlayBar() const { return m_lbPlayBar; }

    // Places in pixels: a shown button's left, a hidden one's (out of sight).
    static int ShownLeft();
    static int HiddenLeft();

signals:
    // "Play", "Pause", "Stop", "Mute" or "NoMute".
    void ButtonClick(const QString& Key);
    // The slider's value, 0 to 100.
    void Volume(int Value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawBack();
    void ShowButton(QKPicButton* button);
    void HideButton(QKPicButton* button);
    void PlayClick();
    void PauseClick();
    void StopClick();
    void MuteClick();
    void SliderChange();

    QString m_Caption;
    QString m_ToolTipText;
    QKPicButton* m_cmdQKPlay;
    QKPicButton* m_cmdQKPause;
    QKPicButton* m_cmdQKStop;
    QKPicButton* m_cmdQKMute;
    ucSlider* m_ucSlider1;
    QLabel* m_lbPlayBar;
};

} // namespace controls
