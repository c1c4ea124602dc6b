#pragma once
// The steps of one AGS import without widgets: the file loaded into a fresh
// import control with one mapping page per group (the location group first), the
// decimal separator, the summary, templates saved and applied, and the import of
// every page into data sets. The wizard window drives it; the tests run it alone.
#include "exchange/ags/ags_field_map.h"
#include "exchange/ags/ags_import_table.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace wm {

class IJobFeedback;
class TWRDataModule;
class TXMLImportTemplateType;

class TAGSImportSession {
public:
    TAGSImportSession();
    ~TAGSImportSession();
    TAGSImportSession(const TAGSImportSession &) = delete;
    TAGSImportSession &operator=(const TAGSImportSession &) = delete;

    TImportControl &Control() const { return *fControl; }
    bool FileLoaded() const { return fControl->Reader != nullptr; }
    bool IsAgs4() const;
    const QString &FileName() const { return fFileName; }

    // Loads the file into a fresh control (the separator kept) and makes the pages.
    // Nothing happens, and false comes back, when that file is loaded already or
    // does not exist. A failure leaves no page and no file loaded, and is said in
    // an error box in the reader's words whatever the data warnings are set to
    // (and logged to ErrorObj as "Error assigning table"). True when the pages
    // were rebuilt (or dropped). A Cancel at any step (the listing, a page's group)
    // leaves no page, no file and nothing of the file in the dictionary, and
    // raises EZaruroAbort for the caller to say. Groups without their headings
    // row are said in a warning box when data warnings are off (the reader's
    // report shows them when they are on).
    bool LoadFile(const QString &fileName, const QString &dictFolder);
    // Whether LoadFile would rebuild the pages for that file.
    bool WouldLoad(const QString &fileName) const;

    int PageCount() const { return int(fPages.size()); }
    TAGSFieldMap &Page(int index) const { return *fPages.at(std::size_t(index)); }
    // The group's description from the reader, the group name when it has none.
    static QString GroupDescription(const TAGSReader &reader, const QString &group);

    // The separator box's text: a character becomes the decimal separator, an
    // empty box gets the current one back (returned). A separator equal to the
    // thousands separator moves that: blank or comma to a point, point to a comma.
    QString SetDecimalSeparator(const QString &text);

    // "No Input file assigned" without a file name, else the file, the template,
    // every page's summary and, when no borehole could be imported, why.
    QString Summary(const QString &fileText, const QString &templateText);
    // Why an Import of the loaded file would hand over no borehole (no location
    // group, a location group without headings); empty when it may.
    QString NoBoreholeReason() const;

    // Every page's mapping into a new template, the source file's text with it when
    // includeSource; raises EInOutError when the file cannot be written.
    void SaveAsTemplate(const QString &fileName, bool includeSource, const QString &fileText);
    // Each page takes the first table of its group name; pages without keep theirs.
    void ApplyTemplate(const TXMLImportTemplateType &importTemplate);

    // Every page in order, the location page first, into fresh data sets. A page's
    // failure is shown by that page and the others still import. A failure no page
    // handles (a file refused for a value past the bounds, memory running out) is
    // shown and drops every data set made. An import that would make no borehole
    // (NoBoreholeReason, or a location group without rows) says why in a warning
    // box, whatever the data warnings are set to, and imports no other group.
    // The result is true in all these cases, with no data set where nothing is to
    // be handed over. A Cancel drops every data set made and gives false.
    bool Import(IJobFeedback &feedback);
    // The data sets of the last import, handed over.
    std::vector<std::unique_ptr<TWRDataModule>> TakeDataSets();

    // The project notes as rich text; empty until some are saved.
    QString NoteText;
    // A text that is blank once trimmed leaves the notes as they are.
    void SaveNoteText(const QString &rtf);

private:
    void addPage(const QString &group);
    void sayGroupsWithoutHeadings() const;
    // No reader, no page: a refused file is not half loaded.
    void dropFile();

    std::unique_ptr<TImportControl> fControl;
    std::vector<std::unique_ptr<TAGSFieldMap>> fPages;
    QString fFileName;
};

} // namespace wm
