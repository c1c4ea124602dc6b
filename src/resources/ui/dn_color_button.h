#pragma once
// The colour button of every property dialog: a panel in the current colour that
// opens the colour dialog when clicked, with an eyedropper button at its right end
// for taking a colour from the screen. The dialog's sixteen custom colours are
// shared with every other colour button through the custom-colours file.
#include "foundation/color_names.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QToolButton;

namespace wm {

class TdnColorButton : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TdnColorButton *Sender)>;

    explicit TdnColorButton(QWidget *owner = nullptr);

    TColor Color() const { return FColor; }
    // Stores Value and calls OnChange, unless Value is the current colour.
    void SetColor(TColor Value);
    // Kept for the dialogs that store it; the button does not paint with it.
    TColor BackgroundColor() const { return FBackgroundColor; }

    // The custom-colours file, made on first use (LocalAppData +
    // "Dunmarch/CustColor.Txt") and created with the current custom colours when it
    // does not exist yet. Empty when the folder cannot be resolved.
    QString GetCustColorFile();
    void SetCustColorFile(const QString &Value) { FCustColorFile = Value; }

    bool GetShowEyedrop() const;
    void SetShowEyedrop(bool Value);

    // The dialog's custom colour list ("ColorA=000000" ...), to fill and read.
    QStringList &GetCustomColors() { return FCustomColors; }

    TNotifyEvent OnChange;
    TNotifyEvent OnBeforeDisplay;
    TNotifyEvent OnAfterDisplay;

    // The panel's click: custom colours from the file, OnBeforeDisplay, the colour
    // dialog on the current colour (OK sets it), OnAfterDisplay, and the custom
    // colours back to the file whatever the answer.
    void Click();
    // The eyedropper: a picture of the screens in a window of its own; a click in it
    // takes that pixel's colour, a key or leaving the picture keeps the colour.
    void EyedropperClick();

    QToolButton *SelectBtn = nullptr;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeSelectBtn();

    TColor FColor = clBlue;
    TColor FBackgroundColor = clCream;
    QString FCustColorFile;
    QStringList FCustomColors;
};

// Loads the custom colours from the file at Path into customColors when it exists.
// An empty Path becomes the default custom-colours file and keeps it.
void LoadCustomColors(QStringList &customColors, QString &Path);

// The colour dialog on Color, custom colours from and (on OK) back to the
// custom-colours file. OK: Color becomes the choice, never negative, and true;
// Cancel: false with Color untouched.
bool SelectColor(TColor &Color);

} // namespace wm
