/*
 * Checks the way between RTF and the editor's QTextDocument in both directions. Formatted text is
 * parsed, written as RTF and loaded into a document, whose fragments are then inspected; a
 * document built by hand is compared with its exact RTF. The round trip joins both halves and goes
 * back to formatted text through the RTF reader, comparing parsed runs. Damaged RTF is loaded
 * last, to show that reading does not throw.
 */
#include "foundation/rtf_document.h"

#include "foundation/dn_html_parser.h"
#include "foundation/rtf_reader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace wm {
namespace {

class RtfDocument : public ::testing::Test {
protected:
    // The runs of a parsed text: text, style, colour and position, "|" a break.
    static QStringList runs(const QString &html)
    {
        THtmlParser parser;
        parser.ParseHtml(html, 0, false);
        QStringList out;
        // Item 0 is the entry ahead of the first run, not text, so it is left out.
        for (int i = 1; i < parser.Doc().Count(); ++i) {
            const TStrFormat &item = *parser.Doc().Items(i);
            out << (item.ItemType() == hitChar ? QStringLiteral("%1/%2/%3/%4")
                                                     .arg(item.Text())
                                                     .arg(item.FontStyle)
                                                     .arg(item.FontColor, 6, 16, QLatin1Char('0'))
                                                     .arg(item.SubScrpt)
                                               : QStringLiteral("|"));
        }
        return out;
    }
    static QString fromRtf(const QString &rtf)
    {
        TRtfToHtml converter;
        converter.SetRtf(rtf);
        return converter.Html();
    }

    // Fixes the base font and colour, since the RTF reader writes spans only for text that differs
    // from them.
    test::ScopedSettings settings{[](TDNA &s) {
        s.gLastFont = QStringLiteral("Arial");
        s.gLastColor = clBlack;
    }};
    test::ScopedScriptedMessages messages;
};

TEST_F(RtfDocument, ReadsTheWritersRtfIntoTheEditorsDocument)
{
    THtmlParser parser;
    parser.ParseHtml(QString::fromUtf8("a <b>b</b><i>i</i><u>u</u><del>d</del>H<sub>2</sub>x<sup>3</sup> "
                                       "<span style='color:red'>red</span> C:\\{x} \xe2\x82\xac\xc3\xa9<br>two<br>"),
                     0, false);
    QTextDocument document;
    RtfToTextDocument(parser.RichText(), document);
    // Loading must not look like an edit by the user.
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.toPlainText(), QString::fromUtf8("a biudH2x3 red C:\\{x} \xe2\x82\xac\xc3\xa9\ntwo\n"));

    QStringList seen;
    // A fragment is a stretch of one character format, so each styled piece shows up once;
    // unstyled ones give no marks and are skipped.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QString marks;
            if (f.fontWeight() >= QFont::Bold)
                marks += u'b';
            if (f.fontItalic())
                marks += u'i';
            if (f.fontUnderline())
                marks += u'u';
            if (f.fontStrikeOut())
                marks += u'd';
            if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
                marks += QLatin1String("sub");
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                marks += QLatin1String("sup");
            if (f.foreground().color() == QColor(Qt::red))
                marks += QLatin1String("red");
            if (!marks.isEmpty())
                seen << it.fragment().text() + u'=' + marks;
        }
    }
    EXPECT_EQ(seen, QStringList({"b=b", "i=i", "u=u", "d=d", "2=sub", "3=sup", "red=red"}));
}

TEST_F(RtfDocument, WritesTheEditorsDocumentAsRtf)
{
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("a"));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(Qt::red));
    cursor.insertText(QStringLiteral("B{\\}"), bold);
    // The empty format is needed: without it the cursor would go on in bold red.
    cursor.insertText(QString::fromUtf8(" \xe2\x82\xac"), QTextCharFormat());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    cursor.insertText(QStringLiteral("c"));
    // Colour 1 is the black passed in, 2 the red found in the text. Sizes are in half points, so
    // 10 pt gives \fs20. Of the two spaces after \cf1 the first ends the control word and the
    // second is text. \par stands between blocks, so the last has none unless the third argument
    // asks for it.
    EXPECT_EQ(
        TextDocumentToRtf(document, clBlack),
        QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
                       "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"
                       "\\viewkind4\\uc1\\pard\\cf1\\f0\\fs20 a\\b\\cf2 B\\{\\\\\\}\\b0\\cf1  \\u8364?\\par \\qc c}"));
    EXPECT_TRUE(TextDocumentToRtf(document, clBlack, true).endsWith(QStringLiteral("\\qc c\\par }")));
}

// Formatted text loaded into the editor and taken back without an edit keeps its
// runs: through the RTF writer, the editor's document and the RTF reader.
TEST_F(RtfDocument, FormattedTextComesBackThroughTheEditor)
{
    const char *texts[] = {
        "plain<br>",
        "a <b>bold</b> <i>it</i> <u>un</u> <del>gone</del><br>",
        "H<sub>2</sub>O and x<sup>2</sup><br>",
        "<span style='color:#FF0000'>red</span> <span style='color:#0000FF'>blue</span> black<br>",
        "R&amp;D &lt;5% C:\\data {x}<br>line two<br><br>",
        "\xe2\x82\xac \xc3\xa9 \xce\xb1 &nbsp;x<br>",
        "<b>bold <i>both</i></b> <span style='color:red'><u>red under</u></span><br>",
    };
    for (const char *raw : texts) {
        const QString text = QString::fromUtf8(raw);
        THtmlParser parser;
        parser.ParseHtml(text, 0, false);
        QTextDocument document;
        RtfToTextDocument(parser.RichText(), document);
        // No closing \par is asked for: the final break of "plain" has already made an empty last
        // block, and the \par before that block brings the break back. Adding another would give
        // one break too many.
        const QString back = fromRtf(TextDocumentToRtf(document, clBlack));
        // Runs are compared because the same look can be written with different tags.
        EXPECT_EQ(runs(back), runs(text)) << raw << "\n -> " << back.toStdString();
    }
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(RtfDocument, DamagedRtfKeepsWhatWasRead)
{
    // The samples stop inside a group, an escape, a hex byte or a font table, or close groups
    // never opened.
    const char *damaged[] = {"{\\rtf1 abc",  "{\\rtf1 a\\", "{\\rtf1 a\\'4",
                             "{\\rtf1 a\\u", "}}}x{",       "{\\rtf1{\\fonttbl{\\f0 A",
                             "{\\*\\x}y"};
    for (const char *raw : damaged) {
        QTextDocument document;
        EXPECT_NO_THROW(RtfToTextDocument(QString::fromUtf8(raw), document)) << raw;
    }
    // An unclosed group keeps its text here, whereas TRtfToHtml reports an error and returns
    // nothing.
    QTextDocument document;
    RtfToTextDocument(QStringLiteral("{\\rtf1 abc"), document);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("abc"));
}

} // namespace
} // namespace wm
