#pragma once
// The skin dialog: the colour theme and the skin file (one of the "*.urf"
// files of the program folder, or none). Created for one showing; the
// caller reads WasCancel, Theme and SkinFileSelected after it closed and
// applies them. Accepting writes the theme to the setting "Theme".
#include "mainwindow/fixeddialog.h"

#include <cstdint>

class QComboBox;
class QLabel;
class QListWidget;

class FrmSkin2 : public FixedDialog {
    Q_OBJECT
public:
    explicit FrmSkin2(QWidget* parent = nullptr);

    // ---- results ----
    bool WasCancel = false;   // closed with Esc: the caller changes nothing
    int32_t Theme = 0;        // 0 "Pale Blue", 1 "Black Night"
    QString SkinFileSelected; // a file name without folder; empty for "{no skin}"

    // ---- controls ----
    controls::GFXFrameX* GFXFrameX1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbTheme = nullptr;
    QListWidget* List1 = nullptr;
    controls::CandyButton* cmdOk = nullptr;

    // ---- handlers (public for the tests) ----
    void Form_Load();
    void cmdOk_Click();
    void List1_DblClick();

protected:
    void EscapeReleased() override;

private:
    void FillSkinList();
    void AcceptChoice();
    void ReadSelection();
    void CloseOnEscape();
};
