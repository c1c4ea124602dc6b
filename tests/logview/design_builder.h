#pragma once
// Designs built in code, as the designer places items: an item of a kind on a
// section, a text at an anchor, and body columns half an inch wide side by side.
#include "design/ld_controller.h"
#include "design/ld_base_list.h"
#include "data/data_module.h"
#include "compile/data_rows.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/text_data.h"
#include "design/ld_legends.h"
#include "resources/en_raster_tools.h"
#include "platform/win_types.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

#include <initializer_list>
#include <memory>

namespace wm::test {

// An item of the kind placed on its section of the designer.
template <class Kind>
Kind *place(TldController &c, TLocId section, const TRect &location, const QString &name = QString())
{
    c.SetCurrentSurface(c.Surface(section));
    auto item = std::make_unique<Kind>(c.OList.get(), &c, section);
    Kind *raw = item.get();
    raw->EntName = name;
    raw->Location = location;
    raw->ResetBounds(raw->InchsToPixels(location));
    c.OList->Add(std::move(item));
    return raw;
}

// A text anchored at the point (screen pixels of the section).
template <class Kind>
Kind *placeText(TldController &c, QPoint anchor, const QString &text, const QString &name = QString(),
                TLocId section = liHeader1)
{
    Kind *item = place<Kind>(c, section, TRect{0, 0, 0, 0}, name);
    item->Text = text;
    item->LocPt = anchor;
    item->UpdateBounds();
    return item;
}

// The n-th body column: half an inch wide with a gap of an eighth. Every length of
// the design lies on the 96 dpi pixel grid, as the designer places items.
inline TRect columnAt(int n) { return TRect{250 + 625 * n, 0, 750 + 625 * n, 200}; }

template <class Kind>
Kind *column(TldController &c, int n, const QString &name)
{
    Kind *item = place<Kind>(c, liBody, columnAt(n), name);
    item->AddToEntList();
    return item;
}

inline void addText(TBaseDataList &table, const QString &field, const QString &text)
{
    table.AddData(std::make_unique<TEditData>(QString(), field, text, 0));
}

// The sand and clay rows of a pattern legend and the shells of a symbol legend.
inline void fillLegends(TldPatternLegend &patterns, TldSymbolLegend &symbols)
{
    for (const char *key : {"Sand", "Clay"}) {
        TPatLegend row;
        row.Caption = QString::fromLatin1(key);
        row.PatRec = MakePatternRec(key[0] == 'S' ? 1 : 7, 3.0, 0xA0E0FF, 0, 1);
        patterns.Table.push_back(row);
    }
    TSymLegend symbol;
    symbol.Sym.Bitmapped = true;
    symbol.Sym.Index = 7;
    symbol.Sym.Foreground = clRed;
    symbol.Caption = QStringLiteral("Shells");
    symbols.Table.push_back(symbol);
}

// One part of a well: a pipe (inner diameter above 0) or a solid fill.
inline TWellConstructionData &addWellPart(TBaseDataList &table, double top, double base, double inner, double outer,
                                          const char *key)
{
    auto &row = addSpan<TWellConstructionData>(table, top, base);
    row.Key = QString::fromLatin1(key);
    setCell(row.InnerDiam, inner);
    setCell(row.OuterDiam, outer);
    return row;
}

// Eight dips ("Dips"), joints half a metre below them ("Joints") and vertical
// survey stations ("Survey"), from the depth first on, step apart.
inline void addOrientations(TWRDataModule &data, double first, double step)
{
    TBaseDataList &dips = addTable(data, wrTadpole, QStringLiteral("Dips"));
    TBaseDataList &joints = addTable(data, wrFracture, QStringLiteral("Joints"));
    TBaseDataList &survey = addTable(data, wrOrientation, QStringLiteral("Survey"));
    for (int i = 0; i < 8; ++i) {
        const double depth = first + step * i;
        auto &dip = addAt<TTadpoleData>(dips, depth);
        dip.Azimuth.SetValue(45.0 * i, fkReal);
        dip.Dip.SetValue(10.0 * (i + 1), fkReal);
        dip.Value.SetValue(i, fkReal);
        dip.Color = clNavy;
        auto &joint = addAt<TFractureData>(joints, depth + 0.5);
        joint.Azimuth.SetValue(30.0 * i, fkReal);
        joint.Dip.SetValue(15.0 + 8 * i, fkReal);
        joint.Color = clRed;
        addSurvey(survey, step * i, 0, 0);
    }
}

// Shells a metre long at each top ("Fossils").
inline void addFossils(TWRDataModule &data, std::initializer_list<double> tops)
{
    TBaseDataList &fossils = addTable(data, wrSymbol, QStringLiteral("Fossils"));
    for (double top : tops) {
        auto &row = addSpan<TSymbolData>(fossils, top, top + 1);
        row.Symbol.Bitmapped = true;
        row.Symbol.Index = 7;
        row.Symbol.Foreground = clRed;
        row.Size.Clear();
    }
}

// A brown core photograph written to picture, shown four metres long from each
// top ("Cores").
inline void addCores(TWRDataModule &data, const QString &picture, std::initializer_list<double> tops)
{
    QImage core(40, 400, QImage::Format_RGB32);
    core.fill(QColor(160, 110, 60));
    TBitmapGraphic coreFile;
    coreFile.SetPixels(core);
    coreFile.SaveToFile(picture);
    TBaseDataList &cores = addTable(data, wrBitmap, QStringLiteral("Cores"));
    for (double top : tops)
        addSpan<TBitmapData>(cores, top, top + 4).Filename = picture;
}

// Sand and clay percentages ("Composition") in count intervals of the length,
// the sand rising by rise from 20 percent.
inline void addComposition(TWRDataModule &data, int count, double length, double rise)
{
    auto &composition = dynamic_cast<TPercentDataList &>(addTable(data, wrPercentage, QStringLiteral("Composition")));
    composition.AddCol(QStringLiteral("Sand"));
    composition.AddCol(QStringLiteral("Clay"));
    for (int i = 0; i < count; ++i) {
        auto &row = addSpan<TPercentData>(composition, length * i, length * i + length);
        row.Values.Values.resize(2);
        setCell(row.Values.Values[0], 20.0 + rise * i);
        setCell(row.Values.Values[1], 80.0 - rise * i);
    }
}

} // namespace wm::test
