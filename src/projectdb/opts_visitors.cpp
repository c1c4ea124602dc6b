#include "projectdb/opts_visitors.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "data/point_data.h"
#include "platform/db_connection.h"
#include "projectdb/transfer_options.h"

namespace wm {

namespace {

bool sameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

const char *elementOf(TWRData kind) { return WRDataElementNames[size_t(kind)]; }

QStringList sheetNames(const TWRDataModule &list, TWRDataSet kinds)
{
    QStringList names;
    for (const TBaseDataList *sheet : list.FindDataLists(kinds))
        names.append(sheet->TableName);
    return names;
}

QStringList uniqueNames(const QStringList &names)
{
    QStringList unique;
    for (const QString &name : names) {
        if (!unique.contains(name, Qt::CaseInsensitive))
            unique.append(name);
    }
    return unique;
}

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
    if (list.Kind == wrFill)
        fForm.DefaultPatternVisible = list.GroupVisible;
}

// ---- From the database ------------------------------------------------------------

void TInitCtrlOptsVisitor::Visit(TFieldSelectorModel &grid)
{
    if (grid.TrackType == TDataTrackType::dttUnknown)
        return;
    const TDbRows rows = Connection.Select(
        QStringLiteral("SELECT {id Name} FROM {id %1Type} ORDER BY {id Name}").arg(TrackTableStem(grid.TrackType)));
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
    bool added = false;
    for (const TBaseDataList *sheet : WrkList.FindDataLists(TrackKinds(grid.TrackType))) {
        const int row = grid.AddRow(sheet->TableName);
        if (grid.Items.contains(sheet->TableName, Qt::CaseInsensitive)) {
            grid.Rows[size_t(row)].DnField = sheet->TableName;
            grid.Rows[size_t(row)].Ticked = true;
        }
        added = true;
    }
    grid.TrimRows();
    grid.PageVisible = added;
}

void TReadWrDataOptsVisitor::Visit(TOptsCheckList &list)
{
    fillCheckList(list, sheetNames(WrkList, ControlKinds(list.Kind)));
}

void TReadWrDataOptsVisitor::Visit(TOptsDropDown &list)
{
    fillDropDown(list, sheetNames(WrkList, {list.Kind}));
}

// ---- From a template ----------------------------------------------------------------

void TReadNodeOptsVisitor::Visit(TFieldSelectorModel &grid)
{
    const TXmlNode element = XmlFindChild(WrkNode, TrackElement(grid.TrackType).toLatin1().constData());
    grid.ClearGrd();
    bool filled = false;
    for (const TXmlNode &item : element.children()) {
        if (item.type() != pugi::node_element)
            continue;
        const QString wrField = XmlChildText(item, "WrField");
        if (wrField.isEmpty())
            continue;
        int row = grid.FindRow(wrField);
        if (row < 0)
            row = grid.AddRow(wrField);
        grid.SetRow(XmlChildText(item, "DnField"), row, XmlStrToBool(XmlChildText(item, "Include")));
        filled = true;
    }
    grid.TrimRows();
    if (grid.TrackType != TDataTrackType::dttUnknown)
        grid.PageVisible = filled;
}

void TReadNodeOptsVisitor::Visit(TOptsCheckList &list)
{
    const TXmlNode element = XmlFindChild(WrkNode, elementOf(list.Kind));
    fillCheckList(list, element ? TemplateSheetNames(element) : QStringList());
}

void TReadNodeOptsVisitor::Visit(TOptsDropDown &list)
{
    const TXmlNode element = XmlFindChild(WrkNode, elementOf(list.Kind));
    if (!element) {
        fillDropDown(list, {});
        return;
    }
    const QString strat = XmlAttribute(element, "cbStrat");
    if (!strat.isEmpty())
        StratDefault = strat;
    fillDropDown(list, TemplateSheetNames(element), XmlAttribute(element, list.Name.toLatin1().constData()));
}

// ---- Converting the data set ------------------------------------------------------

void TConvertOptsVisitor::keep(TBaseDataList *sheet, const QString &groupName)
{
    sheet->GroupName = groupName;
    if (ZConvFactor != 1.0)
        sheet->ConvertDepths(ZConvFactor);
}

void TConvertOptsVisitor::drop(TBaseDataList *sheet) { WrkList.Extract(sheet); }

void TConvertOptsVisitor::Visit(TFieldSelectorModel &grid)
{
    if (grid.TrackType == TDataTrackType::dttUnknown)
        return;
    for (TBaseDataList *sheet : WrkList.FindDataLists(TrackKinds(grid.TrackType))) {
        // Only the first row naming the sheet decides, so a sheet is never
        // converted twice.
        const int row = grid.FindRow(sheet->TableName);
        if (row < 0)
            continue;
        const TFieldSelectorRow &decision = grid.Rows[size_t(row)];
        const QString target = decision.DnField.trimmed();
        if (decision.Ticked && !target.isEmpty())
            keep(sheet, target);
        else
            drop(sheet);
    }
}

void TConvertOptsVisitor::Visit(TOptsCheckList &list)
{
    for (TBaseDataList *sheet : WrkList.FindDataLists(ControlKinds(list.Kind))) {
        if (list.IsTicked(sheet->TableName))
            keep(sheet, DnTableOfKind(list.Kind));
        else
            drop(sheet);
    }
}

void TConvertOptsVisitor::Visit(TOptsDropDown &list)
{
    for (TBaseDataList *sheet : WrkList.FindDataLists({list.Kind})) {
        if (list.Kind == wrOrientation) {
            keep(sheet, DnTableOfKind(wrOrientation));
            // The file's dips are in the convention the user named; the suite's
            // is CurrInclination.
            if (CurrInclination != NewInclination) {
                if (auto *orientation = dynamic_cast<TOrientationDataList *>(sheet))
                    orientation->ConvertDips(NewInclination, CurrInclination);
            }
        } else if (list.Kind == wrLithology) {
            if (fForm.cbLith.HasSelection() && sameText(sheet->TableName, fForm.cbLith.Selection()))
                keep(sheet, QStringLiteral("Lithology"));
            else if (fForm.cbStrat.HasSelection() && sameText(sheet->TableName, fForm.cbStrat.Selection()))
                keep(sheet, QStringLiteral("Stratigraphy"));
            else
                drop(sheet);
        } else if (list.HasSelection() && sameText(sheet->TableName, list.Selection())) {
            keep(sheet, DnTableOfKind(list.Kind));
        } else {
            drop(sheet);
        }
    }
}

// ---- Writing a template -------------------------------------------------------------

void TWriteOptsVisitor::Visit(TFieldSelectorModel &grid)
{
    TXmlNode element;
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
    if (list.Kind == wrLithology && fForm.cbStrat.HasSelection())
        XmlSetAttribute(element, "cbStrat", fForm.cbStrat.Selection());
    writeSheetNames(element, names);
}

// ---- The summary ------------------------------------------------------------------------

void TSummarizeOptsVisitor::Visit(TFieldSelectorModel &grid)
{
    if (!grid.PageVisible)
        return;
    bool any = false;
    for (const TFieldSelectorRow &row : grid.Rows) {
        if (!row.Ticked)
            continue;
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
    if (list.Kind == wrLithology)
        summarize(fForm.cbStrat);
}

void TSummarizeOptsVisitor::Finish() { Status.append(QString(40, QLatin1Char('~'))); }

} // namespace wm
