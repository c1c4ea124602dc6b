#pragma once
// The choice controls of the transfer options as plain data: the field-selector
// grids that map program names to database fields or tracks, the drop-down lists
// that pick one sheet for a table and the check lists that pick several. The
// widgets of the options form show and edit these; the visitors fill, read,
// write and apply them without any window.
#include "data/data_defs.h"
#include "projectdb/db_data_defs.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace wm {

inline const QString OptsNoneItem = QStringLiteral("<none>");
inline const QString OptsAddFieldItem = QStringLiteral("<add a new field>");
inline const QString OptsAddTrackItem = QStringLiteral("<add a new track>");

// Asked when the user picks the add entry: FieldName and Description come in as
// the row's program name; true accepts FieldName (possibly changed).
using TGetFieldEvent = std::function<bool(QString &fieldName, QString &description)>;

struct TFieldSelectorRow {
    bool Ticked = false;
    QString WrField; // a sheet name, or an Edit Text field name
    QString DnField; // a track or a Location field name; may be empty
};

class TFieldSelectorLookup;

// The rows of one field-selector grid (the header row is the widget's).
class TFieldSelectorModel {
public:
    explicit TFieldSelectorModel(TDataTrackType trackType = TDataTrackType::dttUnknown);

    // The target of a row: "<none>" empties and unticks it, the add entry asks
    // OnAddField, any other value with include takes the target from every other
    // row first, so one target serves one row.
    void SetRow(const QString &value, int row, bool include);
    // Whether the row named wrField (ignoring case) is ticked, dnField its target
    // or the name itself; a blank name is false, a name without row true.
    bool CheckIncludeField(const QString &wrField, QString &dnField) const;
    // Whether the first row with this target (ignoring case) is ticked; true
    // without such a row.
    bool CheckIncludeField(const QString &dnField) const;
    // One empty data row.
    void ClearGrd();
    // The tick as the user sets it: removing it also empties the target.
    void SetTicked(int row, bool ticked);
    // The row naming wrField (ignoring case), else -1.
    int FindRow(const QString &wrField) const;
    // Appends a row past the used ones; returns its index.
    int AddRow(const QString &wrField);
    // Drops the empty rows after the used ones, keeping at least one row.
    void TrimRows();
    int UsedRows() const;

    TDataTrackType TrackType;
    QString AddStr = OptsAddTrackItem;
    QStringList Items; // the targets offered
    std::vector<TFieldSelectorRow> Rows;
    TGetFieldEvent OnAddField;
    bool AddedField = false;
    // The page the grid sits on is shown (the Edit Text grid's page always is).
    bool PageVisible = true;

private:
    friend class TFieldSelectorLookup;
    void setRow(const QString &value, int row, bool include, TFieldSelectorLookup *lookup);
    void setTarget(int row, const QString &target, TFieldSelectorLookup *lookup);
    void emptyRow(int row, TFieldSelectorLookup *lookup = nullptr);
    // CheckIncludeField's answer for the row found for wrField (-1: none).
    bool includeAt(int row, const QString &wrField, QString &dnField) const;
};

// A grid's rows and targets by folded name, made once for a job that looks up or
// fills many rows (the sheets of a data set or a template, 100,000 curves), so a
// look-up or a SetRow costs a probe instead of a walk over every row. It answers
// as the grid's own calls do while the rows and items change only through it.
class TFieldSelectorLookup {
public:
    explicit TFieldSelectorLookup(TFieldSelectorModel &grid);
    int FindRow(const QString &wrField) const;
    int AddRow(const QString &wrField);
    void SetRow(const QString &value, int row, bool include);
    bool CheckIncludeField(const QString &wrField, QString &dnField) const;
    // Whether name is one of the targets offered (ignoring case).
    bool IsItem(const QString &name) const;

private:
    friend class TFieldSelectorModel;
    void targetChanged(int row, const QString &before, const QString &after);
    // The targets and the items are hashed when first needed: a job that only
    // finds rows does not pay for them.
    QMultiHash<QString, int> &targets();
    const QSet<QString> &items() const;

    TFieldSelectorModel &fGrid;
    QHash<QString, int> fRows;         // folded non-empty WrField -> first row
    QMultiHash<QString, int> fTargets; // folded non-empty DnField -> rows
    bool fTargetsMade = false;
    mutable QSet<QString> fItems; // folded Items
    mutable bool fItemsMade = false;
};

// A drop-down list choosing one sheet; item 0 is "<none>".
struct TOptsDropDown {
    TWRData Kind = wrBase;
    QString Name;    // the control's name, the template's selection attribute
    QString Caption; // the group's caption
    QStringList Items{OptsNoneItem};
    int ItemIndex = 0;
    bool GroupVisible = false;

    QString Selection() const { return ItemIndex >= 0 && ItemIndex < Items.size() ? Items.at(ItemIndex) : QString(); }
    bool HasSelection() const { return ItemIndex > 0 && ItemIndex < Items.size(); }
    // Selects the item of that name (ignoring case) after "<none>"; false and
    // "<none>" selected when there is none.
    bool SelectName(const QString &name);
};

// A check list choosing several sheets.
struct TOptsCheckList {
    TWRData Kind = wrBase;
    QString Name;
    QString Caption;
    QStringList Items;
    QList<bool> Ticked;
    bool GroupVisible = false;

    void SetItems(const QStringList &names); // every item ticked
    bool IsTicked(const QString &name) const; // ignoring case
};

// The kinds a control stands for: its own, and point symbols for the symbol list.
TWRDataSet ControlKinds(TWRData kind);
// The project database's table of a kind ("Aquifer" for water levels ...); empty
// for kinds without one.
QString DnTableOfKind(TWRData kind);

// By track type: the kinds it maps, its type-table stem, its template element and
// its summary caption.
TWRDataSet TrackKinds(TDataTrackType type);
QString TrackTableStem(TDataTrackType type);
QString TrackElement(TDataTrackType type);
QString TrackCaption(TDataTrackType type);

} // namespace wm
