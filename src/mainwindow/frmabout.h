#pragma once
// The about box: the application title and the program's version (major,
// minor and revision from the build). Created for one showing; it shows the
// icon its caller gives it.
#include "mainwindow/fixeddialog.h"

class QLabel;
class QPushButton;

class frmAbout : public FixedDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // "Version: " and the three numbers.
    static QString VersionText();

    // ---- controls ----
    QWidget* Picture1 = nullptr;        // the white area
    QLabel* Image1 = nullptr;           // the window's icon, 32 x 32
    QLabel* Label1[1] = {nullptr};      // the label array; its first element shows the title
    QLabel* lblVersion = nullptr;
    QPushButton* Command1 = nullptr;    // "&Close"

    void Form_Load();
    void Command1_Click();

protected:
    bool event(QEvent* event) override; // follows the window icon

private:
    void ShowIcon();
};
