#pragma once
// The numbered pattern library: its XML file (*.DnPat), its compact stream form for
// compiled logs, the fills that tile its patterns over areas, and the one shared
// library that all on-screen pattern drawing uses. Fills only read a library, so
// pages drawn on several threads at once may fill from one; loading, editing
// and the shared library are user-interface thread only.
#include "foundation/dn_records.h"
#include "platform/win_types.h"
#include "platform/xml_tree.h"
#include "resources/pattern_graphics.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace wm {

class TCanvas;

// The library's document: a declaration, the root "PATTERNS" and one "PATTERN"
// element per library index.
class TPatternXML {
public:
    // A new document: root "PATTERNS" with "VERSION" = "1.0".
    TPatternXML();
    // The file's document when the file exists, else a new one. Throws EXmlError
    // when the file cannot be read or parsed.
    static std::unique_ptr<TPatternXML> CreateFromFile(const QString &pattern_file_name);
    TPatternXML(const TPatternXML &) = delete;
    TPatternXML &operator=(const TPatternXML &) = delete;

    // Whoever changes the document through here invalidates the index of Load.
    TXmlDocument &Document()
    {
        indexed_ = false;
        return doc_;
    }
    TXmlNode Root() const { return XmlRoot(doc_); }

    // A new pattern that owns its graphics and has no canvas, read from the first
    // "PATTERN" element whose "PINDEX" is pattern_number's decimal text; empty
    // when there is none.
    std::unique_ptr<TPatternLst> Load(int pattern_number);
    // Appends a "PATTERN" element for pattern_number and writes the pattern into it.
    void Save(int pattern_number, TPatternLst &Pattern);
    // The number of child elements of the root (0 without one).
    int Count() const;

private:
    void buildIndex();
    TXmlDocument doc_;
    // "PINDEX" text to the first element carrying it, built on the first Load.
    QHash<QString, TXmlNode> index_;
    bool indexed_ = false;
};

// The pattern library: one pattern per index, the index being the pattern number.
// Pattern 0 is reserved and stays empty.
class TPatternList {
public:
    TPatternList();
    // Clears the shared library's reference when this is the shared library.
    ~TPatternList();
    TPatternList(const TPatternList &) = delete;
    TPatternList &operator=(const TPatternList &) = delete;

    // The file the library was last loaded from or saved to; empty after a stream.
    QString Filename;

    int Count() const { return int(items_.size()); }
    TPatternLst *Items(int index) const { return items_.at(std::size_t(index)).get(); }
    // Appends a pattern (taken over); its index.
    int Add(std::unique_ptr<TPatternLst> pattern);
    void Clear();

    // Loads a library file and returns the number of patterns. A missing file gives
    // an empty library. On any failure the library, its patterns and Filename stay
    // as they were and Exception is raised with a message chosen by the extension.
    // With UpdateFilename the file becomes the program's pattern library path.
    int LoadFromFile(const QString &aFilename, bool UpdateFilename);
    // Replaces the library with the document at the stream's position; Filename
    // becomes empty. A damaged or foreign stream raises Exception and leaves the
    // library as it was.
    int LoadFromStream(QIODevice &s);
    // Writes the file form through a temporary file renamed over aFilename, so a
    // failed write leaves the old file whole (EInOutError naming the file).
    bool SaveToFile(const QString &aFilename);
    // Writes the stream form at the stream's position; true when the stream then
    // holds something.
    bool SaveToStream(QIODevice &s);
    // Pattern iDst becomes a deep copy of pattern iSrc of pSrc, through the stored
    // form. Both indexes must exist.
    void CopyPatternFrom(const TPatternList &pSrc, int iSrc, int iDst);
    // Appends empty patterns until Index exists.
    void PadPatterns(int Index);
    // Replaces the patterns with the 1001 of an old *.pat file (pattern_file.h):
    // false, the library untouched, when the file does not exist. The patterns are
    // replaced only when the whole file was read; Filename is then cleared, so the
    // result is saved under a name of its own. Exceptions of TPatternFile pass on.
    bool ImportPatternFile(const QString &oldfn);
    int NonEmptyCount() const;
    // -1 when every pattern is empty.
    int LastNonEmptyIndex() const;

    // The fill of compiled-log objects: aRect is a normal rectangle whose bottom row
    // is included; a white background is left transparent; tiles at the screen
    // resolution. With Clip the drawing stays inside the area and the caller's clip
    // is put back afterwards.
    void Draw_WR_Pattern(TCanvas &aCanvas, const Pattern_Rec &Pattern, const TRect &aRect, bool Border,
                         int BorderLW, bool Clip) const;
    // The on-screen fill at the given resolutions; a negative Thickness leaves the
    // background unpainted.
    void Draw_Pattern(TCanvas &aCanvas, const Pattern_Rec &Pattern, const TRect &aRect, bool Border, bool Clip,
                      int HDpi, int VDpi) const;
    // The same at the screen's pixels per inch.
    void Draw_Pattern(TCanvas &aCanvas, const Pattern_Rec &Pattern, const TRect &aRect, bool Border,
                      bool Clip) const;

private:
    // The pattern a fill draws, null for a missing or empty one.
    TPatternLst *fillPattern(int number) const;
    void drawTiles(TCanvas &aCanvas, const Pattern_Rec &Pattern, const TRect &R, int HDpi, int VDpi) const;
    std::vector<std::unique_ptr<TPatternLst>> items_;
};

// The shared library, loaded from the configured pattern path on first use and
// reloaded whenever that path changes. Raises Exception "Pattern file [%s] is
// missing." when it has never been created and the configured file does not exist.
TPatternList &GetSystemPatternList();
// Frees the shared library (program end).
void FreeSystemPatternList();

// Draw_Pattern of the shared library at the screen resolution into the rectangle.
void DrawPatternRect(TCanvas &canvas, const Pattern_Rec &pattern, int left, int top, int right, int bottom,
                     bool border, bool clip);

} // namespace wm
