#pragma once
// Ambient properties: what a control learns from the window that holds it
// (background colour, font, the name it knows the control by, design or run
// mode), and the window and dialog base classes that provide them.
#include <QDialog>
#include <QFont>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace platform {

// A control that hears about changes of its container's ambient properties.
class AmbientClient {
public:
    virtual ~AmbientClient() = default;
    // name: "BackColor" or "Font".
    virtual void AmbientChanged(const QString& name) = 0;
};

// What a container offers its controls.
class AmbientHost {
public:
    virtual ~AmbientHost() = default;
    // Whether the container has a background colour at all.
    virtual bool HasAmbientBackColor() const { return true; }
    virtual uint32_t AmbientBackColor() const = 0;
    virtual QFont AmbientFont() const = 0;
    // The name the container knows the control by (its object name).
    virtual QString AmbientDisplayName(const QWidget* control) const;
    // False while a designer shows the window; the program always runs.
    virtual bool AmbientUserMode() const { return true; }
    // A control tells its container that a stored property changed (a
    // designer would mark the window for saving; at run time nothing).
    virtual void ControlPropertyChanged(QWidget* control, const QString& name);
};

// The nearest container among the control's ancestors that is an
// AmbientHost, or null.
AmbientHost* FindAmbientHost(const QWidget* control);

// Ambient values for a control, from its host or, without one, the
// defaults: button-face background, the default font, the control's object
// name and run mode.
bool HasAmbientBackColor(const QWidget* control);
uint32_t AmbientBackColor(const QWidget* control);
QFont AmbientFont(const QWidget* control);
QString AmbientDisplayName(const QWidget* control);
bool AmbientUserMode(const QWidget* control);

// Base of the program's windows: a background colour from the fixed colour
// table (system colours allowed, default button face), the window's font as
// ambient font, and change notices to the controls it holds.
class HostWindow : public QWidget, public AmbientHost {
    Q_OBJECT
public:
    explicit HostWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    uint32_t BackColor() const { return backColor_; }
    // Repaints the window and tells its controls ("BackColor").
    void setBackColor(uint32_t colour);

    uint32_t AmbientBackColor() const override { return backColor_; }
    QFont AmbientFont() const override { return font(); }

    // Tells every control of this window (those whose nearest host it is).
    void NotifyAmbientChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override; // a font change tells the controls ("Font")

private:
    uint32_t backColor_;
};

// The same for the program's own modal dialogs.
class HostDialog : public QDialog, public AmbientHost {
    Q_OBJECT
public:
    explicit HostDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    uint32_t BackColor() const { return backColor_; }
    void setBackColor(uint32_t colour);

    uint32_t AmbientBackColor() const override { return backColor_; }
    QFont AmbientFont() const override { return font(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    uint32_t backColor_;
};

} // namespace platform
