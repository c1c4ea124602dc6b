/*
 * Describes, for each supported kind of data list, which database table holds it, which columns it
 * has and how a row is read from and written to them. TSheet is a builder: its chained calls fill
 * one TSheetDescription, and each column call adds a binder pairing a read function with a write
 * function. makeSheets runs these chains once, on the first call of SheetOf, which then hands out
 * pointers into that fixed list. Order matters twice: Type must precede Keyword within a chain,
 * and the Lithology sheet must precede Stratigraphy in the list.
 */
#include "projectdb/sheet_descriptions.h"

#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/dn_records.h"
#include "platform/db_connection.h"
#include "projectdb/sheet_readers.h"
#include "projectdb/sheet_writers.h"
#include "projectdb/type_tables.h"

#include <QLocale>

#include <array>

namespace wm {

namespace {

// A sheet whose rows are Row, described column by column.
template <typename Row>
class TSheet {
public:
    using TReadRow = std::function<void(TDBSheetReader &, Row &)>;
    using TWriteRow = std::function<bool(TDBSheetWriter &, const Row &)>;

    // A Track sheet gets its type table from its own name: "Point" gives "PointType" and the
    // column "PointTypeId", and the list itself counts as the type. The other shapes start without
    // a type table and name one through Type when they have it.
    TSheet(TWRData kind, TSheetShape shape, const QString &table)
    {
        d.Kind = kind;
        d.Shape = shape;
        d.Table = table;
        // The binders cast a TBaseData down to Row without a check, so the rows handed to them
        // must be of the class made here.
        d.NewRow = [] { return std::make_unique<Row>(); };
        if (shape == TSheetShape::Track) {
            d.TypeTable = table + QStringLiteral("Type");
            d.TypeColumn = table + QStringLiteral("TypeId");
            d.ListIsType = true;
        }
    }
    // Needed where the names do not follow the Track pattern. Call it before Keyword, which copies
    // the type column at that moment; a later call would leave the old name in the binder.
    TSheet &Type(const QString &typeTable, const QString &typeColumn)
    {
        d.TypeTable = typeTable;
        d.TypeColumn = typeColumn;
        return *this;
    }
    TSheet &List(const QString &name)
    {
        d.ListName = name;
        return *this;
    }
    // Sets one flag, chosen by member pointer, and leaves the others alone; a sheet that needs two
    // flags calls it twice, as bitmap does.
    TSheet &Flags(bool TSheetDescription::*flag)
    {
        d.*flag = true;
        return *this;
    }
    TSheet &Since(int version)
    {
        d.FirstVersion = version;
        return *this;
    }
    TSheet &Note(const QString &caption, const QString &text)
    {
        d.NoteCaption = caption;
        d.Note = text;
        return *this;
    }

    // Every column method below ends here. The typed functions are wrapped so that the description
    // can hold them without knowing Row, and the binders keep the order of the calls. A write
    // function returns false when its row cannot be stored, as writeImage does, and true once its
    // parameters are bound.
    TSheet &Custom(std::vector<TSheetColumn> columns, TReadRow read, TWriteRow write)
    {
        d.Binders.push_back({std::move(columns),
                             [read = std::move(read)](TDBSheetReader &r, TBaseData &row) { read(r, static_cast<Row &>(row)); },
                             [write = std::move(write)](TDBSheetWriter &w, const TBaseData &row) {
                                 return write(w, static_cast<const Row &>(row));
                             }});
        return *this;
    }
    // "Depth": empty when NULL; a row without one is not written.
    TSheet &Depth(TFloatValue Row::*cell)
    {
        // The write function always returns true, so holding back a row without a depth rests on
        // RequiredDepth alone.
        return Custom(
            {{QStringLiteral("Depth"), QStringLiteral("Depth"), false, true}},
            [cell](TDBSheetReader &r, Row &row) { r.SetCell(row.*cell, QStringLiteral("Depth")); },
            [cell](TDBSheetWriter &w, const Row &row) {
                w.Bind(QStringLiteral("Depth"), RequiredDepth(row.*cell));
                return true;
            });
    }
    // "Depth1" and "Depth2" of an interval: a row without a top is not written, an
    // empty base is the top.
    TSheet &Interval()
    {
        // The top has to be worked out first because it is the fallback for the base: a row with
        // top 12.5 and an empty base is stored as 12.5 to 12.5.
        return Custom(
            {{QStringLiteral("Depth1"), QStringLiteral("Depth1"), false, true},
             {QStringLiteral("Depth2"), QStringLiteral("Depth2"), false, true}},
            [](TDBSheetReader &r, Row &row) {
                r.SetCell(row.Top, QStringLiteral("Depth1"));
                r.SetCell(row.Base, QStringLiteral("Depth2"));
            },
            [](TDBSheetWriter &w, const Row &row) {
                const double top = RequiredDepth(row.Top);
                w.Bind(QStringLiteral("Depth1"), top);
                w.Bind(QStringLiteral("Depth2"), DepthOrDefault(top, row.Base));
                return true;
            });
    }
    // A number column; a cell holding text is written as NULL, with a note.
    TSheet &Number(const QString &column, const QString &param, TFloatValue Row::*cell)
    {
        // Reading goes by the column name and writing by the parameter name, and the two may
        // differ: the point sheet reads "Value" but binds "Var2". The column name also goes to the
        // writer's Number along with the cell.
        return Custom(
            {{column, param}}, [column, cell](TDBSheetReader &r, Row &row) { r.SetCell(row.*cell, column); },
            [column, param, cell](TDBSheetWriter &w, const Row &row) {
                w.Bind(param, w.Number(row.*cell, column));
                return true;
            });
    }
    // For columns whose parameter has the same name.
    TSheet &Number(const QString &column, TFloatValue Row::*cell) { return Number(column, column, cell); }
    TSheet &Text(const QString &column, const QString &param, QString Row::*text)
    {
        // The text is bound exactly as the row holds it, without the cleaning that Comment
        // applies. A NULL reads as an empty string.
        return Custom(
            {{column, param}}, [column, text](TDBSheetReader &r, Row &row) { row.*text = r.Field(column).toString(); },
            [param, text](TDBSheetWriter &w, const Row &row) {
                w.Bind(param, row.*text);
                return true;
            });
    }
    // A description: written as the suite keeps comments (CleanDbComment).
    TSheet &Comment(QString Row::*text)
    {
        // Only the write cleans the text; a stored comment is read back unchanged.
        return Custom(
            {{QStringLiteral("Comment"), QStringLiteral("Comment")}},
            [text](TDBSheetReader &r, Row &row) { row.*text = r.Field(QStringLiteral("Comment")).toString(); },
            [text](TDBSheetWriter &w, const Row &row) {
                w.Bind(QStringLiteral("Comment"), CleanDbComment(row.*text));
                return true;
            });
    }
    TSheet &Color(TColor Row::*color)
    {
        // The colour passes through a 64-bit integer in both directions. A NULL colour reads as 0.
        return Custom(
            {{QStringLiteral("Color"), QStringLiteral("Color")}},
            [color](TDBSheetReader &r, Row &row) { row.*color = TColor(r.Field(QStringLiteral("Color")).toLongLong()); },
            [color](TDBSheetWriter &w, const Row &row) {
                w.Bind(QStringLiteral("Color"), qint64(row.*color));
                return true;
            });
    }
    // The sample-date column, named by the project's version.
    TSheet &SampleDate(double Row::*date, bool ordered)
    {
        // The column name is left empty because it is not known when the sheets are built; the
        // reader takes it from its context for each project. The parameter is "SampleDate"
        // whatever the column is called.
        return Custom(
            {{QString(), QStringLiteral("SampleDate"), true, ordered}},
            [date](TDBSheetReader &r, Row &row) { row.*date = r.DateField(r.Context().SampleDateColumn); },
            [date](TDBSheetWriter &w, const Row &row) {
                w.Bind(QStringLiteral("SampleDate"), w.Date(row.*date));
                return true;
            });
    }
    // A direction at a depth: "Inclination" is the dip.
    TSheet &Orientation()
    {
        // Works only for rows with Depth, Azimuth and Dip members. Other row classes still
        // compile, since a member of a class template is instantiated only where it is called.
        return Depth(&Row::Depth)
            .Number(QStringLiteral("Azimuth"), &Row::Azimuth)
            .Number(QStringLiteral("Inclination"), &Row::Dip);
    }
    // The row's keyword as the id of its type (made when missing); read, the
    // type's pattern is brought into the keyword table.
    TSheet &Keyword()
    {
        // The type column is copied out of the description here, hence the need for an earlier
        // Type call. Reading does not use that id: it takes the keyword from the field "Name",
        // which is not among the columns listed by this binder, so the reader's record has to
        // supply it.
        return Custom(
            {{d.TypeColumn, QStringLiteral("TypeId")}},
            [](TDBSheetReader &r, Row &row) {
                row.Key = r.Field(QStringLiteral("Name")).toString();
                r.CheckKeyword(row.Key);
            },
            [](TDBSheetWriter &w, const Row &row) {
                w.Bind(QStringLiteral("TypeId"), w.TypeIdOf(row.Key));
                return true;
            });
    }

    // Copied out at the end of each chain. The binders capture names and member pointers by value
    // and never the builder, so the copy stays valid after the temporary TSheet is gone.
    TSheetDescription d;
};

// Joins the two fields into the text form that StrToSymbolRec parses, number first and colour
// second: type 5 with colour 255 becomes "5/255".
TSymbolRec symbolOf(TDBSheetReader &r)
{
    return StrToSymbolRec(r.Field(QStringLiteral("SymbolTypeId")).toString() + QLatin1Char('/') +
                              r.Field(QStringLiteral("Color")).toString(),
                          QLatin1Char('/'));
}

// Shared by the interval symbol and point symbol sheets, which use the same table. The column
// "SymbolTypeId" is bound under the shorter parameter "TypeId".
const std::vector<TSheetColumn> kSymbolColumns{{QStringLiteral("Color"), QStringLiteral("Color")},
                                               {QStringLiteral("SymbolTypeId"), QStringLiteral("TypeId")}};

// A lithology row's depths: an empty base is NULL in Stratigraphy and 0 in
// Lithology, as the suite has always had them; a text is read in the user's form.
template <typename Row>
void lithologyDepths(TSheet<Row> &sheet, bool emptyIsNull)
{
    // Top and base both follow this rule, so an empty top does not hold the row back here as it
    // does in Interval. A real 12.5 stays 12.5, and the text "3,5" gives 3.5 where the comma is
    // the decimal sign.
    auto depth = [emptyIsNull](const TFloatValue &cell) -> QVariant {
        if (cell.IsReal())
            return cell.Value;
        // Must come before the text conversion, which would turn the empty cell into 0 and lose
        // the difference between no base and a base at zero.
        if (cell.IsEmpty() && emptyIsNull)
            return QVariant();
        // Text that is no number ends as 0 rather than as an error; an empty Lithology cell gets
        // its 0 the same way.
        bool ok = false;
        const double value = QLocale().toDouble(cell.Text.trimmed(), &ok);
        return ok ? value : 0.0;
    };
    // The lambda is captured by value because the binder is called long after this function has
    // returned.
    sheet.Custom(
        {{QStringLiteral("Depth1"), QStringLiteral("Depth1"), false, true},
         {QStringLiteral("Depth2"), QStringLiteral("Depth2"), false, true}},
        [](TDBSheetReader &r, Row &row) {
            r.SetCell(row.Top, QStringLiteral("Depth1"));
            r.SetCell(row.Base, QStringLiteral("Depth2"));
        },
        [depth](TDBSheetWriter &w, const Row &row) {
            w.Bind(QStringLiteral("Depth1"), depth(row.Top));
            w.Bind(QStringLiteral("Depth2"), depth(row.Base));
            return true;
        });
}

// The contact line in four columns, as the text of an LType; a row without one
// keeps none (NULL columns), not the default line.
const char *const kLineColumns[] = {"LineStyle", "LineWidth", "LineColor", "LineAmp"};

// Builds the text that writeContact takes apart again, so the order of kLineColumns is part of the
// format: 1, 2, 255 and 3 become "1/2/255/3".
QString readContact(TDBSheetReader &r)
{
    QStringList parts;
    for (const char *column : kLineColumns) {
        // A table that lacks even one of the four columns yields no contact at all, since a
        // shorter text would put the remaining values in the wrong places.
        if (!r.HasField(QLatin1String(column)))
            return QString();
        parts << r.Field(QLatin1String(column)).toString();
    }
    // The style alone decides whether there is a line: when it is NULL, the other three values are
    // dropped.
    return parts.first().isEmpty() ? QString() : parts.join(QLatin1Char('/'));
}

// Both branches bind the same four parameters, so a row without a contact still gives each of them
// a value. Text made only of blanks counts as no contact.
void writeContact(TDBSheetWriter &w, const QString &contact)
{
    if (contact.trimmed().isEmpty()) {
        for (const char *column : kLineColumns)
            w.Bind(QLatin1String(column), QVariant());
        return;
    }
    const LType line = StrToLType(contact);
    w.Bind(QStringLiteral("LineStyle"), int(line.Style));
    w.Bind(QStringLiteral("LineWidth"), line.Width);
    w.Bind(QStringLiteral("LineColor"), qint64(line.Color));
    w.Bind(QStringLiteral("LineAmp"), line.WavAmp);
}

// Builds both sheets of kind wrLithology, which share the row class and differ in table, type
// table, the ByGValue flag and the treatment of empty depths. SheetOf tells them apart by table
// name.
TSheetDescription lithology(const QString &table, const QString &typeTable, bool stratigraphy)
{
    TSheet<TLithologyData> sheet(wrLithology, TSheetShape::Layer, table);
    // Gives "LithTypeId" for "LithType" and has to stand before the Keyword call below.
    sheet.Type(typeTable, typeTable + QStringLiteral("Id"));
    if (stratigraphy)
        sheet.Flags(&TSheetDescription::ByGValue);
    lithologyDepths(sheet, stratigraphy);
    std::vector<TSheetColumn> line;
    for (const char *column : kLineColumns)
        line.push_back({QLatin1String(column), QLatin1String(column)});
    return sheet.Keyword()
        .Comment(&TLithologyData::Description)
        .Custom(
            std::move(line), [](TDBSheetReader &r, TLithologyData &row) { row.Contact = readContact(r); },
            [](TDBSheetWriter &w, const TLithologyData &row) {
                writeContact(w, row.Contact);
                return true;
            })
        .d;
}

// Fills keep their keyword as the keyword's pattern; read, the pattern gives the
// keyword back (the stored comment when no keyword has it).
TSheetDescription fill()
{
    // The keyword itself goes into "Comment" and its pattern into the other columns. Three of
    // those are bound under shorter names: "PatternSize" as "Size", "PatternThick" as "Thickness"
    // and "PatternTypeId" as "TypeId".
    return TSheet<TFillData>(wrFill, TSheetShape::Plain, QStringLiteral("Pattern"))
        .Flags(&TSheetDescription::GroupIsTable)
        .Interval()
        .Custom(
            {{QStringLiteral("Comment"), QStringLiteral("Comment")},
             {QStringLiteral("Background"), QStringLiteral("Background")},
             {QStringLiteral("Foreground"), QStringLiteral("Foreground")},
             {QStringLiteral("PatternSize"), QStringLiteral("Size")},
             {QStringLiteral("PatternThick"), QStringLiteral("Thickness")},
             {QStringLiteral("PatternTypeId"), QStringLiteral("TypeId")}},
            [](TDBSheetReader &r, TFillData &row) {
                const Pattern_Rec pattern = MakePatternRec(r.Field(QStringLiteral("PatternTypeId")).toInt(),
                                                           r.Field(QStringLiteral("PatternSize")).toDouble(),
                                                           TColor(r.Field(QStringLiteral("Background")).toLongLong()),
                                                           TColor(r.Field(QStringLiteral("Foreground")).toLongLong()),
                                                           r.Field(QStringLiteral("PatternThick")).toInt());
                // The pattern is tried first, so the keyword found depends on the keyword table at
                // the time of reading; the stored comment counts only when the lookup fails.
                if (!r.Context().KeywordForPattern(pattern, row.Key))
                    row.Key = r.Field(QStringLiteral("Comment")).toString();
            },
            [](TDBSheetWriter &w, const TFillData &row) {
                // Stored beside the pattern so that the read has a keyword to fall back on.
                w.Bind(QStringLiteral("Comment"), row.Key);
                Pattern_Rec pattern;
                w.Context().PatternForKeyword(row.Key, pattern);
                w.Bind(QStringLiteral("Background"), qint64(pattern.Background));
                w.Bind(QStringLiteral("Foreground"), qint64(pattern.Foreground));
                w.Bind(QStringLiteral("Size"), pattern.Size);
                w.Bind(QStringLiteral("Thickness"), pattern.Thickness);
                w.Bind(QStringLiteral("TypeId"), pattern.Number);
                return true;
            })
        .d;
}

// An image row: its file in the project folder (copied in when it lies
// elsewhere: always when written, when asked when read), and, written, the
// depths of the image's edges worked out from its size.
void readImage(TDBSheetReader &r, TBitmapData &row)
{
    r.SetCell(row.Top, QStringLiteral("Depth1"));
    r.SetCell(row.Base, QStringLiteral("Depth2"));
    row.HeaderPixels = r.Field(QStringLiteral("Header")).toInt();
    row.FooterPixels = r.Field(QStringLiteral("Footer")).toInt();
    const QString file = r.Field(QStringLiteral("Filename")).toString();
    // Splits the path after its last separator: "D:/logs/a.png" gives the folder "D:/logs/" and
    // the name "a.png". A name without a folder leaves the folder empty, which both image
    // functions take as a file of the project.
    const int cut = LastPathSeparator(file) + 1;
    QString folder = file.left(cut);
    QString name = file.mid(cut);
    const QString project = FolderWithSlash(r.Settings().FileFldr);
    // Both folders are given a closing slash and compared without regard to case, so that a file
    // already in the project is not copied onto itself under another spelling.
    if (!folder.isEmpty() && r.Settings().CopyFile && !project.isEmpty() &&
        FolderWithSlash(folder).compare(project, Qt::CaseInsensitive) != 0) {
        const QString copied = CopyImageIn(FolderWithSlash(folder) + name, project + name);
        // When the copy fails, folder and name stay as stored and the row goes on pointing at the
        // original file. On success the returned name is used, as it can differ from the one asked
        // for.
        if (!copied.isEmpty()) {
            folder = project;
            name = copied;
        }
    }
    row.Filename = folder + name;
}

// Nothing is bound until the copy and the check have both succeeded, so a refused row returns
// false with no parameter set by it.
bool writeImage(TDBSheetWriter &w, const TBitmapData &row)
{
    const int cut = LastPathSeparator(row.Filename) + 1;
    QString name = row.Filename.mid(cut);
    const QString folder = row.Filename.left(cut);
    const QString project = FolderWithSlash(w.DbFolder);
    // Unlike the read, this does not look at the CopyFile setting: the database stores only the
    // bare name, which would not lead back to a file lying elsewhere.
    if (!folder.isEmpty() && FolderWithSlash(folder).compare(project, Qt::CaseInsensitive) != 0) {
        // Another picture of that name in the project keeps its place: the
        // copy goes to the first free numbered name, which the row stores.
        const QString copied = CopyImageIn(FolderWithSlash(folder) + name, project + name);
        if (copied.isEmpty())
            return false;
        name = copied;
    }
    bitmap_type record;
    record.d1 = RequiredDepth(row.Top);
    record.d2 = row.Base.Value;
    record.header_base = row.HeaderPixels;
    record.footer_top = row.FooterPixels;
    record.file_name = name;
    QString reason;
    // The check fills in the adjusted depths, the size and the ok mark that are bound below, so it
    // must run first. It needs the name as it stands after the copy. A reason can come with
    // success too; it is then logged, but not as a failure, and the row is still written.
    const bool ok = CheckBitmap(w.DbFolder, record, reason);
    if (!reason.isEmpty())
        TDBSheetWriter::LogRow(!ok, QStringLiteral("Bitmap \"%1\"").arg(name), reason.trimmed());
    if (!ok)
        return false;
    // Depths and pixel edges are taken from the record after the check, not from the row again.
    w.Bind(QStringLiteral("Depth1"), record.d1);
    w.Bind(QStringLiteral("Depth2"), record.d2);
    w.Bind(QStringLiteral("Filename"), name);
    w.Bind(QStringLiteral("Footer"), record.footer_top);
    w.Bind(QStringLiteral("Header"), record.header_base);
    w.Bind(QStringLiteral("Depth1Adj"), record.d1_adjusted);
    w.Bind(QStringLiteral("Depth2Adj"), record.d2_adjusted);
    w.Bind(QStringLiteral("BitmapHeight"), record.height);
    w.Bind(QStringLiteral("BitmapWidth"), record.width);
    w.Bind(QStringLiteral("DataOk"), record.ok);
    return true;
}

// Ten columns are listed, but readImage uses only the depths, "Header", "Footer" and "Filename";
// the adjusted depths, the size and "DataOk" are only written. ListIsType is set by hand because
// the constructor sets it for Track sheets alone.
TSheetDescription bitmap()
{
    std::vector<TSheetColumn> columns{{QStringLiteral("Depth1"), QStringLiteral("Depth1"), false, true},
                                      {QStringLiteral("Depth2"), QStringLiteral("Depth2"), false, true}};
    for (const char *column :
         {"Filename", "Footer", "Header", "Depth1Adj", "Depth2Adj", "BitmapHeight", "BitmapWidth", "DataOk"})
        columns.push_back({QLatin1String(column), QLatin1String(column)});
    return TSheet<TBitmapData>(wrBitmap, TSheetShape::Layer, QStringLiteral("Bitmap"))
        .Type(QStringLiteral("BitmapType"), QStringLiteral("BitmapTypeId"))
        .Flags(&TSheetDescription::ListIsType)
        .Flags(&TSheetDescription::OptionalTypeTable)
        .Custom(std::move(columns), readImage, writeImage)
        .d;
}

// SheetOf takes the first sheet that fits, so the position of an entry matters where two share a
// kind, as the two lithology sheets do. Sharing a table is harmless: both symbol sheets use
// "Symbol" but differ in kind.
std::vector<TSheetDescription> makeSheets()
{
    using S = TSheetShape;
    std::vector<TSheetDescription> sheets;
    // The value is read from "Value" and bound as "Var2"; the interval sheets below bind theirs as
    // "Var3".
    sheets.push_back(TSheet<TPointData>(wrPoint, S::Track, QStringLiteral("Point"))
                         .Depth(&TPointData::Depth)
                         .Number(QStringLiteral("Value"), QStringLiteral("Var2"), &TPointData::Value)
                         .d);
    sheets.push_back(TSheet<TIntervalData>(wrInterval, S::Track, QStringLiteral("Interval"))
                         .Interval()
                         .Number(QStringLiteral("Value"), QStringLiteral("Var3"), &TIntervalData::Value)
                         .d);
    // Here the date is marked as an ordering column beside the two depths, whereas the aquifer
    // sheet passes false for it.
    sheets.push_back(TSheet<TTmIntervalData>(wrTmInterval, S::Track, QStringLiteral("TmInterval"))
                         .Interval()
                         .SampleDate(&TTmIntervalData::SampleDate, true)
                         .Number(QStringLiteral("Value"), QStringLiteral("Var3"), &TTmIntervalData::Value)
                         .d);
    sheets.push_back(TSheet<TIntervalTextData>(wrIntervalText, S::Track, QStringLiteral("IText"))
                         .Interval()
                         .Text(QStringLiteral("Value"), QStringLiteral("Var3"), &TIntervalTextData::Text)
                         .d);
    sheets.push_back(TSheet<TPointTextData>(wrPointText, S::Track, QStringLiteral("PText"))
                         .Depth(&TPointTextData::Depth)
                         .Text(QStringLiteral("Value"), QStringLiteral("Var2"), &TPointTextData::Text)
                         .d);
    // Has to stay ahead of Stratigraphy: a plain lithology lookup checks only the kind and would
    // otherwise return the wrong table.
    sheets.push_back(lithology(QStringLiteral("Lithology"), QStringLiteral("LithType"), false));
    sheets.push_back(lithology(QStringLiteral("Stratigraphy"), QStringLiteral("StratType"), true));
    // Projects hold aquifers from version 15 on.
    sheets.push_back(TSheet<TWaterLevelData>(wrWaterLevel, S::Layer, QStringLiteral("Aquifer"))
                         .Since(15)
                         .Type(QStringLiteral("AquiferType"), QStringLiteral("AquiferTypeId"))
                         .List(QStringLiteral("Water Levels"))
                         .Interval()
                         .Keyword()
                         .SampleDate(&TWaterLevelData::SampleDate, false)
                         .d);
    // The type column "WellConstTypeId" is shorter than the table name would suggest, so it cannot
    // be derived and is spelled out.
    sheets.push_back(TSheet<TWellConstructionData>(wrWellConstruction, S::Layer, QStringLiteral("WellConstruction"))
                         .Type(QStringLiteral("WellConstructionType"), QStringLiteral("WellConstTypeId"))
                         .List(QStringLiteral("Construction"))
                         .Interval()
                         .Keyword()
                         .Number(QStringLiteral("Diameter1"), &TWellConstructionData::InnerDiam)
                         .Number(QStringLiteral("Diameter2"), &TWellConstructionData::OuterDiam)
                         .Number(QStringLiteral("Offset"), &TWellConstructionData::Offset)
                         .Comment(&TWellConstructionData::Description)
                         .d);
    // An interval symbol keeps only its top, symbol number and colour: a bitmapped
    // one is stored as vector symbol 1 in colour 0, and read back with the
    // default size.
    sheets.push_back(
        TSheet<TSymbolData>(wrSymbol, S::Plain, QStringLiteral("Symbol"))
            .Note(QStringLiteral("Data loss"),
                  QStringLiteral("The Symbol's \"Base\" and \"Size\" do not have a equivalent field in Terrafold so are "
                                 "not being transfered. The Point Symbol has a more precise mapping."))
            .Depth(&TSymbolData::Top)
            .Custom(
                kSymbolColumns,
                [](TDBSheetReader &r, TSymbolData &row) {
                    // The table holds neither base nor size, so both are set here: the base is
                    // emptied and the size comes from the loader's settings.
                    row.Base.Clear();
                    row.Symbol = symbolOf(r);
                    row.Size.SetValue(r.Settings().Default_Symbol_Size, fkReal);
                    row.Size.Decimals = -1;
                },
                [](TDBSheetWriter &w, const TSymbolData &row) {
                    // A vector symbol 7 in colour 255 is stored as type 7 and colour 255. The
                    // bitmapped test appears in both lines because number and colour have to be
                    // replaced together.
                    w.Bind(QStringLiteral("Color"), row.Symbol.Bitmapped ? 0 : qint64(row.Symbol.Color()));
                    w.Bind(QStringLiteral("TypeId"), row.Symbol.Bitmapped ? 1 : row.Symbol.Number());
                    return true;
                })
            .d);
    // Index and foreground colour are stored directly, without the special case for bitmapped
    // symbols above. The text goes to "Comment" through Text, so it is not cleaned.
    sheets.push_back(TSheet<TPtSymbolData>(wrPtSymbol, S::Plain, QStringLiteral("Symbol"))
                         .Depth(&TPtSymbolData::Depth)
                         .Custom(
                             kSymbolColumns, [](TDBSheetReader &r, TPtSymbolData &row) { row.Symbol = symbolOf(r); },
                             [](TDBSheetWriter &w, const TPtSymbolData &row) {
                                 w.Bind(QStringLiteral("Color"), qint64(row.Symbol.Foreground));
                                 w.Bind(QStringLiteral("TypeId"), row.Symbol.Index);
                                 return true;
                             })
                         .Text(QStringLiteral("Comment"), QStringLiteral("Comment"), &TPtSymbolData::Text)
                         .d);
    sheets.push_back(TSheet<TOrientationData>(wrOrientation, S::Plain, QStringLiteral("Orientation"))
                         .Orientation()
                         .d);
    // Tadpoles are kept in the table "Vector". Their value is bound under its own column name, not
    // as one of the "Var" parameters.
    sheets.push_back(TSheet<TTadpoleData>(wrTadpole, S::Plain, QStringLiteral("Vector"))
                         .Orientation()
                         .Color(&TTadpoleData::Color)
                         .Number(QStringLiteral("Value"), &TTadpoleData::Value)
                         .d);
    // A fracture's aperture is its Value cell.
    sheets.push_back(TSheet<TFractureData>(wrFracture, S::Plain, QStringLiteral("Fracture"))
                         .Orientation()
                         .Number(QStringLiteral("Radius"), &TFractureData::Radius)
                         .Number(QStringLiteral("Aperture"), &TFractureData::Value)
                         .Color(&TFractureData::Color)
                         .d);
    sheets.push_back(fill());
    sheets.push_back(bitmap());
    return sheets;
}

} // namespace

// An optional type table counts only when the given table list names it, in whatever case; with a
// null list it counts as absent. A type table that is not optional is taken to exist without
// looking at the list.
bool TSheetDescription::HasTypeTable(const QStringList *tables) const
{
    if (TypeTable.isEmpty())
        return false;
    return !OptionalTypeTable || (tables && tables->contains(TypeTable, Qt::CaseInsensitive));
}

// The table name matters for wrLithology alone: an empty name or "lithology" in any case gives
// Lithology, while "Stratigraphy" or any other name gives Stratigraphy. For the other kinds it is
// ignored. The result is null for a kind without a sheet, so callers must test it.
const TSheetDescription *SheetOf(TWRData kind, const QString &tableName)
{
    // Built once and never changed afterwards, which keeps the returned pointers valid until the
    // program ends.
    static const std::vector<TSheetDescription> sheets = makeSheets();
    // Lithology lists go to Lithology by that name and to Stratigraphy by any other.
    const bool stratigraphy = kind == wrLithology && !tableName.isEmpty() &&
                              tableName.compare(QStringLiteral("Lithology"), Qt::CaseInsensitive) != 0;
    for (const TSheetDescription &sheet : sheets)
        if (sheet.Kind == kind && (!stratigraphy || sheet.Table == QLatin1String("Stratigraphy")))
            return &sheet;
    return nullptr;
}

} // namespace wm
