#pragma once
// PDF documents joined into one, page after page, as the PDF printer takes pages
// made on several threads at once, each by a PDF writer of its own. Each document's
// objects are copied in unchanged but for their numbers, after those of the documents
// before it, and its pages hung under one page tree; their content streams, fonts and
// pictures are copied byte for byte, so a page shows as it did in its own document.
//
// The documents read are those Qt's PDF writer makes: one cross-reference table, a
// catalog that names only its page tree, pages directly under that tree. Anything
// else is refused with a reason rather than joined wrongly.
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

namespace wm {

class TPdfJoiner {
public:
    // The joined document goes to out, which must stay open until Finish.
    explicit TPdfJoiner(QIODevice &out) : out_(out) {}
    TPdfJoiner(const TPdfJoiner &) = delete;
    TPdfJoiner &operator=(const TPdfJoiner &) = delete;

    // Adds the pages of pdf after those added before. The first document gives the
    // joined one its version and document information (title, creator, date).
    // False when pdf cannot be read as above or out refuses the bytes; Error says why,
    // and nothing more is added.
    bool Add(const QByteArray &pdf);
    // Writes the page tree and the cross-reference table that close the document.
    // False when no page was added, after an error, or when out refuses the bytes.
    bool Finish();
    QString Error() const { return error_; }
    int Pages() const { return int(kids_.size()); }

private:
    bool fail(const QString &reason);
    bool write(const QByteArray &bytes);
    bool startObject(int number);

    QIODevice &out_;
    QString error_;
    qint64 written_ = 0;
    QList<qint64> offsets_; // by object number; 0 for none yet
    QList<int> kids_;        // the pages' numbers in the joined document
    int next_ = 4;           // 1 information, 2 catalog, 3 page tree
    bool started_ = false;
    bool finished_ = false;
};

} // namespace wm
