#pragma once
// The settings dialog: edits the trim-tool command (the global TrimMP3Tool
// and the setting of the same name). There is one, FrmSettingsInstance,
// shown again on each use; each showing loads the current command afresh.
#include "mainwindow/fixeddialog.h"

class QLabel;
class QLineEdit;

class FrmSettings : public FixedDialog {
    Q_OBJECT
public:
    explicit FrmSettings(QWidget* parent = nullptr);

    // ---- controls ----
    controls::GFXFrameX* GFXFrameX1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtTrimMP3 = nullptr;
    controls::CandyButton* cmdSearch = nullptr; // "Default"
    controls::CandyButton* cmdOk = nullptr;
    controls::CandyButton* cmdCancel = nullptr;

    // ---- handlers (public for the tests) ----
    void Form_Load();
    // The default command goes into the box and is written at once; the
    // dialog stays open.
    void cmdSearch_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void EscapeReleased() override;

private:
    void SaveAndClose();
};

// The one settings dialog, created on first use.
FrmSettings& FrmSettingsInstance();
