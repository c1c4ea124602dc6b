#pragma once
// The header of a compiled log: page, scales, depth range, borehole position,
// section choices and heights, the data source, and the three drawing libraries
// the log is drawn with, which the file may carry inside it.
#include "foundation/dna.h"

#include <QString>

#include <memory>

namespace wm {

class TKeyList;
class TPatternList;
class TSymbolList;
class TWRProperties;
class TWRReader;
class TWRWriter;

class TLVHeader {
public:
    // The settings object's page, scale and section defaults. An owning header
    // starts with three new, empty libraries; one that does not own them starts
    // with none and borrows a lender's through Assign.
    explicit TLVHeader(bool ownsSysFiles);
    ~TLVHeader();
    TLVHeader(const TLVHeader &) = delete;
    TLVHeader &operator=(const TLVHeader &) = delete;

    // Copies the page, scale, depth, section and source settings and shares the
    // other header's libraries. The macro elevations, CalcDepth, BaseMargin,
    // PatternFactor, EmbedSysFiles and OwnsSysFiles stay as they are.
    void Assign(const TLVHeader &other);

    // Always true. The libraries go into the stream only with EmbedSysFiles.
    bool Save(TWRWriter &writer);
    // False when the stream does not start with the header tag (one byte read) or
    // the header is of another version (every field read). Reader errors and the
    // libraries' own load errors pass through. Libraries not carried by the stream
    // come from the settings' files; either way they are new objects, and a header
    // that does not own its libraries raises Exception instead of loading any.
    // MacroCollar and MacroElev become 0: the file does not hold them.
    bool Load(TWRReader &reader);

    int version = 8000;
    TPageStyle PageStyle = psPaged;
    int marginX = 0;
    int marginY = 0;
    int PageWidth = 0;
    int PageHeight = 0;
    double YScale = 0.0;
    double XScale = 0.0;
    double UnitScalar = 1.0;
    double Collar = 0.0;
    double MacroCollar = 0.0;
    double MacroElev = 0.0;
    double X = 0.0;
    double Y = 0.0;
    double TopDepth = 0.0;
    double BaseDepth = 100.0;
    double CalcDepth = -999.0;
    double Header1Ht = 1.0;
    double Footer1Ht = 1.0;
    double Header2Ht = 1.0;
    double Footer2Ht = 1.0;
    double HeaderMargin = 0.0;
    double BaseMargin = 0.0;
    bool Report = false;
    double PatternFactor = 1.0;
    THeaderType FirstPageHeader = hNone;
    TFooterType FirstPageFooter = fNone;
    THeaderType MidPageHeader = hNone;
    TFooterType MidPageFooter = fNone;
    THeaderType LastPageHeader = hNone;
    TFooterType LastPageFooter = fNone;
    int StartPage = 1;
    bool EnableCustomPage = false;
    double CustomPageLength = 50.0;
    QString DataSource;
    bool EmbedSysFiles = false;

    // Shared, so that a borrowed library outlives whichever header lets go of it
    // first.
    std::shared_ptr<TSymbolList> SymbolList;
    std::shared_ptr<TKeyList> KeyWordList;
    std::shared_ptr<TPatternList> PatternList;

    bool OwnsSysFiles() const { return fOwnsSysFiles; }

private:
    // The stored tags in the order they are written, read and written alike.
    void describeProperties(TWRProperties &properties);
    void LoadEmbedded(TWRReader &reader, int tag);
    void LoadSettingsFiles();
    void CheckOwnsLibraries() const;

    bool fOwnsSysFiles;
};

} // namespace wm
