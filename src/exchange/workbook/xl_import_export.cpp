/*
 * Writes boreholes to a workbook with a sheet per data kind and caption, and reads such a workbook
 * back into one data set per borehole. On export, AddSETUP writes the header sheet, while
 * AddEditor sends an editor's pages to AddSheet; WsNames remembers the headings and next free row
 * of the sheets made so far. On import, ImportSheets tells sheets apart by their name prefix,
 * sorts their rows by borehole, cuts out each borehole's block and passes it to the loader for
 * that kind. MultiBore must be set from the setup heading before any sorting or slicing, because
 * it decides whether column A is a borehole name. Cancelling raises EZaruroAbort in both
 * directions.
 */
#include "exchange/workbook/xl_import_export.h"

#include "data/data_module.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/cell_text.h"
#include "dataeditor/data_editor_model.h"
#include "exchange/workbook/xl_loaders.h"
#include "foundation/compare_az.h"
#include "foundation/dn_text.h"
#include "foundation/error_obj.h"
#include "foundation/job_feedback.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace wm {

// SheetName indexes this table by TWRData and SheetDataType turns a position back into a TWRData,
// so the order must follow that enumeration. The codes must stay three characters long: the import
// takes the first three characters of a sheet name, and PrepareSheet cuts four, the code and its
// underscore, to get the caption.
const std::array<const char *, WRDataCount> SheetCodes = {
    "SET", "NOT", "EDT", "CRV", "HST", "TMD", "LTH", "H20", "WCN", "INT", "SYM", "SYP",
    "PPP", "SCB", "SCA", "TAD", "FRA", "FIL", "HZL", "BMP", "TXT", "INB", "VTX", "COL"};

namespace {

// Its first three letters are what SheetDataType recognises as the setup sheet; the rest of the
// name is not examined there.
const QString kSetupSheet = QStringLiteral("SETUPGRD");
// As the first heading of the setup sheet this word marks a workbook of several boreholes.
// AddSETUP writes it and ImportSheets looks for it, ignoring case.
const QString kBore = QStringLiteral("Bore");

void checkCancel(IJobFeedback &feedback)
{
    // Cancelling leaves by exception, so the callers need no return code and whatever they hold
    // locally is released on the way out.
    if (feedback.Cancelled())
        throw EZaruroAbort(OperationAbortedText());
}

} // namespace

// ---- Boreholes ----

void TBore::PopulateBore(const TDataEditorModel &editor)
{
    // Name and Index are not filled here. AddEditor needs both, Index for the pages and Name for
    // the "Bore" column, so they have to be set separately.
    Easting = editor.HeaderField(hfEasting);
    Northing = editor.HeaderField(hfNorthing);
    Elevation = editor.HeaderField(hfElevation);
    Collar = editor.HeaderField(hfCollar);
    TopDepth = editor.HeaderField(hfStartDepth);
    BaseDepth = editor.HeaderField(hfEndDepth);
    Comments = editor.Comments();
}

int TBoreListComparer::Compare(const TBore &left, const TBore &right) const
{
    // The locale only affects the change to upper case; the comparison itself goes by character
    // code, not by the locale's alphabet.
    const QLocale locale;
    const int order = locale.toUpper(left.Name).compare(locale.toUpper(right.Name));
    return order > 0 ? 1 : order < 0 ? -1 : 0;
}

TBore &TBoreList::Add(std::unique_ptr<TBore> bore)
{
    // The list takes ownership. The returned reference is to the object on the heap, so it stays
    // valid when the list grows or is sorted.
    fItems.push_back(std::move(bore));
    return *fItems.back();
}

int TBoreList::IndexOfName(const QString &value) const
{
    // The first match wins if a name occurs twice, and -1 means that the name is free, which is
    // what UniqueBoreName tests for.
    for (int i = 0; i < Count(); ++i)
        if (CompareTextAZ(fItems[size_t(i)]->Name, value) == 0)
            return i;
    return -1;
}

void TBoreList::Sort()
{
    // A stable sort keeps boreholes whose names differ only in case in the order they were added.
    std::stable_sort(fItems.begin(), fItems.end(), [this](const auto &a, const auto &b) {
        return fComparer.Compare(*a, *b) < 0;
    });
}

QString UniqueBoreName(const QString &fileName, const TBoreList &list)
{
    // The name is cut at the first dot, not the last: "BH1.final.xlsx" gives "BH1". If that is
    // taken, "BH100" is tried next, then "BH101", up to "BH198".
    QString name = QFileInfo(fileName).fileName();
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0)
        name.truncate(dot);
    if (list.IndexOfName(name) < 0)
        return name;
    // Two digits and the file name's own: 99 is never given, as before.
    for (int n = 0; n <= 98; ++n) {
        const QString candidate = name + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (list.IndexOfName(candidate) < 0)
            return candidate;
    }
    // Reached once the plain name and all 99 numbered ones are in the list; the caller gets an
    // exception rather than a duplicate name.
    throw Exception(QStringLiteral("Could not generate an unique name for borehole: ") + name);
}

// ---- The export ----

TXLExport::TXLExport(bool templateOnly, bool multipleLogs, bool depthOut)
    : Template(templateOnly), MultiLogs(multipleLogs), xDepth(depthOut), ColOffset(multipleLogs ? 1 : 0)
{
}

void TXLExport::AddSETUP(const TBoreList &boreList)
{
    // A template gets the sheet and its headings but no borehole rows.
    const int sheet = fWorkbook.AddSheet(kSetupSheet);
    QList<TXlsxCell> headings;
    if (MultiLogs)
        headings << TXlsxCell::Text(kBore);
    // The comment goes after the six header values: a reader that knows only them
    // passes over a heading it does not know.
    for (const char *title :
         {"Start Depth", "End Depth", "Easting", "Northing", "Elevation", "Collar Elevation", "Comments"})
        headings << TXlsxCell::Text(QString::fromLatin1(title));
    fWorkbook.WriteRows(sheet, 1, 1, {headings});
    if (Template)
        return;
    QList<QList<TXlsxCell>> rows;
    for (int i = 0; i < boreList.Count(); ++i) {
        const TBore &bore = boreList.Items(i);
        // The cells must follow the order of the headings above. The import relies on it too:
        // after "Bore" it takes the first two cells as start and end depth.
        QList<TXlsxCell> row;
        if (MultiLogs)
            row << (bore.Name.isEmpty() ? TXlsxCell() : TXlsxCell::Text(bore.Name));
        for (double value : {bore.TopDepth, bore.BaseDepth, bore.Easting, bore.Northing, bore.Elevation, bore.Collar})
            row << TXlsxCell::Number(value);
        row << (bore.Comments.isEmpty() ? TXlsxCell() : TXlsxCell::Text(bore.Comments));
        rows << row;
    }
    // Row 1 holds the headings, so the boreholes start in row 2.
    fWorkbook.WriteRows(sheet, 2, 1, rows);
}

QString TXLExport::SheetName(TWRData kind, const QString &caption) const
{
    // Control characters such as line breaks are dropped before trimming, so blanks next to one at
    // either end of the caption go as well. A curve page "GR runs" becomes "CRV_GR runs".
    QString cleaned;
    for (const QChar c : caption)
        if (c.category() != QChar::Other_Control)
            cleaned += c;
    return QString::fromLatin1(SheetCodes[kind]) + u'_' + cleaned.trimmed();
}

bool TXLExport::ValidSheetName(QString &name) const
{
    // The length is settled first, since the later steps only shorten the name. Any "no" from the
    // user returns false, and AddSheet then leaves the page out of the workbook.
    if (name.size() > kXlsxMaxSheetName) {
        if (!YesNoBox(QString(), u'"' + name + QStringLiteral("\" exceeds Excel's limit  for sheet names of 31 characters.") +
                                     QStringLiteral("\r\n\r\nDo you want to trim the name?")))
            return false;
        name.truncate(kXlsxMaxSheetName);
    }
    const auto askTrim = [](QChar c) {
        return YesNoBox(QString(), u'"' + QString(c) + QStringLiteral("\" cannot be used as an Excel sheet name.") +
                                       QStringLiteral("\r\n\r\nDo you want to trim the character?"));
    };
    for (qsizetype i = 0; i < name.size();) {
        if (QStringView(u"*/:?[\\]").contains(name.at(i))) {
            if (!askTrim(name.at(i)))
                return false;
            // The index stays where it is after a removal, because the next character has moved
            // into this place; advancing would miss the second of two neighbouring characters.
            name.remove(i, 1);
        } else {
            ++i;
        }
    }
    // A workbook refuses a sheet name ending in an apostrophe as well.
    while (name.endsWith(u'\'')) {
        if (!askTrim(u'\''))
            return false;
        name.chop(1);
    }
    return true;
}

namespace {

// Whether a sheet column (counted from 1 after the "Bore" column) of the kind is
// formatted as text.
bool isTextColumn(TWRData kind, int number)
{
    // The number is the heading's position in the sheet, not the column in the grid; the two
    // differ when a later page brings its columns in another order.
    switch (kind) {
    case wrLithology: return number == 4 || number == 5;
    case wrSymbol:
    case wrBitmap:
    case wrVerticalText: return number == 3;
    case wrNote:
    case wrText:
    case wrPointText: return number == 2;
    case wrInterval: return number >= 3;
    default: return false;
    }
}

bool isDepthHeading(const QString &heading)
{
    // The whole heading must match, in any case: "Base" counts as a depth, "Base Depth" does not.
    for (const char *title : {"DEPTH", "TOP", "BASE"})
        if (heading.compare(QLatin1String(title), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

TXLExport::TSheetState *TXLExport::PrepareSheet(TWRData kind, const QString &caption, const TBaseGridModel &)
{
    QString name = SheetName(kind, caption);
    // Taken before ValidSheetName may shorten the name, so that two long captions which are equal
    // only after trimming can still be told apart below.
    const QString cleanCaption = name.mid(4);
    if (!ValidSheetName(name))
        return nullptr;
    // A sheet takes the pages of one kind and caption; a page whose name is taken
    // by another caption (equal once trimmed to fit) gets a sheet of its own.
    QString candidate = name;
    for (int n = 2;; ++n) {
        // Keys are in upper case because Excel treats sheet names that differ only in case as the
        // same.
        auto found = WsNames.find(candidate.toUpper());
        if (found == WsNames.end())
            break;
        if (found->second.Kind == kind && found->second.Caption.compare(cleanCaption, Qt::CaseInsensitive) == 0)
            return &found->second;
        const QString suffix = QStringLiteral("~%1").arg(n);
        // The name is shortened to make room for the suffix: a name of 31 characters keeps its
        // first 29 and gets "~2", which again makes 31.
        candidate = name.left(kXlsxMaxSheetName - suffix.size()) + suffix;
    }
    TSheetState state;
    state.Sheet = fWorkbook.AddSheet(candidate);
    state.Kind = kind;
    state.Caption = cleanCaption;
    if (MultiLogs)
        fWorkbook.WriteRows(state.Sheet, 1, 1, {{TXlsxCell::Text(kBore)}});
    // The returned pointer is to the entry inside WsNames, so the headings and next row that
    // AddSheet changes are kept for the next page of this sheet.
    return &WsNames.emplace(candidate.toUpper(), std::move(state)).first->second;
}

void TXLExport::AddSheet(const TBaseGridModel &grid, TWRData kind, const QString &gridName, const QString &bore,
                         double kb)
{
    TSheetState *state = PrepareSheet(kind, gridName, grid);
    if (!state)
        return;
    const int colCount = grid.ColCount();
    // Each grid column goes under the sheet's heading of the same text; a heading
    // the sheet lacks is added after its last one.
    std::vector<int> target(size_t(colCount), -1);
    // Marks sheet columns already used by this page, so a repeated heading gets a column of its
    // own. With "Depth", "GR" in the sheet and "Depth", "GR", "GR" in the grid, the targets are 0,
    // 1 and 2, the last being new.
    std::vector<bool> taken(size_t(state->Headings.size()), false);
    QList<TXlsxCell> newHeadings;
    const int firstNew = int(state->Headings.size());
    for (int c = 0; c < colCount; ++c) {
        // Row 0 of the grid holds its headings; the data rows start at 1.
        const QString heading = grid.Cells(c, 0);
        for (int j = 0; j < int(taken.size()); ++j)
            if (!taken[size_t(j)] && state->Headings.at(j).compare(heading, Qt::CaseInsensitive) == 0) {
                target[size_t(c)] = j;
                break;
            }
        if (target[size_t(c)] < 0) {
            target[size_t(c)] = int(state->Headings.size());
            state->Headings << heading;
            taken.push_back(false);
            newHeadings << (heading.isEmpty() ? TXlsxCell() : TXlsxCell::Text(heading));
            // The size already includes the heading just added, so it is the new column's number
            // counted from 1, as isTextColumn expects.
            if (isTextColumn(kind, int(state->Headings.size())))
                fWorkbook.SetTextColumn(state->Sheet, ColOffset + int(state->Headings.size()));
        }
        taken[size_t(target[size_t(c)])] = true;
    }
    if (!newHeadings.isEmpty())
        fWorkbook.WriteRows(state->Sheet, 1, ColOffset + firstNew + 1, {newHeadings});

    // Stays false throughout when depths are exported as depths; otherwise it marks the columns to
    // be turned into elevations.
    std::vector<bool> depthColumn(size_t(colCount), false);
    if (!xDepth)
        for (int c = 0; c < colCount; ++c)
            depthColumn[size_t(c)] = isDepthHeading(grid.Cells(c, 0));

    // Rows are as wide as the whole sheet, not this page, so a column that only earlier pages had
    // stays empty here.
    const int width = ColOffset + int(state->Headings.size());
    QList<QList<TXlsxCell>> block;
    for (int r = 1; r < grid.RowCount(); ++r) {
        // The first grid column decides whether a row counts: if it is blank the row is left out,
        // even when other cells hold something.
        if (grid.CellRef(0, r).trimmed().isEmpty())
            continue;
        if (Template) {
            // A template has no data rows except for this kind, whose rows keep their first column
            // and lose the rest.
            if (kind != wrText)
                break;
            QList<TXlsxCell> row(width);
            row[ColOffset + target[0]] = TXlsxCell::Text(grid.CellRef(0, r));
            block << row;
            continue;
        }
        QList<TXlsxCell> row(width);
        if (MultiLogs && !bore.isEmpty())
            row[0] = TXlsxCell::Text(bore);
        for (int c = 0; c < colCount; ++c) {
            const QString &text = grid.CellRef(c, r);
            if (text.isEmpty())
                continue;
            const int number = target[size_t(c)] + 1;
            TXlsxCell &cell = row[ColOffset + number - 1];
            const TColType type = grid.GetColTypes(c);
            // Text columns skip the date and number attempts, so an entry such as "007" keeps its
            // zeros.
            if (type == ctString || isTextColumn(kind, number)) {
                cell = TXlsxCell::Text(text);
                continue;
            }
            // A date column first: "02.01.2019" also reads as a number where the
            // dot separates thousands.
            if (type == ctDate) {
                // A result of 0 means no date was read; the cell is then tried as a number and at
                // last written as text.
                if (const double serial = CellDate(text); serial != 0) {
                    cell = TXlsxCell::DaySerial(serial);
                    continue;
                }
            }
            const TFloatValue value = CellNumber(text);
            if (value.IsReal() && std::isfinite(value.Value)) {
                // A depth that is no number is written as it stands.
                cell = TXlsxCell::Number(depthColumn[size_t(c)] ? kb - value.Value : value.Value);
                continue;
            }
            cell = TXlsxCell::Text(text);
        }
        block << row;
    }
    if (block.isEmpty())
        return;
    fWorkbook.WriteRows(state->Sheet, state->NextRow, 1, block);
    // The next page of the same kind and caption, often from another borehole, continues below
    // this block.
    state->NextRow += int(block.size());
}

void TXLExport::AddEditor(const TBore &bore, IJobFeedback &feedback, int &done, int total)
{
    // A borehole without an editor has no pages to write.
    if (!bore.Index)
        return;
    const TDataEditorModel &editor = *bore.Index;
    for (int i = 0; i < editor.PageCount(); ++i) {
        checkCancel(feedback);
        const TDataPage &page = editor.Page(i);
        feedback.Step(page.Caption);
        // The caller owns the count, so progress runs on across several boreholes instead of
        // starting again with each.
        feedback.Progress(done++, total);
        AddSheet(editor.Grid(i), page.Kind, page.Caption, bore.Name, bore.Elevation);
    }
    checkCancel(feedback);
}

// ---- The import ----

namespace {

// The number of depth key columns a kind's sheet is sorted by after "Bore".
int sheetSortKeys(TWRData kind)
{
    // With 0 the rows of a borehole keep their order in the sheet, because SortSheet is stable and
    // then compares names only.
    switch (kind) {
    case wrBase:
    case wrNote:
    case wrText:
    case wrColorTable: return 0;
    case wrPoint:
    case wrPtSymbol:
    case wrOrientation:
    case wrTadpole:
    case wrFracture:
    case wrPointText: return 1;
    case wrTmInterval: return 3;
    default: return 2;
    }
}

QString cellName(const TXlsxCell &cell) { return TReadXLCustom::CellText(cell).trimmed(); }

// Borehole names as a sheet is sorted by them: empty ones last, as a spreadsheet
// sorts blanks, so a row without a name never hides the named ones after it.
int compareNames(const QString &a, const QString &b)
{
    // ImportSheets depends on this order too: it stops collecting names at the first empty one.
    if (a.isEmpty() != b.isEmpty())
        return a.isEmpty() ? 1 : -1;
    return CompareTextAZ(a, b);
}

// Numbers before texts, empty cells last in either direction.
int compareKey(const TXlsxCell &a, const TXlsxCell &b, bool descending)
{
    const auto rank = [](const TXlsxCell &cell) {
        switch (cell.Kind()) {
        case TXlsxCellKind::Empty: return 2;
        case TXlsxCellKind::Number:
        case TXlsxCellKind::DateTime: return 0;
        default: return 1;
        }
    };
    const int ra = rank(a);
    const int rb = rank(b);
    // Empty cells are settled before the direction is applied, which is how they stay last in a
    // descending sort.
    if (ra == 2 || rb == 2)
        return ra == rb ? 0 : ra == 2 ? 1 : -1;
    int order;
    if (ra != rb)
        order = ra < rb ? -1 : 1;
    else if (ra == 0)
        order = a.AsNumber() < b.AsNumber() ? -1 : a.AsNumber() > b.AsNumber() ? 1 : 0;
    else
        order = TReadXLCustom::CellText(a).compare(TReadXLCustom::CellText(b), Qt::CaseInsensitive);
    order = order < 0 ? -1 : order > 0 ? 1 : 0;
    // The direction turns the whole order of filled cells round: 5, 10, "abc" ascending becomes
    // "abc", 10, 5 descending.
    return descending ? -order : order;
}

const TXlsxCell &cellAt(const TXlsxRow &row, int index)
{
    // A row may be shorter than the sheet is wide. A missing cell reads as empty, and the static
    // object lets a reference be returned for it.
    static const TXlsxCell empty;
    return index < row.size() ? row.at(index) : empty;
}

} // namespace

// A worksheet read once: its rows from A1 to the last used row and column.
struct TXLImport::TSheetRows {
    // The first row is the heading row; SortSheet leaves it in place and ReadBoreRows passes over
    // it.
    QList<TXlsxRow> Rows;
    std::vector<int> Numbers; // the sheet's row number of each row, which sorting moves
    // The last used column counted from 1, or 0 for an empty sheet.
    int Columns = 0;
    // Set by the first sort, so that the calls for further boreholes return at once.
    bool Sorted = false;
};

TXLImport::TXLImport(const QString &fileName)
{
    // A workbook that cannot be opened does not throw here. The message is kept in Error, and
    // ImportSheets then returns false without reading anything.
    try {
        fReader.Open(fileName);
    } catch (const EXlsxError &e) {
        Error = QStringLiteral("Unable to open [") + fileName + QStringLiteral("] - ") + e.Message();
    }
}

TXLImport::~TXLImport() = default;

TWRData TXLImport::SheetDataType(QString &name, bool &skip)
{
    skip = false;
    const QString prefix = name.left(3).toUpper();
    TWRData kind = wrBase;
    // Two further prefixes, not in SheetCodes, are read as point and interval data.
    if (prefix == QLatin1String("MCR")) {
        kind = wrPoint;
    } else if (prefix == QLatin1String("MHS")) {
        kind = wrInterval;
    } else {
        for (int k = 0; k < WRDataCount; ++k)
            if (prefix == QLatin1String(SheetCodes[size_t(k)]))
                kind = TWRData(k);
    }
    if (kind == wrBase) {
        // The setup sheet returns wrBase with skip false; an unknown sheet returns wrBase with
        // skip true. The caller tells the two apart by that flag alone.
        if (prefix == QLatin1String("SET")) {
            name = QStringLiteral("BH Info");
            return wrBase;
        }
        const QString text = QStringLiteral("Can't determine data type from worksheet name. [%1]").arg(name);
        // With an error reporter present the sheet is reported and skipped without a question.
        // Otherwise the user decides, and anything but Ignore aborts the whole import.
        if (TErrorObj *reporter = ErrorObj()) {
            reporter->ReportError(esWarning, QStringLiteral("Worksheet Error"), text, 0);
            skip = true;
            return wrBase;
        }
        if (AskUser(TMsgDlgType::mtError, QString(), text, mbAbort | mbIgnore) == mrIgnore) {
            skip = true;
            return wrBase;
        }
        throw EZaruroAbort(OperationAbortedText());
    }
    // Strips what surrounds the caption: "CRVGRD_GAMMA_RAY" becomes "_GAMMA_RAY", then
    // "GAMMA_RAY", then "GAMMA RAY". A sheet with nothing left, such as "CRVGRD", is named after
    // its kind.
    QString rest = name.mid(3);
    if (const qsizetype at = rest.toUpper().indexOf(QLatin1String("GRD")); at >= 0)
        rest.remove(at, 3);
    if (const qsizetype at = rest.toUpper().indexOf(QLatin1String("_GRID_")); at >= 0)
        rest.remove(at, 6);
    if (rest.size() > 1 && rest.startsWith(u'_'))
        rest.remove(0, 1);
    if (rest.size() > 1 && rest.endsWith(u'_'))
        rest.chop(1);
    rest.replace(u'_', u' ');
    if (rest.isEmpty())
        rest = WRDataName(kind);
    // A page name of mixed case is the caption the export wrote, and comes back as
    // it was ("PtSym", "GR runs"); one typed in a single case ("CRV_GAMMA_RAY") is
    // given capitals.
    const bool oneCase = rest == rest.toUpper() || rest == rest.toLower();
    name = oneCase ? ProperCase(rest) : rest;
    return kind;
}

void TXLImport::SortSheet(TSheetRows &sheet, int keys, bool descending) const
{
    // Without a "Bore" column the sheet belongs to one borehole and its rows stay as they were
    // typed.
    if (!MultiBore || sheet.Sorted || sheet.Rows.size() < 2)
        return;
    sheet.Sorted = true;
    // Indexes are sorted instead of rows, starting at 1 to keep the heading out. The same order
    // then moves both the rows and their sheet numbers, which must stay in step.
    std::vector<int> order(size_t(sheet.Rows.size() - 1));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int i, int j) {
        const TXlsxRow &a = sheet.Rows.at(i);
        const TXlsxRow &b = sheet.Rows.at(j);
        if (const int order = compareNames(cellName(cellAt(a, 0)), cellName(cellAt(b, 0))); order != 0)
            return order < 0;
        if (keys >= 1)
            if (const int order = compareKey(cellAt(a, 1), cellAt(b, 1), descending); order != 0)
                return order < 0;
        if (keys == 2)
            if (const int order = compareKey(cellAt(a, 2), cellAt(b, 2), descending); order != 0)
                return order < 0;
        return false;
    });
    QList<TXlsxRow> rows;
    rows.reserve(sheet.Rows.size());
    std::vector<int> numbers;
    numbers.reserve(sheet.Numbers.size());
    rows << sheet.Rows.first();
    numbers.push_back(sheet.Numbers.front());
    for (const int i : order) {
        rows << std::move(sheet.Rows[i]);
        numbers.push_back(sheet.Numbers[size_t(i)]);
    }
    sheet.Rows = std::move(rows);
    sheet.Numbers = std::move(numbers);
}

TXlsxRow TXLImport::ReadSheetHeaders(const TSheetRows &sheet) const
{
    if (sheet.Rows.isEmpty())
        return {};
    // The "Bore" cell is dropped, as ReadBoreRows does with the data rows, so headings and cells
    // line up and loaders need not know which form the workbook has.
    return sheet.Rows.first().mid(MultiBore ? 1 : 0);
}

QList<TXlsxRow> TXLImport::ReadBoreRows(const TSheetRows &sheet, const QString &name,
                                        std::vector<int> *numbers) const
{
    // On return the numbers match the returned rows one to one, so a loader can name the sheet row
    // a value came from even after sorting.
    if (numbers)
        numbers->clear();
    if (sheet.Rows.size() <= 1)
        return {};
    const int skip = MultiBore ? 1 : 0;
    auto first = sheet.Rows.cbegin() + 1;
    auto last = sheet.Rows.cend();
    if (MultiBore) {
        // The rows were sorted by this comparison, so each borehole's rows are one block.
        const auto range = std::equal_range(first, last, name, [](const auto &a, const auto &b) {
            // The search compares both ways round, name with row and row with name; the type of
            // the first argument shows which one is meant. In a workbook of several boreholes
            // SortSheet must have run before this.
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, QString>)
                return compareNames(a, cellName(cellAt(b, 0))) < 0;
            else
                return compareNames(cellName(cellAt(a, 0)), b) < 0;
        });
        first = range.first;
        last = range.second;
    }
    QList<TXlsxRow> rows;
    for (auto it = first; it != last; ++it) {
        // A blank row typed into a sheet by hand is no data row.
        if (std::all_of(it->cbegin() + skip, it->cend(), [](const TXlsxCell &c) { return c.IsEmpty(); }))
            continue;
        rows << it->mid(skip);
        // Counted from the start of the sheet, not of the block, because Numbers includes the
        // heading row.
        if (numbers)
            numbers->push_back(sheet.Numbers[size_t(it - sheet.Rows.cbegin())]);
    }
    return rows;
}

bool TXLImport::ImportSheets() { return ImportSheets(NoJobFeedback()); }

bool TXLImport::ImportSheets(IJobFeedback &feedback)
{
    // False means only that the workbook did not open. A missing setup sheet, a missing heading or
    // a cancelled run leaves by exception.
    if (!Error.isEmpty())
        return false;
    std::vector<TWsData> sheets;
    // Sheet positions count from 1, so 0 means that no setup sheet was found. If there are
    // several, the last one is used.
    int setup = 0;
    for (const TXlsxSheetInfo &info : fReader.Sheets()) {
        QString name = info.Name;
        bool skip = false;
        const TWRData kind = SheetDataType(name, skip);
        if (kind != wrBase)
            sheets.push_back(TWsData{info.Position, kind, name});
        else if (!skip)
            setup = info.Position;
    }
    if (setup == 0)
        throw Exception(QStringLiteral("One Worksheet must be the Setup info. (SETUPGRD) The workbook \"%1\" has none.")
                            .arg(fReader.FileName()));

    const auto readRows = [this](int position) {
        const TXlsxSheet sheet = fReader.ReadSheet(position);
        TSheetRows rows;
        rows.Rows = sheet.RowsFromA1();
        rows.Numbers.resize(size_t(rows.Rows.size()));
        // Row numbers start at 1, as the spreadsheet shows them, and are assigned before any
        // sorting.
        std::iota(rows.Numbers.begin(), rows.Numbers.end(), 1);
        rows.Columns = sheet.UsedRange().IsEmpty() ? 0 : sheet.UsedRange().LastColumn;
        return rows;
    };
    TSheetRows setupRows = readRows(setup);
    // An empty setup sheet gives an empty row here and so counts as a single borehole; the result
    // is one "untitled" data set without data.
    const TXlsxRow headingRow = setupRows.Rows.value(0);
    MultiBore = !headingRow.isEmpty() && cellName(headingRow.first()).compare(kBore, Qt::CaseInsensitive) == 0;
    // Only the first five columns must have a heading. If the third is blank, the message says 2
    // columns were found and names cell C1.
    for (int j = 1; j <= setupRows.Columns; ++j)
        if (j < 6 && cellName(cellAt(headingRow, j - 1)).isEmpty())
            throw Exception(QStringLiteral("The Setup info had %1 columns, expected 5 or 6. The worksheet \"%2\" of "
                                           "\"%3\" has no heading in %4.")
                                .arg(j - 1)
                                .arg(fReader.Sheets().at(setup - 1).Name, fReader.FileName(), XlsxCellName(1, j)));
    // No depth keys: rows are grouped by name only, so if a name occurs twice the row higher up in
    // the sheet is the one read first.
    SortSheet(setupRows, 0, false);

    QStringList names;
    if (MultiBore) {
        for (int r = 1; r < setupRows.Rows.size(); ++r) {
            const QString name = cellName(cellAt(setupRows.Rows.at(r), 0));
            if (name.isEmpty())
                break;
            if (!names.contains(name))
                names << name;
        }
    } else {
        names << QStringLiteral("untitled");
    }

    // Each sheet is read from the file once, before the loop over the boreholes, which then only
    // slices these rows.
    std::vector<TSheetRows> data;
    data.reserve(sheets.size());
    for (const TWsData &sheet : sheets) {
        checkCancel(feedback);
        data.push_back(readRows(sheet.WsIndx));
    }

    // One step for the header of each borehole and one for each of its sheets: 3 boreholes and 4
    // data sheets make 15.
    const int total = int(names.size() * (sheets.size() + 1));
    int done = 0;
    std::vector<std::unique_ptr<TWRDataModule>> made;
    for (const QString &name : names) {
        auto dataSet = std::make_unique<TWRDataModule>();
        dataSet->Name = name;
        TWRDataModule &target = *dataSet;
        made.push_back(std::move(dataSet));
        checkCancel(feedback);
        feedback.Progress(done++, total);
        const TXlsxRow headings = ReadSheetHeaders(setupRows);
        const QList<TXlsxRow> rows = ReadBoreRows(setupRows, name);
        if (rows.isEmpty())
            continue;
        // Only a start below the end means depths counted upward; equal depths, both
        // 0 in a workbook never given a range among them, are no reversal.
        const bool negDepth =
            TReadXLCustom::NumberOf(cellAt(rows.first(), 0)) > TReadXLCustom::NumberOf(cellAt(rows.first(), 1));
        // The header is loaded into the data set before the data sheets of the same borehole.
        TReadXlBase().ReadData(rows, headings, QString(), target, negDepth);
        for (size_t i = 0; i < sheets.size(); ++i) {
            checkCancel(feedback);
            feedback.Step(fReader.Sheets().at(sheets[i].WsIndx - 1).Name);
            feedback.Progress(done++, total);
            SortSheet(data[i], sheetSortKeys(sheets[i].DatType), negDepth);
            std::unique_ptr<TReadXLCustom> loader = SheetLoaderClasses[sheets[i].DatType]();
            // Fills the loader's row numbers along with the rows, so this must come before
            // ReadData. A borehole with no rows in a sheet is passed over.
            const QList<TXlsxRow> sheetRows = ReadBoreRows(data[i], name, &loader->RowNumbers);
            if (sheetRows.isEmpty())
                continue;
            loader->Where = QStringLiteral("the worksheet \"%1\" of \"%2\"")
                                .arg(fReader.Sheets().at(sheets[i].WsIndx - 1).Name, fReader.FileName());
            loader->ReadData(sheetRows, ReadSheetHeaders(data[i]), sheets[i].EdGroup, target, negDepth);
        }
    }
    checkCancel(feedback);
    // Assigned only after the last cancel check, so an aborted or failed import leaves the earlier
    // list as it was.
    list = std::move(made);
    return true;
}

// Ownership passes to the caller and the list is left empty, so a second call returns nothing
// until another import.
std::vector<std::unique_ptr<TWRDataModule>> TXLImport::TakeDataSets() { return std::move(list); }

} // namespace wm
