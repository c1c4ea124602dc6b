#include "compile/lv_header.h"

#include "compile/wr_reader_writer.h"
#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "resources/key_list.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"

#include <QBuffer>

#include <functional>

namespace wm {

namespace {

constexpr int kHeaderVersion = 8000;

constexpr quint8 tagOf(TWRFlag flag) { return quint8(flag); }

// An ordinal read from a file is checked before it becomes an enumeration value,
// so a damaged header cannot smuggle an unknown page style or section choice into
// the paging code.
int readOrdinal(TWRReader &reader, int last)
{
    const qint32 value = reader.ReadInteger();
    if (value < 0 || value > last)
        throw EReadError(QString::fromLatin1(SInvalidPropertyValue));
    return value;
}

THeaderType readHeaderType(TWRReader &reader) { return THeaderType(readOrdinal(reader, hHeader2)); }
TFooterType readFooterType(TWRReader &reader) { return TFooterType(readOrdinal(reader, fFooter2)); }

// A library's stream form, framed by its byte count.
void writeEmbedded(TWRWriter &writer, TWRFlag tag, const std::function<void(QIODevice &)> &save)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    save(buffer);
    writer.SaveInt64(tag, buffer.size());
    writer.WriteBytes(buffer.data());
}

} // namespace

TLVHeader::TLVHeader(bool ownsSysFiles) : fOwnsSysFiles(ownsSysFiles)
{
    if (const TDNA *settings = DNA) {
        marginX = settings->MarginX;
        marginY = settings->MarginY;
        PageWidth = settings->PageWidth;
        PageHeight = settings->PageHeight;
        YScale = settings->ScaleY;
        XScale = settings->ScaleX;
        HeaderMargin = settings->HeaderMargin;
        BaseMargin = settings->BaseMargin;
        Report = settings->PlotReport;
        PatternFactor = settings->PatternFactor;
        FirstPageHeader = settings->Page1Header;
        FirstPageFooter = settings->Page1Footer;
        MidPageHeader = settings->PageMidHeader;
        MidPageFooter = settings->PageMidFooter;
        LastPageHeader = settings->PageNHeader;
        LastPageFooter = settings->PageNFooter;
        EmbedSysFiles = settings->EmbedSysFiles;
    }
    if (fOwnsSysFiles) {
        SymbolList = std::make_shared<TSymbolList>();
        KeyWordList = std::make_shared<TKeyList>();
        PatternList = std::make_shared<TPatternList>();
    }
}

TLVHeader::~TLVHeader() = default;

void TLVHeader::Assign(const TLVHeader &other)
{
    if (&other == this)
        return;
    version = other.version;
    PageStyle = other.PageStyle;
    marginX = other.marginX;
    marginY = other.marginY;
    PageWidth = other.PageWidth;
    PageHeight = other.PageHeight;
    YScale = other.YScale;
    XScale = other.XScale;
    UnitScalar = other.UnitScalar;
    Collar = other.Collar;
    X = other.X;
    Y = other.Y;
    TopDepth = other.TopDepth;
    BaseDepth = other.BaseDepth;
    Header1Ht = other.Header1Ht;
    Footer1Ht = other.Footer1Ht;
    Header2Ht = other.Header2Ht;
    Footer2Ht = other.Footer2Ht;
    Report = other.Report;
    FirstPageHeader = other.FirstPageHeader;
    FirstPageFooter = other.FirstPageFooter;
    MidPageHeader = other.MidPageHeader;
    MidPageFooter = other.MidPageFooter;
    LastPageHeader = other.LastPageHeader;
    LastPageFooter = other.LastPageFooter;
    HeaderMargin = other.HeaderMargin;
    EnableCustomPage = other.EnableCustomPage;
    CustomPageLength = other.CustomPageLength;
    DataSource = other.DataSource;
    StartPage = other.StartPage;
    SymbolList = other.SymbolList;
    KeyWordList = other.KeyWordList;
    PatternList = other.PatternList;
}

bool TLVHeader::Save(TWRWriter &writer)
{
    writer.SaveFlag(TWRFlag::wrHeader);
    writer.SaveInteger(TWRFlag::wrVersion, version);
    writer.SaveInteger(TWRFlag::wrPage, int(PageStyle));
    writer.SaveInteger(TWRFlag::wrMarginX, marginX);
    writer.SaveInteger(TWRFlag::wrMarginY, marginY);
    writer.SaveInteger(TWRFlag::wrPageWidth, PageWidth);
    writer.SaveInteger(TWRFlag::wrPageHeight, PageHeight);
    writer.SaveFloat(TWRFlag::wrYScale, YScale);
    writer.SaveFloat(TWRFlag::wrXScale, XScale);
    writer.SaveFloat(TWRFlag::wrUScalar, UnitScalar);
    writer.SaveFloat(TWRFlag::wrCollar, Collar);
    writer.SaveFloat(TWRFlag::wrEasting, X);
    writer.SaveFloat(TWRFlag::wrNorthing, Y);
    writer.SaveFloat(TWRFlag::wrTop, TopDepth);
    writer.SaveFloat(TWRFlag::wrBase, BaseDepth);
    writer.SaveFloat(TWRFlag::wrCalcDepth, CalcDepth);
    writer.SaveBoolean(TWRFlag::wrReport, Report);
    writer.SaveInteger(TWRFlag::wrPage1Hdr, int(FirstPageHeader));
    writer.SaveInteger(TWRFlag::wrPage1Ftr, int(FirstPageFooter));
    writer.SaveInteger(TWRFlag::wrPageMidHdr, int(MidPageHeader));
    writer.SaveInteger(TWRFlag::wrPageMidFtr, int(MidPageFooter));
    writer.SaveInteger(TWRFlag::wrPageNHdr, int(LastPageHeader));
    writer.SaveInteger(TWRFlag::wrPageNFtr, int(LastPageFooter));
    writer.SaveFloat(TWRFlag::wrHdr1Ht, Header1Ht);
    writer.SaveFloat(TWRFlag::wrHdr2Ht, Header2Ht);
    writer.SaveFloat(TWRFlag::wrFtr1Ht, Footer1Ht);
    writer.SaveFloat(TWRFlag::wrFtr2Ht, Footer2Ht);
    writer.SaveFloat(TWRFlag::wrHeaderMargin, HeaderMargin);
    writer.SaveFloat(TWRFlag::wrBaseMargin, BaseMargin);
    writer.SaveBoolean(TWRFlag::wrEnableCustomPage, EnableCustomPage);
    writer.SaveFloat(TWRFlag::wrCustomPage, CustomPageLength);
    writer.SaveString(TWRFlag::wrSource, DataSource);
    writer.SaveInteger(TWRFlag::wrStartPage, StartPage);
    writer.SaveFloat(TWRFlag::wrPatternFactor, PatternFactor);
    writer.SaveBoolean(TWRFlag::wrEmbedded, EmbedSysFiles);
    if (EmbedSysFiles) {
        // A header that borrowed no libraries carries empty ones, so the file still
        // reads back whole.
        writeEmbedded(writer, TWRFlag::wrSymFile, [this](QIODevice &s) {
            if (SymbolList)
                SymbolList->SaveToStream(s);
        });
        writeEmbedded(writer, TWRFlag::wrPatternFile, [this](QIODevice &s) {
            if (PatternList)
                PatternList->SaveToStream(s);
            else
                TPatternList().SaveToStream(s);
        });
        writeEmbedded(writer, TWRFlag::wrKeywords, [this](QIODevice &s) {
            if (KeyWordList)
                KeyWordList->SaveToStream(s);
            else
                TKeyList().SaveToStream(s);
        });
    }
    writer.SaveFlag(TWRFlag::wrEnd);
    return true;
}

void TLVHeader::CheckOwnsLibraries() const
{
    // Loading into borrowed libraries would rewrite the lender's.
    if (!fOwnsSysFiles)
        throw Exception(QStringLiteral("A compiled-log header that does not own its libraries cannot load them"));
}

void TLVHeader::LoadEmbedded(TWRReader &reader, int tag)
{
    CheckOwnsLibraries();
    const qint64 count = reader.ReadInt64();
    // A damaged count must not make us allocate what the file cannot hold.
    reader.CheckRemaining(count);
    QByteArray bytes = reader.ReadBytes(count);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Each library is loaded aside and only then put in place, so a library shared
    // with another header is never rewritten and a failed load keeps the old one.
    switch (tag) {
    case tagOf(TWRFlag::wrSymFile): {
        auto list = std::make_shared<TSymbolList>();
        list->LoadFromStream(buffer);
        SymbolList = std::move(list);
        break;
    }
    case tagOf(TWRFlag::wrPatternFile): {
        auto list = std::make_shared<TPatternList>();
        list->LoadFromStream(buffer);
        PatternList = std::move(list);
        break;
    }
    default: {
        auto list = std::make_shared<TKeyList>();
        list->LoadFromStream(buffer);
        KeyWordList = std::move(list);
        break;
    }
    }
}

void TLVHeader::LoadSettingsFiles()
{
    CheckOwnsLibraries();
    // Each path getter may have to ask the user for the file; that question goes
    // through the message service, which in batch runs and tests picks nothing.
    auto symbols = std::make_shared<TSymbolList>();
    symbols->LoadFromFile(GetSymbolFileName());
    SymbolList = std::move(symbols);

    auto patterns = std::make_shared<TPatternList>();
    patterns->LoadFromFile(GetPatternFileName(), true);
    PatternList = std::move(patterns);

    auto keys = std::make_shared<TKeyList>();
    keys->LoadKeysFromFile(GetKeywordFileName());
    KeyWordList = std::move(keys);
}

bool TLVHeader::Load(TWRReader &reader)
{
    EmbedSysFiles = false;
    if (reader.ReadFlag() != tagOf(TWRFlag::wrHeader))
        return false;
    // The file does not hold them; what an earlier compilation left here belongs
    // to another borehole.
    MacroCollar = 0.0;
    MacroElev = 0.0;

    for (;;) {
        const quint8 tag = reader.ReadFlag();
        if (tag == tagOf(TWRFlag::wrEnd))
            break;
        switch (tag) {
        case tagOf(TWRFlag::wrVersion): version = reader.ReadInteger(); break;
        case tagOf(TWRFlag::wrPage): PageStyle = TPageStyle(readOrdinal(reader, psCustom)); break;
        case tagOf(TWRFlag::wrMarginX): marginX = reader.ReadInteger(); break;
        case tagOf(TWRFlag::wrMarginY): marginY = reader.ReadInteger(); break;
        case tagOf(TWRFlag::wrPageWidth): PageWidth = reader.ReadInteger(); break;
        case tagOf(TWRFlag::wrPageHeight): PageHeight = reader.ReadInteger(); break;
        case tagOf(TWRFlag::wrYScale): YScale = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrXScale): XScale = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrUScalar): UnitScalar = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrCollar): Collar = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrEasting): X = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrNorthing): Y = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrTop): TopDepth = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrBase): BaseDepth = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrCalcDepth): CalcDepth = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrReport): Report = reader.ReadBoolean(); break;
        case tagOf(TWRFlag::wrPage1Hdr): FirstPageHeader = readHeaderType(reader); break;
        case tagOf(TWRFlag::wrPage1Ftr): FirstPageFooter = readFooterType(reader); break;
        case tagOf(TWRFlag::wrPageMidHdr): MidPageHeader = readHeaderType(reader); break;
        case tagOf(TWRFlag::wrPageMidFtr): MidPageFooter = readFooterType(reader); break;
        case tagOf(TWRFlag::wrPageNHdr): LastPageHeader = readHeaderType(reader); break;
        case tagOf(TWRFlag::wrPageNFtr): LastPageFooter = readFooterType(reader); break;
        case tagOf(TWRFlag::wrHdr1Ht): Header1Ht = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrHdr2Ht): Header2Ht = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrFtr1Ht): Footer1Ht = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrFtr2Ht): Footer2Ht = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrHeaderMargin): HeaderMargin = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrBaseMargin): BaseMargin = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrEnableCustomPage): EnableCustomPage = reader.ReadBoolean(); break;
        case tagOf(TWRFlag::wrCustomPage): CustomPageLength = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrSource): DataSource = reader.ReadString(); break;
        case tagOf(TWRFlag::wrStartPage): StartPage = reader.ReadInteger(); break;
        case tagOf(TWRFlag::wrPatternFactor): PatternFactor = reader.ReadFloat(); break;
        case tagOf(TWRFlag::wrEmbedded): EmbedSysFiles = reader.ReadBoolean(); break;
        case tagOf(TWRFlag::wrSymFile):
        case tagOf(TWRFlag::wrPatternFile):
        case tagOf(TWRFlag::wrKeywords):
            // Before a True wrEmbedded these are unknown tags like any other.
            if (EmbedSysFiles)
                LoadEmbedded(reader, tag);
            break;
        default:
            // The stream carries no value lengths: an unknown tag is skipped alone
            // and the next byte is taken as the next tag.
            break;
        }
    }

    if (!EmbedSysFiles)
        LoadSettingsFiles();
    return version == kHeaderVersion;
}

} // namespace wm
