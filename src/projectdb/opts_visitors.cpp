/*
 * Fills the choice controls of the transfer options and then puts the choices to work: saved in a
 * template, applied to the data set or described as summary lines. The database visitor has to
 * visit a track grid before the data set visitor does, because the latter ticks the sheets whose
 * names are among the targets loaded by the former. Both reading visitors end in fillDropDown and
 * fillCheckList, which set what is visible and count it. TConvertOptsVisitor changes the sheets
 * themselves and collects in the form's LeftOut a reason for each sheet it drops.
 */
#include "projectdb/opts_visitors.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "data/point_data.h"
#include "platform/db_connection.h"
#include "projectdb/transfer_options.h"

#include <QHash>
#include <QSet>

namespace wm {

namespace {

bool sameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The kind's ordinal is the index, so WRDataElementNames has to keep the order of the TWRData
// enumerators.
const char *elementOf(TWRData kind) { return WRDataElementNames[size_t(kind)]; }

// By kind and name only, so a bundled curve stays bundled.
QStringList sheetNames(const TWRDataModule &list, TWRDataSet kinds)
{
    // Names keep the order of the data set, and two sheets of one name give two entries.
    QStringList names;
    for (int i = 0; i < list.Count(); ++i) {
        if (kinds.Contains(list.KindAt(i)))
            names.append(list.NameAt(i));
    }
    return names;
}

// Compares by case-folded name and keeps the first spelling in its place: "Sand", "SAND", "Clay"
// gives "Sand", "Clay".
QStringList uniqueNames(const QStringList &names)
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString &name : names) {
        if (!seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            unique.append(name);
        }
    }
    return unique;
}

// Whether a check list's item of that name is ticked, the first item of a name
// answering (TOptsCheckList::IsTicked), by a probe each.
class TTickedItems {
public:
    explicit TTickedItems(const TOptsCheckList &list)
    {
        // Walks backwards because a later insert overwrites an earlier one, which leaves the first
        // item of a name in charge: for "Sand" ticked and "sand" unticked, index 1 stores false
        // and index 0 then stores true. An item past the end of Ticked counts as unticked.
        for (int i = int(list.Items.size()) - 1; i >= 0; --i)
            fTicked.insert(list.Items.at(i).toCaseFolded(), i < list.Ticked.size() && list.Ticked.at(i));
    }
    // A name the list does not hold counts as unticked, so the conversion drops such a sheet.
    bool IsTicked(const QString &name) const { return fTicked.value(name.toCaseFolded(), false); }

private:
    QHash<QString, bool> fTicked;
};

// One Name child per sheet, with the name as text, also takes names that XML does not allow as
// element names, such as names with spaces.
void writeSheetNames(TXmlNode element, const QStringList &names)
{
    for (const QString &name : names)
        XmlAddText(element, "Name", name);
}

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace

QStringList TemplateSheetNames(const TXmlNode &element)
{
    QStringList names;
    for (const TXmlNode &child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // The older form carries the sheet name as the element's own name. A Name child without
        // text falls into that case too and gives the sheet name "Name".
        if (XmlNameIs(child, "Name") && !XmlText(child).isEmpty())
            names.append(XmlText(child));
        else
            names.append(XmlName(child));
    }
    return uniqueNames(names);
}

// ---- Shared filling rules -------------------------------------------------------

void TAbstractOptsVisitor::fillDropDown(TOptsDropDown &list, const QStringList &names, const QString &preselect)
{
    list.Items = QStringList{OptsNoneItem} + names;
    list.ItemIndex = 0;
    if (names.isEmpty()) {
        list.GroupVisible = false;
        return;
    }
    if (preselect.isEmpty() || !list.SelectName(preselect))
        list.ItemIndex = 1;
    list.GroupVisible = true;
    ++CbxEnabedCntr;
}

void TAbstractOptsVisitor::fillCheckList(TOptsCheckList &list, const QStringList &names)
{
    list.SetItems(names);
    list.GroupVisible = !names.isEmpty();
    if (list.GroupVisible)
        ++ClbEnabedCntr;
    // The default pattern is shown together with the fill list; lists of other kinds leave that
    // flag alone.
    if (list.Kind == wrFill)
        fForm.DefaultPatternVisible = list.GroupVisible;
}

// ---- From the database ------------------------------------------------------------

void TInitCtrlOptsVisitor::Visit(TFieldSelectorModel &grid)
{
    // A grid without a track type has no type table to read, so its items stay as they are.
    if (grid.TrackType == TDataTrackType::dttUnknown)
        return;
    const TDbRows rows = Connection.Select(
        QStringLiteral("SELECT {id Name} FROM {id %1Type} ORDER BY {id Name}").arg(TrackTableStem(grid.TrackType)));
    // Items is appended to, not cleared, so a second visit to the same grid would list its targets
    // twice. The two fixed entries come ahead of the tracks, which follow in name order.
    grid.Items << OptsAddTrackItem << OptsNoneItem;
    for (const QStringList &row : rows.Rows) {
        const QString name = row.value(0);
        if (!name.trimmed().isEmpty())
            grid.Items.append(name);
    }
}

// ---- From the data set ------------------------------------------------------------

void TReadWrDataOptsVisitor::Visit(TFieldSelectorModel &grid)
{
    grid.ClearGrd();
    // Made after ClearGrd, since the lookup's answers hold only while the rows change through it.
    TFieldSelectorLookup lookup(grid);
    const TWRDataSet kinds = TrackKinds(grid.TrackType);
    bool added = false;
    for (int i = 0; i < WrkList.Count(); ++i) {
        if (!kinds.Contains(WrkList.KindAt(i)))
            continue;
        const QString name = WrkList.NameAt(i);
        const int row = lookup.AddRow(name);
        // A sheet whose name is already a track, whatever the case, is mapped to its own name and
        // ticked; the others wait for the user to map them. The row is set directly, not by
        // SetRow, so no other row loses its target.
        if (lookup.IsItem(name)) {
            grid.Rows[size_t(row)].DnField = name;
            grid.Rows[size_t(row)].Ticked = true;
        }
        added = true;
    }
    grid.TrimRows();
    grid.PageVisible = added;
}

void TReadWrDataOptsVisitor::Visit(TOptsCheckList &list)
{
    // ControlKinds lets the symbol list gather the point symbols too, while a drop-down list takes
    // its own kind alone.
    fillCheckList(list, sheetNames(WrkList, ControlKinds(list.Kind)));
}

void TReadWrDataOptsVisitor::Visit(TOptsDropDown &list)
{
    fillDropDown(list, sheetNames(WrkList, {list.Kind}));
}

// ---- From a template ----------------------------------------------------------------

void TReadNodeOptsVisitor::Visit(TFieldSelectorModel &grid)
{
    // When the template lacks this element the node is null and has no children, so the grid ends
    // up with a single blank row.
    const TXmlNode element = XmlFindChild(WrkNode, TrackElement(grid.TrackType).toLatin1().constData());
    grid.ClearGrd();
    TFieldSelectorLookup lookup(grid);
    bool filled = false;
    for (const TXmlNode &item : element.children()) {
        if (item.type() != pugi::node_element)
            continue;
        const QString wrField = XmlChildText(item, "WrField");
        if (wrField.isEmpty())
            continue;
        // A sheet named twice in the template reuses its row, and the later item is applied over
        // the earlier one.
        int row = lookup.FindRow(wrField);
        if (row < 0)
            row = lookup.AddRow(wrField);
        // SetRow keeps one target to one row: an included item takes its DnField away from an
        // earlier row that had it.
        lookup.SetRow(XmlChildText(item, "DnField"), row, XmlStrToBool(XmlChildText(item, "Include")));
        filled = true;
    }
    grid.TrimRows();
    if (grid.TrackType != TDataTrackType::dttUnknown)
        grid.PageVisible = filled;
}

void TReadNodeOptsVisitor::Visit(TOptsCheckList &list)
{
    const TXmlNode element = XmlFindChild(WrkNode, elementOf(list.Kind));
    // A missing element counts as an empty list, which hides the group.
    fillCheckList(list, element ? TemplateSheetNames(element) : QStringList());
}

void TReadNodeOptsVisitor::Visit(TOptsDropDown &list)
{
    const TXmlNode element = XmlFindChild(WrkNode, elementOf(list.Kind));
    if (!element) {
        fillDropDown(list, {});
        return;
    }
    // The element can carry a second choice, the stratigraphy sheet. It is only remembered here,
    // not applied to a control, and without the attribute StratDefault keeps its earlier value.
    const QString strat = XmlAttribute(element, "cbStrat");
    if (!strat.isEmpty())
        StratDefault = strat;
    // The attribute named after the control holds the chosen sheet, as TWriteOptsVisitor writes
    // it.
    fillDropDown(list, TemplateSheetNames(element), XmlAttribute(element, list.Name.toLatin1().constData()));
}

// ---- Converting the data set ------------------------------------------------------

namespace {

QString leftOutText(TWRData kind, const QString &name, const QString &why)
{
    // The arg call with three arguments fills the places in one pass, so a sheet name that
    // contains "%3" is shown as it is.
    return QStringLiteral("The %1 sheet \"%2\" was not written: %3.").arg(WRDataName(kind), name, why);
}

} // namespace

void TConvertOptsVisitor::keep(int index, const QString &groupName)
{
    // A curve that keeps its group and depths is left as it lies, bundled or not.
    if (ZConvFactor == 1.0 && WrkList.GroupAt(index) == groupName)
        return;
    TBaseDataList *sheet = WrkList.Items(index);
    sheet->GroupName = groupName;
    if (ZConvFactor != 1.0)
        sheet->ConvertDepths(ZConvFactor);
}

void TConvertOptsVisitor::Visit(TFieldSelectorModel &grid)
{
    if (grid.TrackType == TDataTrackType::dttUnknown)
        return;
    TFieldSelectorLookup lookup(grid);
    const TWRDataSet kinds = TrackKinds(grid.TrackType);
    std::vector<int> dropped;
    for (int i = 0; i < WrkList.Count(); ++i) {
        if (!kinds.Contains(WrkList.KindAt(i)))
            continue;
        // Only the first row naming the sheet decides, so a sheet is never
        // converted twice.
        const int row = lookup.FindRow(WrkList.NameAt(i));
        // A sheet without a row stays in the data set unchanged and unreported, in line with
        // CheckIncludeField, which answers true for it.
        if (row < 0)
            continue;
        const TFieldSelectorRow &decision = grid.Rows[size_t(row)];
        const QString target = decision.DnField.trimmed();
        // Both are needed: a ticked row with a blank target is left out just like an unticked one.
        if (decision.Ticked && !target.isEmpty()) {
            keep(i, target);
            continue;
        }
        const QString page = TrackPageCaption(WrkList.KindAt(i));
        fForm.LeftOut << leftOutText(WrkList.KindAt(i), WrkList.NameAt(i),
                                     QStringLiteral("it is not mapped to a track on the \"%1\" page of the transfer "
                                                    "options (a sheet whose name is not yet a track of the project is "
                                                    "left out until it is mapped to one there)")
                                         .arg(page.isEmpty() ? TrackCaption(grid.TrackType) : page));
        dropped.push_back(i);
    }
    WrkList.DeleteLists(std::move(dropped));
}

void TConvertOptsVisitor::Visit(TOptsCheckList &list)
{
    const TTickedItems ticked(list);
    const TWRDataSet kinds = ControlKinds(list.Kind);
    std::vector<int> dropped;
    for (int i = 0; i < WrkList.Count(); ++i) {
        if (!kinds.Contains(WrkList.KindAt(i)))
            continue;
        if (ticked.IsTicked(WrkList.NameAt(i))) {
            // The group comes from the list's kind, not the sheet's, so point symbols on the
            // symbol list go to the same table as the symbols.
            keep(i, DnTableOfKind(list.Kind));
            continue;
        }
        fForm.LeftOut << leftOutText(WrkList.KindAt(i), WrkList.NameAt(i),
                                     QStringLiteral("it is not ticked in the transfer options"));
        dropped.push_back(i);
    }
    WrkList.DeleteLists(std::move(dropped));
}

void TConvertOptsVisitor::Visit(TOptsDropDown &list)
{
    std::vector<int> dropped;
    for (int i = 0; i < WrkList.Count(); ++i) {
        if (WrkList.KindAt(i) != list.Kind)
            continue;
        const QString name = WrkList.NameAt(i);
        // Orientation sheets are kept whatever the list selects; the selection decides for the
        // other kinds.
        if (list.Kind == wrOrientation) {
            keep(i, DnTableOfKind(wrOrientation));
            // The file's dips are in the convention the user named; the suite's
            // is CurrInclination.
            if (CurrInclination != NewInclination) {
                if (auto *orientation = dynamic_cast<TOrientationDataList *>(WrkList.Items(i)))
                    orientation->ConvertDips(NewInclination, CurrInclination);
            }
        } else if (list.Kind == wrLithology) {
            // The lithology sheets serve two tables, so both lists of the form are asked, not the
            // one visited. Lithology comes first: a sheet chosen in both goes there only.
            if (fForm.cbLith.HasSelection() && sameText(name, fForm.cbLith.Selection()))
                keep(i, QStringLiteral("Lithology"));
            else if (fForm.cbStrat.HasSelection() && sameText(name, fForm.cbStrat.Selection()))
                keep(i, QStringLiteral("Stratigraphy"));
            else
                dropped.push_back(i);
        } else if (list.HasSelection() && sameText(name, list.Selection())) {
            keep(i, DnTableOfKind(list.Kind));
        } else {
            dropped.push_back(i);
        }
        // Indices are added in ascending order, so the last one equals i only if this very sheet
        // was dropped above.
        if (!dropped.empty() && dropped.back() == i)
            fForm.LeftOut << leftOutText(list.Kind, name,
                                         QStringLiteral("it is not the one chosen for its table in the transfer "
                                                        "options"));
    }
    WrkList.DeleteLists(std::move(dropped));
}

// ---- Writing a template -------------------------------------------------------------

void TWriteOptsVisitor::Visit(TFieldSelectorModel &grid)
{
    TXmlNode element;
    // This element is made even when the grid has no named rows, because it also carries the
    // Action. A track element is made with its first named row, so an empty track grid adds
    // nothing to the template.
    if (grid.TrackType == TDataTrackType::dttUnknown) {
        element = XmlAddChild(WrkNode, "OptionalFields");
        const char *action = fForm.FieldMap == TOptFieldMap::ofmIgnore    ? "Ignore"
                             : fForm.FieldMap == TOptFieldMap::ofmComment ? "Comments"
                                                                          : "Map";
        XmlAddText(element, "Action", QString::fromLatin1(action));
    }
    for (const TFieldSelectorRow &row : grid.Rows) {
        if (row.WrField.isEmpty())
            continue;
        if (!element)
            element = XmlAddChild(WrkNode, TrackElement(grid.TrackType).toLatin1().constData());
        TXmlNode item = XmlAddChild(element, "item");
        XmlAddText(item, "Include", XmlBoolToStr(row.Ticked));
        XmlAddText(item, "WrField", row.WrField);
        XmlAddText(item, "DnField", row.DnField);
    }
}

void TWriteOptsVisitor::Visit(TOptsCheckList &list)
{
    if (list.Items.isEmpty())
        return;
    writeSheetNames(XmlAddChild(WrkNode, elementOf(list.Kind)), list.Items);
}

void TWriteOptsVisitor::Visit(TOptsDropDown &list)
{
    const QStringList names = list.Items.mid(1);
    if (names.isEmpty())
        return;
    TXmlNode element = XmlAddChild(WrkNode, elementOf(list.Kind));
    if (list.HasSelection())
        XmlSetAttribute(element, list.Name.toLatin1().constData(), list.Selection());
    // The stratigraphy choice travels on the lithology element, where TReadNodeOptsVisitor looks
    // for it.
    if (list.Kind == wrLithology && fForm.cbStrat.HasSelection())
        XmlSetAttribute(element, "cbStrat", fForm.cbStrat.Selection());
    writeSheetNames(element, names);
}

// ---- The summary ------------------------------------------------------------------------

void TSummarizeOptsVisitor::Visit(TFieldSelectorModel &grid)
{
    // Rows of a hidden page are not described, even ticked ones.
    if (!grid.PageVisible)
        return;
    bool any = false;
    for (const TFieldSelectorRow &row : grid.Rows) {
        if (!row.Ticked)
            continue;
        // The heading waits for the first ticked row, so a grid with nothing ticked adds no lines
        // at all.
        if (!any)
            Status.append(QStringLiteral("Saving to Terrafold: ") + TrackCaption(grid.TrackType));
        any = true;
        Status.append(QStringLiteral("  - ") + quoted(row.WrField) + QStringLiteral(" save to ") + quoted(row.DnField));
    }
    if (any)
        Status.append(QString());
}

void TSummarizeOptsVisitor::Visit(TOptsCheckList &list)
{
    if (!list.GroupVisible)
        return;
    bool any = false;
    for (int i = 0; i < list.Items.size(); ++i) {
        // Ticked may be shorter than Items; the items beyond it count as unticked, as in
        // TTickedItems.
        if (i >= list.Ticked.size() || !list.Ticked.at(i))
            continue;
        if (!any)
            Status.append(QStringLiteral("Saving to Terrafold table \"%1\":").arg(list.Caption));
        any = true;
        Status.append(QStringLiteral("  - ") + list.Items.at(i));
    }
    if (any)
        Status.append(QString());
}

void TSummarizeOptsVisitor::summarize(const TOptsDropDown &list)
{
    if (!list.GroupVisible || !list.HasSelection())
        return;
    Status.append(QStringLiteral("Saving \"%1\" to Terrafold \"%2\" table").arg(list.Selection(), list.Caption));
    if (list.Kind == wrOrientation && CurrInclination != NewInclination)
        Status.append(QStringLiteral("  Inclination/Dip will be changed by %1")
                          .arg(DipConversionText(NewInclination, CurrInclination)));
    Status.append(QString());
}

void TSummarizeOptsVisitor::Visit(TOptsDropDown &list)
{
    summarize(list);
    // The stratigraphy list is described along with the lithology list; visiting it as a control
    // of its own would describe it a second time.
    if (list.Kind == wrLithology)
        summarize(fForm.cbStrat);
}

void TSummarizeOptsVisitor::Finish() { Status.append(QString(40, QLatin1Char('~'))); }

} // namespace wm
