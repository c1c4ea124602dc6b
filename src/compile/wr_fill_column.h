#pragma once
// The compiled fill bar column: every depth interval of its table filled with the
// pattern, colours and width that the keyword list gives the interval's keyword,
// or, for a keyword the list lacks, with the column's own brush and pen.
//
// Data holds TIntervalRecord records (16 bytes: Top, Base, compile/wr_records.h);
// DText one keyword per record, in record order.
#include "compile/wr_body.h"
#include "foundation/dn_records.h"

#include <QByteArray>
#include <QString>

namespace wm {

class TKeyPattern;

// The fill a keyword stands for on this output: its pattern number and colours,
// its density and line width scaled for the output's resolution.
Pattern_Rec KeywordPattern(const TWRDraw &draw, const TKeyPattern &entry);

class TWRFillColumn : public TWRBodyRect {
public:
    TWRFillColumn();
    QString ClassName() const override { return QStringLiteral("TWRFillColumn"); }

    // A record without its keyword line is not drawn.
    void Draw(TWRDraw &draw) override;
    bool OptionsDialog() override { return false; }
};

// Registers TWRFillColumn by its class name.
void registerFillColumnClasses();

} // namespace wm
