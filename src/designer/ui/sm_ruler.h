#pragma once
// The ruler strips of the designer: TSMRuler with centimetre, inch or pixel ticks,
// shaded margins and a position marker, and TScaledRuler, which draws the same at
// a scale (the designer's zoom). Both paint their scale into an image of their
// size, built again only when a property or the size changes, and draw the
// marker over it; moving the marker repaints the two one-pixel strips it leaves
// and enters, nothing else.
#include "designer/ruler_scale.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace wm {

class TSMRuler : public QWidget {
public:
    explicit TSMRuler(QWidget *parent = nullptr);

    // Each setter stores a new value only when it differs, then repaints. Where
    // the ruler sits is its parent's layout's business; the direction says which
    // edge the ticks start from.
    TSMDirection Direction() const { return FDirection; }
    void SetDirection(TSMDirection value);
    TSMMeasure Measure() const { return FMeasure; }
    void SetMeasure(TSMMeasure value);
    int MarginStart() const { return FMarginStart; }
    void SetMarginStart(int value);
    int MarginEnd() const { return FMarginEnd; }
    void SetMarginEnd(int value);
    QColor MarginColor() const { return FMarginColor; }
    void SetMarginColor(const QColor &value);
    int OffsetStart() const { return FOffsetStart; }
    void SetOffsetStart(int value);
    int OffsetEnd() const { return FOffsetEnd; }
    void SetOffsetEnd(int value);
    // The ruler's ground.
    QColor Color() const { return FColor; }
    void SetColor(const QColor &value);

    int Position() const { return FPosition; }
    // Nothing when the change is smaller than PositionStep; otherwise the marker
    // leaves its old strip and is drawn at the new one.
    void SetPosition(int value);
    QColor PositionColor() const { return FPositionColor; }
    void SetPositionColor(const QColor &value);
    int PositionStep() const { return FPositionStep; }
    void SetPositionStep(int value);

    // The ticks of the scale as they are painted now (for the designer's tests
    // and the page's status).
    TTickScale TickScale() const;
    // The picture of the scale without the marker.
    const QImage &Picture();

    QSize sizeHint() const override { return {200, 25}; }

protected:
    // The tick spacing and where the walk starts, in ruler pixels.
    virtual TTickScale Scale() const;
    virtual double StartPosition() const { return FOffsetStart; }
    // Ruler pixels per unit pixel of the margins and offsets.
    virtual double MarginScaler() const { return 1.0; }
    // The scale must be painted again.
    void Changed();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void paintScale();
    QRect markerRect(int position) const;

    TSMDirection FDirection = smdHorizontalUp;
    TSMMeasure FMeasure = smmCentimetre;
    int FMarginStart = 0;
    int FMarginEnd = 0;
    QColor FMarginColor;
    int FOffsetStart = 0;
    int FOffsetEnd = 0;
    QColor FColor;
    int FPosition = 0;
    QColor FPositionColor = Qt::white;
    int FPositionStep = 1;
    QImage fPicture;
    bool fStale = true;
};

class TScaledRuler : public TSMRuler {
public:
    explicit TScaledRuler(QWidget *parent = nullptr);

    // Screen pixels per ruler pixel: the designer sets 1 / zoom.
    double Scaler() const { return FScaler; }
    // Ignored unless value is a number above 0.
    void SetScaler(double value);

protected:
    TTickScale Scale() const override;
    double StartPosition() const override { return OffsetStart() / FScaler; }
    double MarginScaler() const override { return FScaler; }

private:
    double FScaler = 1.0;
};

} // namespace wm
