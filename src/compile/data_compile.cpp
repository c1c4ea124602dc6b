#include "compile/data_compile.h"

#include "design/ld_kinds.h"
#include "compile/lv_header.h"
#include "compile/wr_graphics.h"
#include "data/data_module.h"
#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ld_lithology.h"
#include "design/ld_types.h"
#include "foundation/dna.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "resources/key_list.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"

#include <QFileInfo>

#include <functional>
#include <vector>

namespace wm {

namespace {

// Inches per centimetre.
constexpr double kCentimetreScalar = 0.3937007874015748;

// Not blocking: the compilation goes on. The status window shows it and writes it
// to the run's log; without one (batch runs before it exists, tests) the message
// service takes it.
void reportWarning(const QString &text)
{
    if (StatusWindow()) {
        StatusMessage(text);
        return;
    }
    AskUser(TMsgDlgType::mtWarning, QString(), text, mbOK);
}

// Loads one library; load answers whether it worked, or raises. A library that
// fails stays empty, and the warning names its file and why (refused: the text
// of a load that answers False).
void loadLibrary(const QString &what, const QString &path, const QString &refused, const std::function<bool()> &load)
{
    QString reason;
    if (!QFileInfo(path).isFile()) {
        reason = QStringLiteral("the file does not exist");
    } else {
        try {
            if (!load())
                reason = refused;
        } catch (const Exception &e) {
            reason = e.Message();
        } catch (const std::exception &e) {
            reason = QString::fromLocal8Bit(e.what());
        }
    }
    if (!reason.isEmpty())
        reportWarning(QStringLiteral("Warning: the %1 [%2] could not be loaded (%3); the log is compiled without it.")
                          .arg(what, path, reason));
}

// The line the status window shows while an item is compiled: its kind and,
// for an item of the data, the table it draws.
QString stepText(const TldBase &item)
{
    QString text = QStringLiteral("Compiling ") + DesignTypeName(item.ldID);
    if (!item.EntName.isEmpty())
        text += QStringLiteral(" \"") + item.EntName + QLatin1Char('"');
    return text;
}

} // namespace

TWRCompiler::TWRCompiler(TWRDataModule &SomeData, TldBaseList &ATemplate, const QString &Source,
                         const TTimeDateFilter *ADateFilter)
    : Data(&SomeData), Template(&ATemplate), WRList(std::make_unique<TWRBaseList>()), DateFilter(ADateFilter),
      gmrSwap(mrYes), gmr0int(mrOk)
{
    FillHeader(Source);
    LoadLibraries();
    PresetAnswers();
}

TWRCompiler::~TWRCompiler() = default;

void TWRCompiler::FillHeader(const QString &source)
{
    TLVHeader &h = *WRList->Header;
    h.version = 8000;
    h.Collar = Data->Elevation;
    if (const TDNA *s = DNA) {
        h.PageStyle = s->PageStyle;
        h.UnitScalar = s->Inches ? 1.0 : kCentimetreScalar;
        h.HeaderMargin = s->HeaderMargin * h.UnitScalar;
        // Given in the same unit as the header margin, so converted alike: the
        // viewer reads both as inches.
        h.BaseMargin = s->BaseMargin * h.UnitScalar;
        const bool continuous = s->PageStyle == psContinuous;
        h.marginY = continuous ? 0 : s->MarginY;
        h.FirstPageFooter = continuous ? fNone : s->Page1Footer;
        h.MidPageHeader = continuous ? hNone : s->PageMidHeader;
        h.MidPageFooter = continuous ? fNone : s->PageMidFooter;
        h.LastPageHeader = continuous ? hNone : s->PageNHeader;
        h.marginX = s->MarginX;
        h.FirstPageHeader = s->Page1Header;
        h.LastPageFooter = s->PageNFooter;
        h.PageWidth = s->PageWidth;
        h.PageHeight = s->PageHeight;
        h.YScale = s->ScaleY / h.UnitScalar;
        h.XScale = s->ScaleX / h.UnitScalar;
        if (s->UseCollar)
            h.Collar = Data->Collar;
        h.TopDepth = s->StartDepth;
        h.BaseDepth = s->EndDepth;
        h.Report = s->PlotReport;
        h.StartPage = s->StartingPage;
        h.PatternFactor = s->PatternFactor;
        h.EmbedSysFiles = s->EmbedSysFiles;
    }
    h.MacroCollar = Data->Collar;
    h.MacroElev = Data->Elevation;
    h.X = Data->Easting;
    h.Y = Data->Northing;
    h.Header1Ht = Template->Hdr1Ht / 1000.0;
    h.Header2Ht = Template->Hdr2Ht / 1000.0;
    h.Footer1Ht = Template->Ftr1Ht / 1000.0;
    h.Footer2Ht = Template->Ftr2Ht / 1000.0;
    h.DataSource = source;
}

void TWRCompiler::LoadLibraries()
{
    TDNA *s = DNA;
    if (!s)
        return;
    TLVHeader &h = *WRList->Header;
    // The path getters fall back to the default files and may ask for a file
    // through the message service, which in batch runs picks none.
    const QString keywords = s->GetWrKeyWords();
    loadLibrary(QStringLiteral("keyword file"), keywords, QStringLiteral("it is not a keyword file"),
                [&] { return h.KeyWordList->LoadKeysFromFile(keywords); });
    const QString symbols = s->GetWrSymbols();
    loadLibrary(QStringLiteral("symbol library"), symbols, QStringLiteral("it holds no symbols"),
                [&] { return h.SymbolList->LoadFromFile(symbols); });
    const QString patterns = s->GetWrPatterns();
    loadLibrary(QStringLiteral("pattern library"), patterns, QString(), [&] {
        h.PatternList->LoadFromFile(patterns, true);
        return true;
    });
}

void TWRCompiler::PresetAnswers()
{
    const TDNA *s = DNA;
    const bool hideSwap = s && s->HideSwapErrors;
    const bool alwaysSwap = s && s->AlwaysSwap;
    if (hideSwap)
        gmrSwap = alwaysSwap ? mrYesToAll : mrNoToAll;
    else
        gmrSwap = mrYes;
    gmr0int = s && s->HideZeroInterval ? mrYesToAll : mrOk;
}

bool TWRCompiler::Process(IJobFeedback &feedback)
{
    // The header pass takes the title page, headers and footers; the body pass
    // after it, so the log holds the header objects first and draws them first.
    struct TStep {
        TldBase *Item;
        TWRBuilder Build;
    };
    std::vector<TStep> steps;
    for (TldBase *item : *Template) {
        if (item->LocID == liBody || CompilePassOf(item->ldID) != TCompilePass::cpHeader)
            continue;
        if (TWRBuilder build = FindBuilder(item->ldID))
            steps.push_back({item, std::move(build)});
    }
    const std::size_t headerSteps = steps.size();
    for (TldBase *item : *Template) {
        if (item->LocID != liBody || CompilePassOf(item->ldID) != TCompilePass::cpBody)
            continue;
        if (TWRBuilder build = FindBuilder(item->ldID))
            steps.push_back({item, std::move(build)});
    }

    const int total = int(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (feedback.Cancelled())
            return false;
        feedback.Progress(int(i), total);
        TldBase &item = *steps[i].Item;
        feedback.Step(stepText(item));
        TBuilderTables tables;
        if (i >= headerSteps) {
            if (LooksUpData(item.ldID))
                tables.Data = Data->FindDataList(item.EntName, DesignDataKinds(item.ldID));
            if (item.ldID == ldLith)
                tables.Interbeds = Data->FindDataList(item.EntName, DesignDataKinds(ldInterbed));
        }
        steps[i].Build(*this, item, tables);
    }
    return true;
}

ILogViewPage *TWRCompiler::DisplayFromList()
{
    if (!WRList)
        return nullptr;
    const bool undocked = DNA && DNA->SeparateLogView;
    return LogViewHandover().DisplayLog(std::move(WRList), fTabFileName, undocked);
}

void TWRCompiler::UpdateLogView(ILogViewPage &LogView)
{
    if (!WRList)
        return;
    LogViewHandover().UpdateLog(LogView, std::move(WRList));
}

bool TWRCompiler::SaveLog(const QString &fn) { return WRList && WRList->SaveToFile(fn); }

} // namespace wm
