/*
 * Keeps one map from design kind to the function that compiles it, and supplies the steps those
 * functions share. BuildBodyColumn takes a column from its design item to the compiler's log: it
 * copies place and properties, then hands the table's rows one by one to the kind's ReadRow
 * through a TColumnWriter. The writer appends record bytes and text lines to the column, and
 * checks intervals and dates against the compiler's settings. A builder must be registered before
 * the compiler asks for it.
 */
#include "compile/compile_builders.h"

#include "compile/data_compile.h"
#include "compile/wr_body.h"
#include "compile/wr_records.h"
#include "data/base_data_list.h"
#include "data/date_filter.h"
#include "data/interval_data.h"
#include "design/ld_base.h"
#include "design/ld_kinds.h"
#include "foundation/dn_format.h"
#include "foundation/geometry.h"
#include "foundation/message_service.h"
#include "resources/xml_props.h"

#include <QtEndian>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace wm {

namespace {

std::map<int, TWRBuilder> &builders()
{
    // Built on first use, so a builder that registers during the static initialization of another
    // source file finds a ready map.
    static std::map<int, TWRBuilder> registry;
    return registry;
}

bool isMissing(double value) { return value <= -MissingValueBound; }

double powerOfTen(double exponent) { return std::pow(10.0, exponent); }

} // namespace

// ---- Registry ----

void RegisterBuilder(DesignType kind, TWRBuilder builder)
{
    if (builder)
        builders()[int(kind)] = std::move(builder);
    else
        builders().erase(int(kind));
}

TWRBuilder FindBuilder(DesignType kind)
{
    const auto found = builders().find(int(kind));
    // Hands out a copy, so a builder already fetched keeps working when its kind is registered
    // anew or the registry is cleared.
    return found == builders().end() ? TWRBuilder() : found->second;
}

void ClearBuilders() { builders().clear(); }

TCompilePass CompilePassOf(DesignType kind)
{
    const TDesignKind *record = DesignKindOf(kind);
    return record ? record->Pass : TCompilePass::cpNone;
}

QString CompiledClassName(DesignType kind)
{
    const TDesignKind *record = DesignKindOf(kind);
    return record && record->Compiled ? QString::fromLatin1(record->Compiled) : QString();
}

bool LooksUpData(DesignType kind)
{
    const TDesignKind *record = DesignKindOf(kind);
    return record && record->LooksUp;
}

// ---- Labels ----

QString IntervalSuffix(TIntervalLabel kind)
{
    switch (kind) {
    case TIntervalLabel::ilWaterLevel: return QStringLiteral(" (Water Level)");
    case TIntervalLabel::ilBitmap: return QStringLiteral(" (Bitmap)");
    case TIntervalLabel::ilFillBar: return QStringLiteral(" (FillBar)");
    case TIntervalLabel::ilIntervalData: return QStringLiteral(" (Interval Data)");
    case TIntervalLabel::ilTimeData: return QStringLiteral(" (Time Data)");
    case TIntervalLabel::ilIntervalText: return QStringLiteral(" (Interval Text)");
    case TIntervalLabel::ilLithology: return QStringLiteral(" (Lithology)");
    case TIntervalLabel::ilLithologyPattern: return QStringLiteral(" (Lithology Pattern)");
    case TIntervalLabel::ilConstruction: return QStringLiteral(" (Construction)");
    case TIntervalLabel::ilPercent: return QStringLiteral(" (Percent)");
    case TIntervalLabel::ilVerticalText: return QStringLiteral(" (Vertical Text)");
    case TIntervalLabel::ilSymbol: return QStringLiteral(" (Symbol)");
    }
    return QString();
}

QString IntervalLabel(const QString &entName, TIntervalLabel kind) { return entName + IntervalSuffix(kind); }

// ---- Interval check ----

bool CheckInterval(const QString &label, bool allowZero, double &top, double &base, TModalAnswer &swapAnswer,
                   TModalAnswer &zeroAnswer)
{
    if (top > base) {
        // A plain Yes or No given for an earlier interval does not settle this one; the question
        // comes again until a "to All" answer is stored.
        if (swapAnswer != mrNoToAll && swapAnswer != mrYesToAll) {
            TMessageRequest question;
            question.Type = TMsgDlgType::mtError;
            question.Text = FormatLocal(
                QStringLiteral("%s: the Top (%.2f) is lower than the Base (%.2f).\r\nDo you want to plot this interval?"),
                {label, top, base});
            question.Buttons = mbYes | mbNo | mbNoToAll | mbYesToAll;
            // Where nobody can answer, the box counts as closed, which plots the
            // interval as if Yes had been pressed.
            question.DefaultResult = mrCancel;
            swapAnswer = TModalAnswer(Messages().Show(question).ModalResult);
        }
        if (swapAnswer == mrNo || swapAnswer == mrNoToAll)
            return false;
        // Top 20 and Base 10 leave as 10 and 20. The zero test below is not needed, as the two
        // differ.
        std::swap(top, base);
        return true;
    }
    if (allowZero || top != base)
        return true;
    // The answer only silences the message; the interval is dropped either way.
    if (zeroAnswer != mrYesToAll) {
        TMessageRequest message;
        message.Type = TMsgDlgType::mtError;
        message.Text = FormatLocal(
            QStringLiteral("%s: the Top (%.2f) is equal to the Base (%.2f).\r\nThis interval will be skipped."),
            {label, top, base});
        message.Buttons = mbOK | mbYesToAll;
        message.DefaultResult = mrCancel;
        zeroAnswer = TModalAnswer(Messages().Show(message).ModalResult);
    }
    return false;
}

// ---- Automatic scale ----

void CalcAutoScale(double &min, double &max, bool linear)
{
    if (!linear && max <= 0)
        return;
    // Kept because the tightening at the end compares the rounded ends with the data. Linear 45 to
    // 180 first becomes 10 to 1000; then 1000 halves to 500 and 250, and 10 doubles to 20 and 40,
    // giving 40 to 250.
    const double entryMin = min;
    const double entryMax = max;

    // The maximum rounds upwards for both signs: 180 goes to 1000 and -45 to -10, hence floor on
    // the magnitude of a negative one. Zero has no logarithm and is handled apart.
    if (std::fabs(max) <= 1e-7)
        max = 0;
    else if (max < 0)
        max = -powerOfTen(std::floor(std::log10(-max)));
    else
        max = powerOfTen(std::ceil(std::log10(max)));

    // A logarithmic axis cannot start at or below zero, so it gets three decades below the rounded
    // maximum: -3 to 450 gives 1 to 1000.
    if (!linear && min <= 0) {
        min = max / 1000;
    } else if (std::fabs(min) <= 1e-7) {
        min = 0;
    } else if (min < 0) {
        min = -powerOfTen(std::ceil(std::log10(-min)));
    } else {
        min = powerOfTen(std::floor(std::log10(min)));
        // Positive data that start below 10 get a linear scale from zero: 5 rounds down to 1,
        // which becomes 0.
        if (linear && min <= 1)
            min = 0;
    }

    if (!linear)
        return;

    // Moving towards the data means halving a positive maximum but doubling a negative one: for
    // -45 the end goes from -10 to -20 and then -40. The loop condition allows a step only while
    // the new end still lies beyond the data.
    const double maxFactor = max > 0 ? 0.5 : 2.0;
    for (int i = 0; i < 2 && max > entryMax / maxFactor; ++i)
        max *= maxFactor;
    const double minFactor = min > 0 ? 2.0 : 0.5;
    for (int i = 0; i < 2 && entryMin / minFactor > min; ++i)
        min *= minFactor;
}

// ---- Smoothing ----

void SmoothData(int width, QByteArray &data)
{
    constexpr int kRecord = 16;
    const qsizetype count = data.size() / kRecord;
    if (count == 0 || width < 0)
        return;
    // Read out first, because the loop below writes into the same buffer and later windows reach
    // back over records already written.
    std::vector<double> values(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        values[std::size_t(i)] = DoubleAt(data.constData() + i * kRecord + 8);

    char *bytes = data.data();
    for (qsizetype i = 0; i < count; ++i) {
        if (isMissing(values[std::size_t(i)]))
            continue;
        // The window is cut at both ends of the curve. With width 1 the values 1, missing, 3, 5
        // become 1, missing, 4, 4.
        const qsizetype from = std::max<qsizetype>(0, i - width);
        const qsizetype to = std::min<qsizetype>(count - 1, i + qsizetype(width));
        double sum = 0;
        int used = 0;
        for (qsizetype j = from; j <= to; ++j) {
            const double v = values[std::size_t(j)];
            if (isMissing(v))
                continue;
            sum += v;
            ++used;
        }
        // The divisor is at least 1, since record i lies in its own window and is not missing.
        qToLittleEndian(sum / used, bytes + i * kRecord + 8);
    }
}

void AddTextLine(QStringList &lines, const QString &line)
{
    if (!line.contains(u'\r') && !line.contains(u'\n')) {
        lines.append(line);
        return;
    }
    QString one = line;
    // The parts are joined with nothing between them: "ab", CR, LF, "cd" gives "abcd".
    one.remove(u'\r');
    one.remove(u'\n');
    lines.append(one);
}

double CellValue(const TFloatValue &cell) { return cell.IsReal() ? cell.Value : CompiledMissingValue; }

void AssignPen(TldPen &target, const TldPen &source)
{
    target.Style = source.Style;
    target.Color = source.Color;
    target.Width = source.Width;
}

QString MissingColorTableText(const QString &what, const QString &entName, const QString &tableName)
{
    return QStringLiteral("The ") + what + QStringLiteral(" [") + entName + QStringLiteral("] is missing it's color table [") +
           tableName + QStringLiteral("].");
}

bool RealInterval(const TLineData &row, double &top, double &base)
{
    // On false, top and base keep what the caller had in them, so test the result before using
    // them.
    if (!row.Top.IsReal() || !row.Base.IsReal())
        return false;
    top = row.Top.Value;
    base = row.Base.Value;
    return true;
}

// ---- Column steps ----

TColumnWriter::TColumnWriter(TWRCompiler &compiler, TWRBodyRect &column, QString label)
    : SwapAnswer(compiler.gmrSwap), ZeroAnswer(compiler.gmr0int), fCompiler(compiler), fColumn(column),
      fLabel(std::move(label))
{
}

bool TColumnWriter::CheckInterval(double &top, double &base, bool allowZero)
{
    // The wm:: is needed, as the member's name hides the free function here. Answers are stored in
    // the writer, not in the compiler.
    return wm::CheckInterval(fLabel, allowZero, top, base, SwapAnswer, ZeroAnswer);
}

bool TColumnWriter::DateAccepted(double sampleDate) const
{
    return !fCompiler.DateFilter || fCompiler.DateFilter->DateWithinRange(sampleDate);
}

void TColumnWriter::WidenRange(double depth) { UpdateMinMax(fColumn.DataTop, fColumn.DataBase, depth); }

void TColumnWriter::WriteDouble(double value) { AppendDouble(fColumn.Data, value); }

void TColumnWriter::WriteInt32(qint32 value) { AppendInt32(fColumn.Data, value); }

void TColumnWriter::WriteBytes(const QByteArray &bytes) { fColumn.Data.append(bytes); }

void TColumnWriter::AddLine(const QString &line) { AddTextLine(fColumn.DText, line); }

TWRBodyRect &BuildBodyColumn(TWRCompiler &compiler, const TldBase &item, TBaseDataList *table,
                             std::unique_ptr<TWRBodyRect> column, const TColumnSteps &steps)
{
    column->SetBoundRect(item.Location);
    column->UpdateHandles();
    column->LocID = item.LocID;
    column->Caption = item.EntName;
    if (steps.CopyProperties)
        steps.CopyProperties(*column, item);

    // Comes after CopyProperties, so a depth range written by that step would be lost; the rows
    // widen it from here.
    InitMinMax(column->DataTop, column->DataBase);
    if (table) {
        if (steps.SortRows)
            table->DoSort(sfDepth);
        if (steps.ReadRow) {
            TColumnWriter writer(compiler, *column, steps.Label);
            for (const std::unique_ptr<TBaseData> &row : table->Rows())
                steps.ReadRow(writer, *row);
        }
    }
    // Taken before the move, which leaves column null while the object keeps its address. If an
    // earlier step throws, the unfinished column is freed and the log gets nothing.
    TWRBodyRect &added = *column;
    compiler.WRList->Add(std::move(column));
    return added;
}

} // namespace wm
