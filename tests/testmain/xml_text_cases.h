#pragma once
// Texts holding characters XML 1.0 cannot hold, each with what a file saved and
// loaded again gives back: those characters left out, all the text around them
// kept. And xmllint's word on a saved file.
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <vector>

namespace wm::test {

struct TXmlTextCase {
    const char *Label;
    QString Text;
    QString Kept;
};

inline std::vector<TXmlTextCase> XmlUnsafeTexts()
{
    const auto with = [](const char *before, char16_t unit, const char *after) {
        return QString::fromUtf8(before) + QChar(unit) + QString::fromUtf8(after);
    };
    const auto both = [](const char *before, const char *after) {
        return QString::fromUtf8(before) + QString::fromUtf8(after);
    };
    return {
        {"NUL", with("Fine sand", 0x0000, " with shells"), both("Fine sand", " with shells")},
        {"vertical tab", with("line one", 0x000B, "line two"), both("line one", "line two")},
        {"form feed", with("page", 0x000C, "break"), both("page", "break")},
        {"unit separator", with("a", 0x001F, "b"), both("a", "b")},
        {"U+FFFE", with("not", 0xFFFE, " a character"), both("not", " a character")},
        {"U+FFFF", with("also not", 0xFFFF, " one"), both("also not", " one")},
        {"lone high surrogate", with("half ", 0xD83D, " pair"), both("half ", " pair")},
        {"lone low surrogate", with("other ", 0xDE00, " half"), both("other ", " half")},
        // A whole surrogate pair beside a control character stays.
        {"pair kept", with("clef \U0001D11E", 0x0001, " end"), QStringLiteral("clef \U0001D11E end")},
        {"CDATA end", with("a]]>b", 0x0002, "]]>"), QStringLiteral("a]]>b]]>")},
    };
}

// Empty when xmllint finds the file well-formed, else what it said.
inline QString XmllintComplaint(const QString &xmllint, const QString &file)
{
    QProcess process;
    process.start(xmllint, {QStringLiteral("--noout"), file});
    if (!process.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardError()) + QStringLiteral(" (exit code %1)").arg(process.exitCode());
}

inline QString FindXmllint() { return QStandardPaths::findExecutable(QStringLiteral("xmllint")); }

} // namespace wm::test
