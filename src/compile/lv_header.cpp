#include "compile/lv_header.h"

#include "compile/wr_properties.h"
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

// An ordinal stored as an integer and checked when read.
template <class T>
void ordinal(TWRProperties &properties, TWRFlag tag, T &field, T last)
{
    properties.Custom(
        tag, [&field, tag](TWRWriter &writer) { writer.SaveInteger(tag, int(field)); },
        [&field, last](TWRReader &reader) { field = T(readOrdinal(reader, int(last))); });
}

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

void TLVHeader::describeProperties(TWRProperties &properties)
{
    // The libraries go into the stream only with EmbedSysFiles; before a True
    // wrEmbedded they are read as unknown tags like any other. A header that
    // borrowed no libraries carries empty ones, so the file still reads back whole.
    const auto library = [this, &properties](TWRFlag tag, std::function<void(QIODevice &)> save) {
        properties.Custom(
            tag,
            [this, tag, save](TWRWriter &writer) {
                if (EmbedSysFiles)
                    writeEmbedded(writer, tag, save);
            },
            [this, tag](TWRReader &reader) {
                if (EmbedSysFiles)
                    LoadEmbedded(reader, quint8(tag));
            });
    };
    properties.Integer(TWRFlag::wrVersion, version);
    ordinal(properties, TWRFlag::wrPage, PageStyle, psCustom);
    properties.Integer(TWRFlag::wrMarginX, marginX)
        .Integer(TWRFlag::wrMarginY, marginY)
        .Integer(TWRFlag::wrPageWidth, PageWidth)
        .Integer(TWRFlag::wrPageHeight, PageHeight)
        .Float(TWRFlag::wrYScale, YScale)
        .Float(TWRFlag::wrXScale, XScale)
        .Float(TWRFlag::wrUScalar, UnitScalar)
        .Float(TWRFlag::wrCollar, Collar)
        .Float(TWRFlag::wrEasting, X)
        .Float(TWRFlag::wrNorthing, Y)
        .Float(TWRFlag::wrTop, TopDepth)
        .Float(TWRFlag::wrBase, BaseDepth)
        .Float(TWRFlag::wrCalcDepth, CalcDepth)
        .Boolean(TWRFlag::wrReport, Report);
    ordinal(properties, TWRFlag::wrPage1Hdr, FirstPageHeader, hHeader2);
    ordinal(properties, TWRFlag::wrPage1Ftr, FirstPageFooter, fFooter2);
    ordinal(properties, TWRFlag::wrPageMidHdr, MidPageHeader, hHeader2);
    ordinal(properties, TWRFlag::wrPageMidFtr, MidPageFooter, fFooter2);
    ordinal(properties, TWRFlag::wrPageNHdr, LastPageHeader, hHeader2);
    ordinal(properties, TWRFlag::wrPageNFtr, LastPageFooter, fFooter2);
    properties.Float(TWRFlag::wrHdr1Ht, Header1Ht)
        .Float(TWRFlag::wrHdr2Ht, Header2Ht)
        .Float(TWRFlag::wrFtr1Ht, Footer1Ht)
        .Float(TWRFlag::wrFtr2Ht, Footer2Ht)
        .Float(TWRFlag::wrHeaderMargin, HeaderMargin)
        .Float(TWRFlag::wrBaseMargin, BaseMargin)
        .Boolean(TWRFlag::wrEnableCustomPage, EnableCustomPage)
        .Float(TWRFlag::wrCustomPage, CustomPageLength)
        .String(TWRFlag::wrSource, DataSource)
        .Integer(TWRFlag::wrStartPage, StartPage)
        .Float(TWRFlag::wrPatternFactor, PatternFactor)
        .Boolean(TWRFlag::wrEmbedded, EmbedSysFiles);
    library(TWRFlag::wrSymFile, [this](QIODevice &s) {
        if (SymbolList)
            SymbolList->SaveToStream(s);
    });
    library(TWRFlag::wrPatternFile, [this](QIODevice &s) {
        if (PatternList)
            PatternList->SaveToStream(s);
        else
            TPatternList().SaveToStream(s);
    });
    library(TWRFlag::wrKeywords, [this](QIODevice &s) {
        if (KeyWordList)
            KeyWordList->SaveToStream(s);
        else
            TKeyList().SaveToStream(s);
    });
}

bool TLVHeader::Save(TWRWriter &writer)
{
    writer.SaveFlag(TWRFlag::wrHeader);
    TWRProperties properties;
    describeProperties(properties);
    properties.SaveAll(writer);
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

    TWRProperties properties;
    describeProperties(properties);
    // The stream carries no value lengths: an unknown tag is skipped alone and
    // the next byte is taken as the next tag.
    for (quint8 tag = reader.ReadFlag(); tag != tagOf(TWRFlag::wrEnd); tag = reader.ReadFlag())
        properties.Load(tag, reader);

    if (!EmbedSysFiles)
        LoadSettingsFiles();
    return version == kHeaderVersion;
}

} // namespace wm
