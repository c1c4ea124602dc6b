/*
 * Checks that separately made one-page PDFs can be joined into one document without changing how
 * they look, and that unsuitable input is refused with a stated reason. Pages come from Qt's own
 * PDF writer. In the first test each page is added to the joiner and also saved by itself, then
 * both results are rendered and compared as images. The refusal cases damage such a page in
 * memory, mostly without changing its length, so that a single property is wrong at a time.
 */
#include "platform/pdf_join.h"

#include "image_probes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace wm {
namespace {

// One page as Qt's PDF writer makes it: text in two fonts, lines, a fill, a picture.
QByteArray onePage(int k)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The painter and then the writer must be destroyed before the bytes are returned, since
        // the end of the document is written only when painting ends. The inner block sees to
        // that.
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Welmora - joined"));
        writer.setResolution(100);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 14));
        p.drawText(QPoint(30, 60), QStringLiteral("Page %1: Sandstone").arg(k + 1));
        // Font size, positions, pen width and colours depend on k, so pages mixed up or sharing
        // the wrong resources after joining would look different.
        p.setFont(QFont(QStringLiteral("Liberation Serif"), 10 + 2 * k, QFont::Bold));
        p.drawText(QPoint(30, 120 + 20 * k), QStringLiteral("gjpqy %1").arg(k * 37));
        p.setPen(QPen(Qt::darkBlue, 1 + k));
        p.drawLine(20, 200, 300, 220 + 30 * k);
        p.fillRect(QRect(40 + 30 * k, 260, 90, 50), QBrush(Qt::darkGreen, Qt::Dense4Pattern));
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(QColor(200, 40 * k, 90));
        p.drawImage(QRect(180, 300, 96, 64), picture);
    }
    return bytes;
}

// ASSERT macros return from the function they stand in, so it has to be void, and a failure here
// is recorded but ends only this helper. The file is closed on return, ready for the renderer to
// read.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(PdfJoin, JoinedPagesShowAsInTheirOwnDocuments)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    QTemporaryDir dir;
    QFile joined(dir.filePath(QStringLiteral("joined.pdf")));
    ASSERT_TRUE(joined.open(QIODevice::WriteOnly));
    TPdfJoiner joiner(joined);
    QList<QImage> own;
    for (int k = 0; k < 3; ++k) {
        const QByteArray page = onePage(k);
        ASSERT_TRUE(joiner.Add(page)) << joiner.Error().toStdString();
        const QString name = dir.filePath(QStringLiteral("own%1.pdf").arg(k));
        writeFile(name, page);
        const QList<QImage> shown = test::PdfPages(name, dir.filePath(QStringLiteral("own%1").arg(k)), 60);
        ASSERT_EQ(shown.size(), 1);
        own << shown.first();
    }
    ASSERT_TRUE(joiner.Finish()) << joiner.Error().toStdString();
    EXPECT_EQ(joiner.Pages(), 3);
    // Closing flushes what is still buffered, so the renderer, which opens the file by name, sees
    // all of it.
    joined.close();

    const QList<QImage> pages = test::PdfPages(joined.fileName(), dir.filePath(QStringLiteral("joined")), 60);
    ASSERT_EQ(pages.size(), 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(test::ImageDifferences(pages[k], own[k]), "");
    }
    // Without this check, three copies of one page or a comparison that never finds a difference
    // could pass the loop above.
    EXPECT_NE(test::ImageDifferences(pages[0], pages[1]), "") << "the pages differ, so each is where it belongs";
}

TEST(PdfJoin, WhatCannotBeJoinedIsRefusedWithItsReason)
{
    const QByteArray page = onePage(0);
    QByteArray withMore = page;
    // Same length, so the table still fits: a catalog that holds a language.
    withMore.replace("/Type /Catalog", "/Lang (en-USA)");
    // Putting a digit in front of the offset turns, say, 8123 into 98123, so the file still names
    // a table but not where it lies.
    QByteArray moved = page;
    moved.replace("startxref\n", "startxref\n9");
    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"not a PDF", QByteArray("plain text, no table"), "no cross-reference table"},
        {"cut short", page.left(page.size() / 2), "no cross-reference table"},
        {"a table elsewhere", moved, "no cross-reference table where the file says"},
        {"a catalog with more than pages", withMore, "its catalog holds more than pages"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        TPdfJoiner joiner(buffer);
        EXPECT_FALSE(joiner.Add(c.bytes));
        EXPECT_EQ(joiner.Error().toStdString(),
                  QStringLiteral("A page made apart cannot be joined: %1.").arg(QLatin1String(c.reason)).toStdString());
        // A refusal is final for the joiner: even a page that is fine by itself is turned down,
        // and Finish fails too.
        EXPECT_FALSE(joiner.Add(page)) << "nothing more is added after a refusal";
        EXPECT_FALSE(joiner.Finish());
    }

    // A stream whose length names the stream itself is refused, not followed round.
    {
        QByteArray looped = page;
        // Finds the first object that is a stream, capturing its own number and the number of the
        // object holding its length.
        const QRegularExpression stream(QStringLiteral("\n(\\d+) 0 obj\n<<\n/Length (\\d+) 0 R"));
        const QRegularExpressionMatch m = stream.match(QString::fromLatin1(page));
        ASSERT_TRUE(m.hasMatch());
        // The two numbers need equally many digits, or swapping them would shift the later objects
        // and the cross-reference table would be refused first.
        ASSERT_EQ(m.captured(1).size(), m.captured(2).size());
        // If object 5 had its length in object 6, it now names object 5, so finding the length
        // would need the length already.
        looped.replace(QByteArray("/Length ") + m.captured(2).toLatin1() + " 0 R",
                       QByteArray("/Length ") + m.captured(1).toLatin1() + " 0 R");
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        TPdfJoiner joiner(buffer);
        EXPECT_FALSE(joiner.Add(looped));
        EXPECT_TRUE(joiner.Error().contains(QStringLiteral("has a stream of no readable length")))
            << joiner.Error().toStdString();
    }

    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Finishing without a single page is an error with its own message, not an empty document.
    TPdfJoiner empty(buffer);
    EXPECT_FALSE(empty.Finish());
    EXPECT_EQ(empty.Error(), QStringLiteral("No page was printed."));
}

} // namespace
} // namespace wm
