/*
 * Turns batch entries into compiled logs and output files, and reads and writes the XML that
 * stores them. RunBatchFile loads a list, collects the files that all its entries read, then calls
 * Compile entry by entry until one fails. Compile puts the entry's page settings into the shared
 * DNA, compiles, finds the document that received the log and passes it to makeOutputs. The value
 * readers throw on bad text, and LoadFromFile turns that into its LoadError message. A cancel
 * travels as EZaruroAbort past the error handling of a single entry up to RunBatchFile.
 */
#include "logview/btc8_list.h"

#include "compile/data_compile.h"
#include "compile/log_view_handover.h"
#include "compile/wr_graphics.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/date_filter.h"
#include "design/compile_design.h"
#include "design/ld_base_list.h"
#include "foundation/dn_text.h"
#include "foundation/exception_message.h"
#include "foundation/exceptions.h"
#include "foundation/us_dates.h"
#include "foundation/zaruro.h"
#include "logview/document_handover.h"
#include "logview/log_document.h"
#include "logview/log_print.h"
#include "logview/pdf_export.h"
#include "platform/file_saver.h"
#include "platform/format_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <cmath>

namespace wm {

namespace {

// Indexed by the ordinal of TBatchAction, for the element names under ACTIONS as well as for
// messages, so the order must match the enumeration. Eight names fill the eight bits of
// TBatchActions; a ninth action would need a wider type.
constexpr std::array<const char *, 8> kActionNames = {"Save", "Print", "Pdf", "Html", "Bmp", "Jpg", "Png", "Tiff"};

// ---- Reading values -----------------------------------------------------------

double readFloat(const QString &text)
{
    double value = 0.0;
    if (!XmlStrToFloat(text, value))
        throw EConvertError(QLatin1Char('\'') + text + QStringLiteral("' is not a valid floating point value"));
    return value;
}

int readInteger(const QString &text)
{
    bool ok = false;
    // The base is fixed at 10, so "010" reads as 10 and "0x10" is refused.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value"));
    return value;
}

// An ordinal of an enumeration with count members; any other number would
// reach the compiler as a value no code expects.
template <typename E> E readOrdinal(const QString &text, int count)
{
    const int value = readInteger(text);
    // Checked before the cast: with count 3 the texts "0", "1" and "2" pass, while "3" and "-1"
    // throw.
    if (value < 0 || value >= count)
        throw EConvertError(QLatin1Char('\'') + text + QStringLiteral("' is not a valid ordinal value"));
    return E(value);
}

// Takes the two words in either case and also a number, where a nonzero value means true: "TRUE"
// and "1" give true, "0" gives false. Text that is neither throws.
bool readBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    double number = 0.0;
    if (XmlStrToFloat(t, number))
        return number != 0.0;
    throw EConvertError(QLatin1Char('\'') + text + QStringLiteral("' is not a valid boolean value"));
}

// Short date, optionally followed by the time of day, in the en-US form; a filter
// date needs its day, so a time alone is refused.
double readDate(const QString &text)
{
    TUsDateTime value;
    if (!ReadUsDateTime(text, value) || !value.HasDate)
        throw EConvertError(QLatin1Char('\'') + text + QStringLiteral("' is not a valid date and time"));
    // Counts days with the time of day as the fraction, the same form that Btc8DateToStr turns
    // into text.
    return DateTimeToDaySerial(value.DateTime());
}

// ---- The entry's defaults -------------------------------------------------------

void fillFromSettings(TBtc8Rec &rec)
{
    // DNA may be null; the entry then keeps the values of its member initialisers. Actions,
    // LogName and PdfName are not filled from the settings, so a new entry asks for no output
    // until Actions is set.
    if (!DNA)
        return;
    const TDNA &s = *DNA;
    rec.DesignName = s.DesignFile;
    rec.PdfDisplay = s.PdfAutoDisplay;
    rec.StartDepth = s.StartDepth;
    rec.TotalDepth = s.EndDepth;
    rec.Scale = s.ScaleY;
    rec.UseCollar = s.UseCollar;
    rec.PageStyle = s.PageStyle;
    rec.P1Hdr = s.Page1Header;
    rec.P2Hdr = s.PageMidHeader;
    rec.PNHdr = s.PageNHeader;
    rec.P1Ftr = s.Page1Footer;
    rec.P2Ftr = s.PageMidFooter;
    rec.PNFtr = s.PageNFooter;
    rec.Report = s.PlotReport;
    rec.DateType = s.DateFilterType;
    rec.UseTime = s.UseTime;
    rec.ExactDate = s.ExactDate;
    rec.StartDate = s.StartDate;
    rec.EndDate = s.EndDate;
    rec.DpiOut = s.PdfDpi;
}

// Replaces the last extension or appends one. A dot counts only within the file name part:
// "a/well.dat" becomes "a/well.pdf", but "a.b/well" becomes "a.b/well.pdf". Without a dot
// lastIndexOf gives -1 and ext is appended.
QString withExtension(const QString &name, const QString &ext)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot >= FileNameStart(name) ? name.left(dot) : name) + ext;
}

// The document a compiled log went to. A hand-over that keeps bare logs gives
// its log up to a document of the runner's own.
TLogDocument *documentOf(ILogViewPage *page, std::unique_ptr<TLogDocument> &own)
{
    // A viewer page of the window holds its log in a document too.
    if (auto *view = dynamic_cast<IDocumentView *>(page))
        return view->ViewDocument();
    // The log taken from the holder is wrapped in a new document that own keeps alive, so own must
    // outlive the returned pointer.
    if (auto *holder = dynamic_cast<TLogViewHolder *>(&LogViewHandover())) {
        std::unique_ptr<TWRBaseList> log = holder->TakeLog(page);
        if (!log)
            return nullptr;
        own = std::make_unique<TLogDocument>();
        own->fTabFileName = holder->Find(page)->Caption;
        own->LoadFromList(log);
        return own.get();
    }
    // Compile reports the null and makes no outputs.
    return nullptr;
}

// The run report names every file a batch wrote.
void noteWritten(const QString &fileName)
{
    // Without a status window the note is dropped.
    if (TZaruro *status = StatusWindow())
        status->Log_Message(QStringLiteral("Written: ") + fileName);
}

// Every requested output is made, in order; false when any of them was not
// written, each such output reported. An output that is one of inputs is refused.
bool makeOutputs(TBtc8Rec &rec, TLogDocument &doc, const QList<TBatchInput> &inputs)
{
    // A failed output clears ok and the next one is still tried, so one call can report several
    // failures.
    bool ok = true;
    // The refusal when the output would replace a file the run reads.
    const auto refused = [&](const QString &fileName) {
        const QString clash = OutputClash(fileName, inputs);
        if (clash.isEmpty())
            return false;
        ShowErrorMessage(clash, 0);
        // Set through the reference capture, so a caller only has to skip its write when refused
        // returns true.
        ok = false;
        return true;
    };
    if (HasBatchAction(rec.Actions, baSave)) {
        const QString logName = rec.Resolve(rec.LogName);
        // The raw name is tested, because Resolve would turn a name made of blanks into a path
        // below BaseFolder.
        if (rec.LogName.trimmed().isEmpty()) {
            ShowErrorMessage(QStringLiteral("No compiled-log file name is given - the log of [") +
                                 ExtractFileName(rec.DataName) + QStringLiteral("] is not saved."),
                             0);
            ok = false;
        } else if (!refused(logName)) {
            // SaveFile reports its own failure.
            if (doc.SaveFile(logName))
                noteWritten(logName);
            else
                ok = false;
        }
    }
    if (HasBatchAction(rec.Actions, baPrint)) {
        try {
            bool printed = false;
            QStringList shown;
            {
                // The inner block ends the collector before the fallback message below is shown.
                // The collected texts tell whether PrintLog has already explained its failure,
                // which avoids a second message for it.
                TScopedErrorCollector collector;
                printed = PrintLog(doc, false);
                shown = collector.Texts();
            }
            // Some refusals of the printing say nothing themselves.
            if (!printed && shown.isEmpty())
                ShowErrorMessage(QStringLiteral("Unable to print [") + doc.Caption() + QStringLiteral("]."), 0);
            ok = ok && printed;
        } catch (const EZaruroAbort &) {
            // A cancel is passed on unreported so that RunBatchFile can stop and word it once.
            // Handled as a failed output, it would let the PDF and the next entry follow.
            throw;
        } catch (const std::exception &e) {
            ShowErrorMessage(ExceptionMessage(e), 0);
            ok = false;
        }
    }
    if (HasBatchAction(rec.Actions, baPdf)) {
        if (DNA) {
            // CreatePdfMass takes neither value as an argument, so both are placed in the shared
            // settings before the call. They are not put back afterwards.
            DNA->PdfDpi = rec.DpiOut;
            DNA->PdfAutoDisplay = rec.PdfDisplay;
        }
        try {
            // A blank name takes the same way out as a failed write: the handler below adds its
            // "Unable to write" ending and clears ok.
            if (rec.PdfName.trimmed().isEmpty())
                throw Exception(QStringLiteral("No PDF file name is given."));
            if (!refused(rec.Resolve(rec.PdfName))) {
                CreatePdfMass(doc, rec.Resolve(rec.PdfName));
                noteWritten(rec.Resolve(rec.PdfName));
            }
        } catch (const EZaruroAbort &) {
            throw;
        } catch (const std::exception &e) {
            ShowErrorMessage(ExceptionMessage(e) + QStringLiteral(" - Unable to write [") + ExtractFileName(rec.PdfName) +
                                 QStringLiteral("]."),
                             0);
            ok = false;
        }
    }
    // An entry names no file for these outputs: asked for, they cannot be made.
    for (TBatchAction action : {baHtml, baBmp, baJpg, baPng, baTiff}) {
        if (!HasBatchAction(rec.Actions, action))
            continue;
        ShowErrorMessage(QStringLiteral("The entry of [%1] asks for %2 output, which a batch file cannot write - "
                                        "it is not written.")
                             .arg(ExtractFileName(rec.DataName), QLatin1String(kActionNames[action])),
                         0);
        // Counts as a failed output, so the entry fails, and with it the run, even when its log
        // and PDF were written.
        ok = false;
    }
    return ok;
}

} // namespace

// ---- Text forms ------------------------------------------------------------------

QString Btc8DepthToStr(double value)
{
    // Infinity and NaN are stored as 0, which keeps the file's text a plain number.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // The shortest form writes 0.1 as "0.1" and not with 17 digits. Very large or small values can
    // come out with an exponent, such as "1e+20".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString Btc8ScaleToStr(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return QStringLiteral("0");
    // Counts the digits before the decimal point, going negative for small values. 240.5 gives 3,
    // so 6 decimals and "240.500000", later cut to "240.5". 0.00125 gives -2, so 11 decimals,
    // which again is 9 significant digits.
    const int magnitude = int(std::floor(std::log10(std::fabs(value)))) + 1;
    // The lower bound prevents a negative count for numbers of ten or more integer digits, which
    // keep all of those digits. The upper bound makes values far below 1e-40 come out as 0.
    const int decimals = std::clamp(9 - magnitude, 0, 40);
    QString text = QString::number(value, 'f', decimals);
    // Only zeros behind a decimal point may go: 1234567890 is written without decimals and must
    // keep its last zero.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative value such as -1e-50 leaves only a signed zero once its decimals are cut.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString Btc8DateToStr(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    // The whole part is the day and the size of the fraction is the time of day, so 45000.25 is
    // day 45000 at 06:00.
    qint64 day = qint64(std::trunc(value));
    qint64 seconds = qint64(std::llround(std::fabs(value - double(day)) * 86400.0));
    // Rounding to seconds can fill up the day: the fraction of 45000.999999 is 86399.9136 seconds,
    // which rounds to 86400 and becomes day 45001 at midnight. Without the carry, addSecs would
    // wrap to midnight of the wrong day.
    if (seconds >= 86400) {
        seconds -= 86400;
        day += value < 0 ? -1 : 1;
    }
    QString text = DateToStr(DaySerialToDate(int(day)), USFormatSettings);
    // Midnight is left out, so a whole number gives the date alone; readDate accepts a date with
    // or without a time.
    if (seconds != 0) {
        const QTime time = QTime(0, 0).addSecs(int(seconds));
        text += QLatin1Char(' ') + USFormatSettings.Locale.toString(time, USFormatSettings.LongTimeFormat);
    }
    return text;
}

// ---- TBtc8Rec --------------------------------------------------------------------

TBtc8Rec::TBtc8Rec(const QString &d) : DataName(d)
{
    // The settings come first, then the names derived from d, which places both outputs beside the
    // data file: "a/well.dat" gives "a/well.WRT8" and "a/well.pdf". Without d both names stay
    // empty until Load or the caller sets them.
    fillFromSettings(*this);
    if (!d.isEmpty()) {
        LogName = withExtension(d, QStringLiteral(".WRT8"));
        PdfName = withExtension(d, QStringLiteral(".pdf"));
    }
}

QString TBtc8Rec::Resolve(const QString &name) const
{
    // Kept empty so that a caller can still see that no name was given; joined with BaseFolder it
    // would become the folder itself.
    if (name.isEmpty())
        return name;
    QString path = name;
    // Converted first, because the path calls below work with "/". With BaseFolder "/jobs/batch",
    // the name "..\data\w.dat" becomes "/jobs/data/w.dat".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(path) && !BaseFolder.isEmpty())
        path = QDir(BaseFolder).filePath(path);
    return QDir::cleanPath(path);
}

void TBtc8Rec::Save(TXmlNode parent) const
{
    TXmlNode node = XmlAddChild(parent, "BATCH");
    // Names are written as held, without Resolve, so relative names stay relative to the batch
    // file's folder.
    XmlAddText(node, "DATA_FILE", DataName);
    XmlAddText(node, "DESIGN_NAME", DesignName);
    XmlAddText(node, "LOG_NAME", LogName);
    XmlAddText(node, "START_DEPTH", Btc8DepthToStr(StartDepth));
    XmlAddText(node, "TOTAL_DEPTH", Btc8DepthToStr(TotalDepth));
    XmlAddText(node, "SCALE", Btc8ScaleToStr(Scale));
    XmlAddText(node, "COLLAR", XmlBoolToStr(UseCollar));
    // Enumerations are stored as ordinals. Reordering one changes the meaning of saved files, and
    // a new member also needs a higher count in Load.
    XmlAddText(node, "PAGE_STYLE", QString::number(int(PageStyle)));
    XmlAddText(node, "P1HDR", QString::number(int(P1Hdr)));
    XmlAddText(node, "P2HDR", QString::number(int(P2Hdr)));
    XmlAddText(node, "PNHDR", QString::number(int(PNHdr)));
    // Load looks for this same spelling, as it does for PFD_DISPLAY below. Changing a name on one
    // side only would make Load pass over the value.
    XmlAddText(node, "P1TRR", QString::number(int(P1Ftr)));
    XmlAddText(node, "P2FTR", QString::number(int(P2Ftr)));
    XmlAddText(node, "PNFTR", QString::number(int(PNFtr)));
    XmlAddText(node, "REPORT", XmlBoolToStr(Report));
    XmlAddText(node, "DATE_STYLE", QString::number(int(DateType)));
    XmlAddText(node, "TIME", XmlBoolToStr(UseTime));
    XmlAddText(node, "EXACT_DATE", Btc8DateToStr(ExactDate));
    XmlAddText(node, "START_DATE", Btc8DateToStr(StartDate));
    XmlAddText(node, "END_DATE", Btc8DateToStr(EndDate));
    XmlAddText(node, "PDF", PdfName);
    XmlAddText(node, "PFD_DISPLAY", XmlBoolToStr(PdfDisplay));
    XmlAddText(node, "DPI", QString::number(DpiOut));
    // Written even when no action is set. Each requested action becomes an empty child whose name
    // alone carries the information.
    TXmlNode actions = XmlAddChild(node, "ACTIONS");
    for (std::size_t i = 0; i < kActionNames.size(); ++i)
        if (HasBatchAction(Actions, TBatchAction(i)))
            XmlAddChild(actions, kActionNames[i]);
}

bool TBtc8Rec::Load(const TXmlNode &node)
{
    if (!XmlNameIs(node, "BATCH")) {
        ShowErrorMessage(QStringLiteral("Invalid batch entry."), 0);
        return false;
    }
    // Elements may come in any order, unknown ones are passed over and a repeated one overrides
    // the earlier value. A missing element leaves its member unchanged, which in a new entry is
    // the default taken from the settings. If a value throws, the members read before it keep
    // their new values.
    for (TXmlNode child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString text = XmlText(child);
        const auto is = [&child](const char *name) { return XmlNameIs(child, name); };
        if (is("DATA_FILE"))
            DataName = text;
        else if (is("DESIGN_NAME"))
            DesignName = text;
        else if (is("LOG_NAME"))
            LogName = text;
        else if (is("START_DEPTH"))
            StartDepth = readFloat(text);
        else if (is("TOTAL_DEPTH"))
            TotalDepth = readFloat(text);
        else if (is("SCALE"))
            Scale = readFloat(text);
        else if (is("COLLAR"))
            UseCollar = readBool(text);
        else if (is("PAGE_STYLE"))
            PageStyle = readOrdinal<TPageStyle>(text, 4);
        else if (is("P1HDR"))
            P1Hdr = readOrdinal<THeaderType>(text, 3);
        else if (is("P2HDR"))
            P2Hdr = readOrdinal<THeaderType>(text, 3);
        else if (is("PNHDR"))
            PNHdr = readOrdinal<THeaderType>(text, 3);
        else if (is("P1TRR"))
            P1Ftr = readOrdinal<TFooterType>(text, 3);
        else if (is("P2FTR"))
            P2Ftr = readOrdinal<TFooterType>(text, 3);
        else if (is("PNFTR"))
            PNFtr = readOrdinal<TFooterType>(text, 3);
        else if (is("REPORT"))
            Report = readBool(text);
        else if (is("DATE_STYLE"))
            DateType = readOrdinal<TFilterType>(text, 3);
        else if (is("TIME"))
            UseTime = readBool(text);
        else if (is("EXACT_DATE"))
            ExactDate = readDate(text);
        else if (is("START_DATE"))
            StartDate = readDate(text);
        else if (is("END_DATE"))
            EndDate = readDate(text);
        else if (is("PDF"))
            PdfName = text;
        else if (is("PFD_DISPLAY"))
            PdfDisplay = readBool(text);
        else if (is("DPI")) {
            // The resolution goes into the settings and sizes every PDF page.
            DpiOut = readInteger(text);
            // Checked while loading, so a bad resolution stops the batch file before an entry has
            // been compiled.
            if (const QString refusal = DpiRefusal(DpiOut); !refusal.isEmpty())
                throw EConvertError(QLatin1Char('\'') + text + QStringLiteral("' is not a valid resolution: ") + refusal);
        }
        else if (is("ACTIONS")) {
            // Cleared first so that the element states the whole set and nothing from before is
            // left in it. Names outside kActionNames are ignored.
            Actions = 0;
            for (TXmlNode a = child.first_child(); a; a = a.next_sibling())
                for (std::size_t i = 0; i < kActionNames.size(); ++i)
                    if (a.type() == pugi::node_element && XmlNameIs(a, kActionNames[i]))
                        Actions |= BatchActionBit(TBatchAction(i));
        }
    }
    // Resolve needs BaseFolder, which LoadFromFile therefore sets before it calls Load. The
    // missing file is only a warning here; Compile checks again when the entry runs.
    const QString data = Resolve(DataName);
    if (!QFileInfo(data).isFile())
        ShowWarningMessage(QStringLiteral("Unable to find the file: ") + data, 0);
    return true;
}

bool TBtc8Rec::CheckFile(const QString &fn) const
{
    // A folder with this name does not count as a file.
    if (!fn.isEmpty() && QFileInfo(fn).isFile())
        return true;
    ShowErrorMessage(QStringLiteral("Error: missing file [") + ExtractFileName(fn) + QStringLiteral("]."), 0);
    return false;
}

bool TBtc8Rec::Compile(bool commandLine, const QList<TBatchInput> &runInputs)
{
    const QString dataFile = Resolve(DataName);
    const QString designFile = Resolve(DesignName);
    // The second check is skipped when the first fails, so only one missing file is reported at a
    // time.
    if (!CheckFile(dataFile) || !CheckFile(designFile))
        return false;
    // RunBatchFile already lists these two files in runInputs. A repeat changes nothing, since
    // OutputClash stops at the first match; a caller that passes no runInputs still gets them
    // protected.
    const QList<TBatchInput> inputs =
        QList<TBatchInput>{{QStringLiteral("data file"), dataFile}, {QStringLiteral("design file"), designFile}}
        + runInputs;

    // The compiler below is given the data, the design and the filter by reference or pointer, so
    // they are declared before it and outlive it.
    std::unique_ptr<TWRDataModule> data;
    TldBaseList design;
    TTimeDateFilter filter(DNA);
    ILogViewPage *page = nullptr;
    try {
        if (!LoadDataFile(dataFile, data) || !data)
            return false;
        // The text is held back until the column test has run, because that test has the more
        // exact message, with the names of the skipped items.
        const QString failure = LoadDesignForCompile(design, designFile);
        // Each unidentified item was warned about; a log without a column is no log.
        if (design.LostEveryColumn()) {
            ShowErrorMessage(QStringLiteral("The design [") + ExtractFileName(designFile) +
                                 QStringLiteral("] holds no column the program knows (skipped: ") +
                                 design.Unidentified.join(QStringLiteral(", ")) + QStringLiteral(") - no log is made."),
                             0);
            return false;
        }
        if (!failure.isEmpty()) {
            ShowErrorMessage(failure, 0);
            return false;
        }

        // The compiler gets no page settings as arguments, so the entry's values are put into the
        // shared settings before it is built. They are not restored at the end, so they remain
        // until the next entry or other code sets them.
        if (DNA) {
            TDNA &s = *DNA;
            s.ScaleY = Scale;
            s.StartDepth = StartDepth;
            s.EndDepth = TotalDepth;
            s.UseCollar = UseCollar;
            s.PageStyle = PageStyle;
            s.Page1Header = P1Hdr;
            s.PageMidHeader = P2Hdr;
            s.PageNHeader = PNHdr;
            s.Page1Footer = P1Ftr;
            s.PageMidFooter = P2Ftr;
            s.PageNFooter = PNFtr;
            s.PlotReport = Report;
        }

        TWRCompiler compiler(*data, design, dataFile, &filter);
        // A false result is taken as a cancel, not as a failure of this entry. Raised as
        // EZaruroAbort, it passes the general handler below and ends the whole run.
        if (!compiler.Process(StatusWindowFeedback()))
            throw EZaruroAbort(OperationAbortedText());
        page = compiler.DisplayFromList();
    } catch (const EZaruroAbort &) {
        throw;
    } catch (const std::exception &e) {
        ShowErrorMessage(ExceptionMessage(e), 0);
        return false;
    }

    // Filled only when a bare log was taken over. Otherwise doc belongs to the view behind page
    // and must not be used after release has let go of that page.
    std::unique_ptr<TLogDocument> own;
    TLogDocument *doc = documentOf(page, own);
    if (!doc) {
        ShowErrorMessage(QStringLiteral("The compiled log of [") + ExtractFileName(dataFile) +
                             QStringLiteral("] has no document to write its outputs from."),
                         0);
        return false;
    }
    // Without a window nobody looks at the log again, however its outputs end.
    const auto release = [&] {
        if (!commandLine)
            return;
        // Done while the document still exists: TDocumentHandover::Release destroys the page
        // together with its document.
        doc->SetModified(false);
        if (auto *handover = dynamic_cast<TDocumentHandover *>(&LogViewHandover()))
            handover->Release(page);
    };
    bool ok = false;
    try {
        ok = makeOutputs(*this, *doc, inputs);
    } catch (...) {
        // A cancel or error in the outputs must free the page too; otherwise its log would stay in
        // the hand-over after the entry has ended.
        release();
        throw;
    }
    release();
    return ok;
}

QString BatchCancelledText(int made, int count)
{
    // made counts the entries finished before the cancel, so made 2 of count 5 reads "entry 3 of
    // 5".
    return QStringLiteral("The batch was cancelled at entry %1 of %2; the entries before it were made, the rest were "
                          "not run.")
        .arg(made + 1)
        .arg(count);
}

// ---- TBtc8List -------------------------------------------------------------------

void TBtc8List::Add(std::unique_ptr<TBtc8Rec> entry)
{
    // Null is dropped, because Items and SaveToFile dereference each slot without a check.
    if (entry)
        items.push_back(std::move(entry));
}

void TBtc8List::Delete(int index)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < GetCount())
        items.erase(items.begin() + index);
}

std::unique_ptr<TBtc8Rec> TBtc8List::Extract(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // Moved out before the erase, which then removes only the emptied slot. The entries behind it
    // move down by one index.
    std::unique_ptr<TBtc8Rec> entry = std::move(items[std::size_t(index)]);
    items.erase(items.begin() + index);
    return entry;
}

void TBtc8List::Clear() { items.clear(); }

bool TBtc8List::LoadFromFile(const QString &fn)
{
    LoadError.clear();
    try {
        // The old entries go before the file is read, so a failed load does not bring them back.
        // Filename keeps its earlier value in that case.
        Clear();
        TXmlDocument doc;
        XmlLoadFromFile(doc, fn);
        const TXmlNode root = XmlRoot(doc);
        if (!root || !XmlNameIs(root, "BATCH8"))
            throw Exception(QStringLiteral("Not a valid batch file"));
        // Absolute, so that the entries' relative names do not follow a later change of the
        // current folder.
        const QString folder = QFileInfo(fn).absolutePath();
        for (TXmlNode child = root.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            auto entry = std::make_unique<TBtc8Rec>();
            entry->BaseFolder = folder;
            // An element that is not a BATCH entry is reported by Load and skipped. A value that
            // does not convert throws instead and ends the reading at that entry.
            if (entry->Load(child))
                items.push_back(std::move(entry));
        }
        // LoadError stays empty here, which lets RunBatchFile tell a file without entries from one
        // that could not be read.
        if (items.empty())
            return false;
        Filename = fn;
        return true;
    } catch (const std::exception &e) {
        LoadError = ExceptionMessage(e) + QStringLiteral(" - Unable to open [") + ExtractFileName(fn) + QStringLiteral("].");
        ShowErrorMessage(LoadError, 0);
        return false;
    }
}

bool TBtc8List::SaveToFile(const QString &fn)
{
    try {
        TXmlDocument doc;
        TXmlNode root = XmlAddChild(doc, "BATCH8");
        for (const std::unique_ptr<TBtc8Rec> &entry : items)
            entry->Save(root);
        // The whole text is built in memory before SaveFileBytes is called, so an error while
        // building it leaves the file on disk as it was.
        const QByteArray bytes = XmlWriteReadable(doc);
        const TSaveResult saved = SaveFileBytes(fn, bytes);
        // Thrown so that a failed write ends in the same message as other errors, and before
        // Filename is changed.
        if (!saved.Ok)
            throw EInOutError(saved.Reason);
        Filename = fn;
        return true;
    } catch (const std::exception &e) {
        ShowErrorMessage(ExceptionMessage(e) + QStringLiteral(" - Unable to save [") + ExtractFileName(fn) +
                             QStringLiteral("]."),
                         0);
        return false;
    }
}

// ---- The run ---------------------------------------------------------------------

bool RunBatchFile(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        ShowErrorMessage(QStringLiteral("Error: missing file [") + ExtractFileName(fileName) + QStringLiteral("]."), 0);
        return false;
    }
    TBtc8List list;
    // Entries read before an error remain in the list, but none of them is run: a file that is
    // only partly readable stops here.
    if (!list.LoadFromFile(fileName)) {
        // A file read through without one valid entry would otherwise end the
        // run without saying why.
        if (list.LoadError.isEmpty() && list.GetCount() == 0)
            ShowErrorMessage(QStringLiteral("The batch file [") + ExtractFileName(fileName) +
                                 QStringLiteral("] holds no batch entry."),
                             0);
        return false;
    }
    // Filled from the whole list before the first Compile, so an early entry cannot write over a
    // file that a later entry reads.
    QList<TBatchInput> inputs = {{QStringLiteral("batch file"), fileName}};
    for (int i = 0; i < list.GetCount(); ++i)
        inputs << TBatchInput{QStringLiteral("data file"), list.Items(i).Resolve(list.Items(i).DataName)}
               << TBatchInput{QStringLiteral("design file"), list.Items(i).Resolve(list.Items(i).DesignName)};
    // One job from the first entry to the last: no progress of an entry outlives the run.
    const TStatusOperation job;
    bool result = list.GetCount() > 0;
    // Declared outside the try because the cancel message needs it. When Compile throws, the
    // increment is not reached and made is still the index of the cancelled entry.
    int made = 0;
    try {
        // With three entries of which the second returns false, result becomes false and the loop
        // ends before the third.
        for (; made < list.GetCount() && result; ++made)
            result = list.Items(made).Compile(true, inputs);
    } catch (const EZaruroAbort &) {
        ShowCancelledMessage(BatchCancelledText(made, list.GetCount()));
        return false;
    }
    return result;
}

} // namespace wm
