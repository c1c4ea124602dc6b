/*
 * Saves the transfer choices as an XML tree, sets them again from such a tree, and lists them in
 * words. Plain values such as the symbol, the pattern and the dip convention are handled here,
 * while the grids and lists go through a visitor that the options model leads over its controls.
 * Writer and reader share their element names and action words only as literals, so a change on
 * one side has to be made on the other. Reading sets the live model directly and calls Changed
 * last.
 */
#include "projectdb/transfer_template.h"

#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "platform/file_saver.h"
#include "platform/xml_tree.h"
#include "projectdb/opts_visitors.h"
#include "projectdb/transfer_options.h"

namespace wm {

namespace {

bool sameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// lroUpdate leaves the switch for the final return. ReadTemplate takes every word it does not know
// as lroUpdate, so "UpdateData" comes back as the same choice without a comparison of its own.
QString duplicateAction(TLocReplaceOpts opts)
{
    switch (opts) {
    case TLocReplaceOpts::lroSkip: return QStringLiteral("Skip");
    case TLocReplaceOpts::lroReplace: return QStringLiteral("Replace");
    case TLocReplaceOpts::lroCreate: return QStringLiteral("CreateNew");
    case TLocReplaceOpts::lroUpdate: break;
    }
    return QStringLiteral("UpdateData");
}

} // namespace

void WriteTemplate(TTransferOptions &options, const QString &fileName)
{
    TXmlDocument doc;
    TXmlNode root = XmlAddChild(doc, "TerrafoldOptions");
    XmlAddText(XmlAddChild(root, "DefaultSymbol"), "Symbol",
               QStringLiteral("%1/%2").arg(options.Symbol.Number()).arg(qint64(options.Symbol.Color())));
    XmlAddText(XmlAddChild(root, "DefaultPattern"), "Pattern", PatternRecToStr(options.Pattern));
    XmlAddText(XmlAddChild(root, "DuplicateBoreholeHandling"), "Action", duplicateAction(options.ReplaceOpts));
    TWriteOptsVisitor visitor(options, root);
    visitor.Visit(options.ETGrd);
    // The element is left out when multiplying is off or the factor is practically 1. Seventeen
    // significant digits let any double come back unchanged.
    if (options.MultiplyDepths && MultiplierDiffersFromOne(options.DepthMult))
        XmlAddText(root, "DepthMultiplier", QString::number(options.DepthMult, 'g', 17));
    XmlAddText(root, "Inclination", QString::number(options.NewInclination));
    options.VisitControls(visitor);
    const TSaveResult saved = SaveFileBytes(fileName, XmlWriteReadable(doc));
    if (!saved.Ok)
        throw Exception(saved.Error);
}

bool ReadTemplate(TTransferOptions &options, const QString &fileName)
{
    TXmlDocument doc;
    XmlLoadFromFile(doc, fileName);
    const TXmlNode root = XmlRoot(doc);
    if (!root || !XmlNameIs(root, "TerrafoldOptions")) {
        TMessageRequest box;
        box.Type = TMsgDlgType::mtError;
        box.Caption = QStringLiteral("Data Load Failure");
        box.Text = QStringLiteral("The file \"%1\" is not in the correct format (TerrafoldOptions).").arg(fileName);
        Messages().Show(box);
        return false;
    }
    if (const TXmlNode symbol = XmlFindChild(XmlFindChild(root, "DefaultSymbol"), "Symbol")) {
        // Parsed into a separate record so that only number and colour are taken over. The slash
        // matches WriteTemplate, where symbol 12 in colour 255 becomes "12/255".
        const TSymbolRec read = StrToSymbolRec(XmlText(symbol), QLatin1Char('/'));
        options.Symbol.Number() = read.Number();
        options.Symbol.Color() = read.Color();
    }
    if (const TXmlNode pattern = XmlFindChild(XmlFindChild(root, "DefaultPattern"), "Pattern"))
        options.Pattern = StrToPatternRec(XmlText(pattern));
    if (const TXmlNode duplicates = XmlFindChild(root, "DuplicateBoreholeHandling")) {
        // Without the DuplicateBoreholeHandling element the current choice stays, without an
        // Action the default text gives lroCreate, and a word that matches none gives lroUpdate.
        const QString action = XmlChildText(duplicates, "Action", QStringLiteral("CreateNew")).trimmed();
        options.ReplaceOpts = sameText(action, QStringLiteral("Skip"))        ? TLocReplaceOpts::lroSkip
                              : sameText(action, QStringLiteral("Replace"))   ? TLocReplaceOpts::lroReplace
                              : sameText(action, QStringLiteral("CreateNew")) ? TLocReplaceOpts::lroCreate
                                                                              : TLocReplaceOpts::lroUpdate;
    }
    TReadNodeOptsVisitor visitor(options, root);
    if (const TXmlNode optional = XmlFindChild(root, "OptionalFields")) {
        // The fallbacks differ here: a missing Action means ofmIgnore, an unknown word ofmMap.
        const QString action = XmlChildText(optional, "Action", QStringLiteral("Ignore")).trimmed();
        options.FieldMap = sameText(action, QStringLiteral("Ignore"))     ? TOptFieldMap::ofmIgnore
                           : sameText(action, QStringLiteral("Comments")) ? TOptFieldMap::ofmComment
                                                                          : TOptFieldMap::ofmMap;
        visitor.Visit(options.ETGrd);
    }
    // Only the three conventions the Survey page offers are taken; any other
    // number would leave dips unconverted and the summary unable to name it.
    bool isNumber = false;
    // A template without the element sets convention 0, whereas text that is no number, or a
    // number such as 45, keeps the present NewInclination.
    const int inclination = XmlChildText(root, "Inclination", QStringLiteral("0")).trimmed().toInt(&isNumber);
    if (isNumber && (inclination == 0 || inclination == 90 || inclination == 180))
        options.NewInclination = inclination;
    if (const TXmlNode multiplier = XmlFindChild(root, "DepthMultiplier")) {
        double value = 1.0;
        if (XmlStrToFloat(XmlText(multiplier), value)) {
            // A text of 0.3048 sets that factor and switches multiplying on; a text of 1 switches
            // it off.
            options.DepthMult = value;
            options.MultiplyDepths = MultiplierDiffersFromOne(value);
        }
    }
    options.VisitControls(visitor);
    // These two calls need what the visitor gathered during VisitControls, so they have to follow
    // it.
    options.ShowStratigraphy(visitor.StratDefault, true);
    options.UpdatePageVisibility(visitor.CbxEnabedCntr, visitor.ClbEnabedCntr);
    if (options.Changed)
        options.Changed();
    return true;
}

QStringList TransferSummary(TTransferOptions &options)
{
    QStringList lines{QStringLiteral("Files to Import:"), QString()};
    // Indexed by the numeric value of ReplaceOpts: the texts must stand in the order of the
    // TLocReplaceOpts values, and a new value needs a text here or the index runs past the end.
    static const char *const handling[] = {"Skip", "Create New", "Replace Existing", "Update Data"};
    lines.append(QStringLiteral("Duplicate Borehole Handling: ") + QString::fromLatin1(handling[int(options.ReplaceOpts)]));
    bool anyTicked = false;
    for (const TFieldSelectorRow &row : options.ETGrd.Rows)
        anyTicked = anyTicked || row.Ticked;
    // FieldMap counts only when at least one row is ticked; with none the summary says Ignored
    // even if mapping is chosen.
    if (anyTicked) {
        const TOptFieldMap map = options.FieldMap;
        lines.append(QStringLiteral("Edit Text items will be ") +
                     (map == TOptFieldMap::ofmIgnore    ? QStringLiteral("Ignored")
                      : map == TOptFieldMap::ofmComment ? QStringLiteral("Added to Comments:")
                                                        : QStringLiteral("Mapped to Optional Fields:")));
        if (map != TOptFieldMap::ofmIgnore) {
            for (const TFieldSelectorRow &row : options.ETGrd.Rows) {
                if (!row.Ticked)
                    continue;
                QString line = QStringLiteral("  - \"%1\"").arg(row.WrField);
                if (map == TOptFieldMap::ofmMap)
                    line += QStringLiteral(" save to \"%1\"").arg(row.DnField);
                lines.append(line);
            }
        }
        lines.append(QString());
    } else {
        lines.append(QStringLiteral("Edit Text items will be Ignored."));
    }
    TSummarizeOptsVisitor visitor(options, lines);
    visitor.CurrInclination = options.CurrInclination;
    visitor.NewInclination = options.NewInclination;
    options.VisitControls(visitor);
    visitor.Finish();
    return lines;
}

} // namespace wm
