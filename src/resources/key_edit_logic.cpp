/*
 * Works on whole keyword tables without any window: it finds an entry by typed text, moves one
 * table into another, settles the save name and renders a table as text. The search and the merge
 * both lean on the tables being sorted by folded name.
 */
#include "resources/key_edit_logic.h"

#include "foundation/compare_az.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_format.h"

#include <QFileInfo>

#include <algorithm>

namespace wm {

double ClampKeyDensity(double density) { return std::clamp(density, kKeyMinDensity, kKeyMaxDensity); }

// Typing "ab" against Aa, Abc and B gives 1, the first name that does not sort before it.
int SearchKeyword(const TKeyList &keys, const QString &text)
{
    for (int i = 0; i < keys.Count(); ++i) {
        if (CompareTextAZ(keys.Items(i)->Name, text) >= 0)
            return i;
    }
    return -1;
}

void MergeKeywords(TKeyList &target, TKeyList &source, bool append)
{
    if (!append)
        target.Clear();
    // Extract shortens source on each pass, which ends the loop. AddKeyWord empties entry when it
    // takes it; an entry it refuses is destroyed at the end of the pass.
    while (source.Count() > 0) {
        std::unique_ptr<TKeyPattern> entry = source.Extract(0);
        target.AddKeyWord(entry, TReplacePattern::rpAsk);
    }
}

bool HasKeywordExtension(const QString &fileName)
{
    return QFileInfo(fileName).suffix().compare(QStringLiteral("wrkey"), Qt::CaseInsensitive) == 0 &&
           fileName.contains(QLatin1Char('.'));
}

QString WithKeywordExtension(const QString &fileName)
{
    return ChangeFileExtKeepingSpelling(fileName, QStringLiteral(".wrkey"));
}

QString KeywordListingText(const TKeyList &keys)
{
    QStringList lines = {QStringLiteral("Welmora KeyWord List"), QStringLiteral("--------------------"),
                         QStringLiteral("KeyWord\tPattern\tDensity\tWidth(%)\tBorder\tColor\tFill Color"), QString()};
    // The mask drops bits above the low 24 and the padding keeps six digits, so 255 becomes
    // 0000FF.
    const auto hex = [](TColor color) {
        return QStringLiteral("%1").arg(quint32(color) & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
    };
    for (int i = 0; i < keys.Count(); ++i) {
        const TKeyPattern &key = *keys.Items(i);
        lines.append(key.Name + QLatin1Char('\t') + QString::number(key.Index) + QLatin1Char('\t') +
                     FormatLocal(QStringLiteral("%.2f"), {key.Density}) + QLatin1Char('\t') +
                     QString::number(key.PercentWidth) + QLatin1Char('\t') +
                     (key.Border ? QStringLiteral("True") : QStringLiteral("False")) + QLatin1Char('\t') +
                     hex(key.Foreground) + QLatin1Char('\t') + hex(key.Background));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The mark is added here only, so KeywordListingText stays usable as plain text.
QByteArray KeywordListingBytes(const TKeyList &keys)
{
    return QByteArray("\xEF\xBB\xBF") + KeywordListingText(keys).toUtf8();
}

} // namespace wm
