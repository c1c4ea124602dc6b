#include "logview/log_document.h"

#include "compile/lv_header.h"
#include "foundation/dn_format.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "platform/band_image_pool.h"
#include "resources/key_list.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <tuple>
#include <cmath>
#include <limits>
#include <new>

namespace wm {

namespace {

constexpr double kCmScalar = 0.3937007874015748;
const QString kScaleMessage = QStringLiteral("The Scale must be greater than 0.");
const QString kNoRoomMessage =
    QStringLiteral("The page isn't large enough for this log.\rCheck your page dimensions.");

QString withoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

bool isUsableScale(double scale) { return std::isfinite(scale) && scale > 0.0; }

void setResolution(QImage &image, int dpi)
{
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
}

// Section heights (inches) of a header or footer choice, margin included.
double sectionHeight(int choice, double first, double second, double margin)
{
    switch (choice) {
    case 1: return first + margin;
    case 2: return second + margin;
    default: return 0.0;
    }
}

} // namespace

// The header is worked on in place for a one-page output and must come back
// whatever the drawing does. Columns may keep layouts made for the one page;
// the screen makes its own again.
class THeaderRestore {
public:
    THeaderRestore(TLVHeader &header, TWRDraw &screen)
        : header_(header), screen_(screen), saved_(false), calcDepth_(header.CalcDepth),
          screenCalcDepth_(screen.CalcDepth)
    {
        saved_.Assign(header);
    }
    ~THeaderRestore()
    {
        header_.Assign(saved_);
        // Assign leaves the calculated depth, which the one page sets for its
        // own scale, as it does the screen's that its drawings start from.
        header_.CalcDepth = calcDepth_;
        screen_.CalcDepth = screenCalcDepth_;
        screen_.Changed = true;
    }
    THeaderRestore(const THeaderRestore &) = delete;
    THeaderRestore &operator=(const THeaderRestore &) = delete;

private:
    TLVHeader &header_;
    TWRDraw &screen_;
    TLVHeader saved_;
    double calcDepth_;
    double screenCalcDepth_;
};


QString ScaleRefusal(double scale) { return isUsableScale(scale) ? QString() : kScaleMessage; }

void CopyLogContext(const TWRDraw &screen, TWRDraw &draw)
{
    draw.fKB = screen.fKB;
    draw.fCollar = screen.fCollar;
    draw.fElevation = screen.fElevation;
    draw.fX = screen.fX;
    draw.fY = screen.fY;
    draw.FStartDepth = screen.FStartDepth;
    draw.FTotalDepth = screen.FTotalDepth;
    draw.CalcDepth = screen.CalcDepth;
    draw.PageWidth = screen.PageWidth;
    draw.PageHeight = screen.PageHeight;
    draw.FYScale = screen.FYScale;
    draw.FHeader_1_Ht = screen.FHeader_1_Ht;
    draw.FHeader_2_Ht = screen.FHeader_2_Ht;
    draw.FFooter_1_Ht = screen.FFooter_1_Ht;
    draw.FFooter_2_Ht = screen.FFooter_2_Ht;
    draw.HeaderMargin = screen.HeaderMargin;
    draw.Continuous = screen.Continuous;
    draw.ForceBlack = screen.ForceBlack;
    draw.DataSource = screen.DataSource;
    draw.PattFactor = screen.PattFactor;
    draw.KeyWordList = screen.KeyWordList;
    draw.PatternList = screen.PatternList;
    draw.SymbolList = screen.SymbolList;
    draw.AntiAliasing = screen.AntiAliasing;
    draw.Inches = screen.Inches;
    draw.Today = screen.Today;
    draw.FXScale = 1.0;
}

TLogDocument::TLogDocument()
{
    TWRDraw &d = fRenderer.Context();
    d.fKB = 0.0;
    d.FStartDepth = 0.0;
    d.FTotalDepth = 100.0;
    d.FYScale = 10.0;
    d.FXScale = 1.0;
    d.PageCount = 1;
    d.FHeader_1_Ht = 1000.0;
    d.FHeader_2_Ht = 1000.0;
    d.FFooter_1_Ht = 1000.0;
    d.FFooter_2_Ht = 1000.0;
    if (const TDNA *settings = DNA) {
        d.PageWidth = settings->PageWidth;
        d.PageHeight = settings->PageHeight;
        d.VertMargin = settings->PageStyle != psContinuous ? settings->MarginY : 0;
        d.HorzMargin = settings->MarginX;
        d.HeaderMargin = settings->Inches ? settings->HeaderMargin : settings->HeaderMargin * kCmScalar;
        fRasterStartPage = settings->StartingPage;
    }
}

TLogDocument::~TLogDocument() = default;

TWRBaseList &TLogDocument::WRList()
{
    Touch();
    return fRenderer.Log();
}

TWRDraw &TLogDocument::ScreenDraw()
{
    Touch();
    return fRenderer.Context();
}

void TLogDocument::Quiesce()
{
    if (BeforeUse)
        BeforeUse();
}

const TPageList &TLogDocument::PageList() const { return fViewPages; }

void TLogDocument::SetModified(bool value)
{
    fModified = value;
    if (OnModifiedChange)
        OnModifiedChange(value);
}

// ---- Loading and saving ----

void TLogDocument::LoadFromList(std::unique_ptr<TWRBaseList> &log)
{
    Touch();
    fRenderer.SetLog(std::move(log));
    log.reset();
    SetHeaderInfo();
    Filename.clear();
    SetModified(true);
    namesChanged();
}

bool TLogDocument::LoadFromFile(const QString &fn)
{
    // Loaded beside the shown log, so that a file that does not load leaves the
    // view as it was.
    auto list = std::make_unique<TWRBaseList>();
    try {
        if (!list->LoadFromFile(fn))
            return false;
    } catch (const Exception &e) {
        ShowErrorMessage(QStringLiteral("Unable to load [") + fn + QStringLiteral("] - ") + e.Message(), 0);
        return false;
    } catch (const std::bad_alloc &) {
        ShowErrorMessage(QStringLiteral("Unable to load [") + fn + QStringLiteral("] - Out of memory"), 0);
        return false;
    }
    Touch();
    fRenderer.SetLog(std::move(list));
    SetHeaderInfo();
    Filename = fn;
    fTabFileName.clear();
    SetModified(false);
    namesChanged();
    return true;
}

bool TLogDocument::OpenLogFile(const QString &fn)
{
    if (fn.isEmpty() || !QFileInfo(fn).isFile())
        return false;
    return LoadFromFile(fn);
}

bool TLogDocument::SaveFile(const QString &fn)
{
    Quiesce();
    // The file keeps the depth the log's texts reach; it is settled here so
    // that what is written does not depend on whether a view drew it first.
    GetPageCount();
    if (!fRenderer.Log().SaveToFile(fn))
        return false;
    Filename = fn;
    fTabFileName.clear();
    SetModified(false);
    namesChanged();
    return true;
}

void TLogDocument::namesChanged()
{
    if (OnNameChange)
        OnNameChange();
}

// ---- Layout ----

void TLogDocument::SetHeaderInfo()
{
    Touch();
    fRenderer.SetHeaderInfo();
    fViewPages.Clear();
    // Until a viewport is drawn the view stands on the first page.
    page = fRenderer.Log().Header->StartPage;
}

int TLogDocument::GetPageCount()
{
    Quiesce();
    // What the pages are drawn with may change here (an edited library, the
    // settings' antialiasing, the day the date macro prints): that is a change.
    const TWRDraw &d = fRenderer.Context();
    const auto drawnWith = [&d] {
        return std::make_tuple(d.KeyWordList.get(), d.PatternList.get(), d.SymbolList.get(), d.AntiAliasing,
                               d.Inches, d.Today);
    };
    const auto before = drawnWith();
    const bool current = fRenderer.LayoutCurrent();
    struct TLayingOut {
        bool &flag;
        const bool was;
        ~TLayingOut() { flag = was; }
    } layingOut{fLayingOut, fLayingOut};
    fLayingOut = true;
    ReloadSystemFiles();
    fRenderer.TakeDrawingSettings();
    fRasterStartPage = DNA ? DNA->StartingPage : 1;
    const int count = fRenderer.PageCount();
    if (!current || drawnWith() != before)
        ++fRevision;
    return count;
}

QString TLogDocument::LayoutError()
{
    GetPageCount();
    return fRenderer.PagingError();
}

void TLogDocument::RequireLayout()
{
    const QString error = LayoutError();
    if (!error.isEmpty())
        throw Exception(error);
}

void TLogDocument::WarnOfTextsCutAtTheEnd(int dpi)
{
    if (GetPageCount() > 0)
        fRenderer.WarnOfTextsCutAtTheEnd(dpi);
}

void TLogDocument::ReloadSystemFiles()
{
    TLVHeader &h = *fRenderer.Log().Header;
    TDNA *settings = DNA;
    if (h.EmbedSysFiles || !settings)
        return;
    const QString keyFile = settings->GetWrKeyWords();
    if (!h.KeyWordList || QString::compare(h.KeyWordList->CurrFile, keyFile, Qt::CaseInsensitive) != 0) {
        auto keys = std::make_shared<TKeyList>();
        try {
            if (keys->LoadKeysFromFile(keyFile))
                h.KeyWordList = std::move(keys);
            else
                ReportLoadFailure(keyFile, QStringLiteral("Unable to load [") + keyFile +
                                               QStringLiteral("] - not a keyword file"));
        } catch (const Exception &e) {
            ReportLoadFailure(keyFile, e.Message());
        }
    }
    const QString patternFile = settings->GetWrPatterns();
    if (!h.PatternList || QString::compare(h.PatternList->Filename, patternFile, Qt::CaseInsensitive) != 0) {
        auto patterns = std::make_shared<TPatternList>();
        try {
            patterns->LoadFromFile(patternFile, false);
            h.PatternList = std::move(patterns);
        } catch (const Exception &e) {
            ReportLoadFailure(patternFile, e.Message());
        }
    }
    // Reading the symbol file on every paint is what keeps the view in step with
    // an edited library; an unchanged file need not be read again.
    const QString symbolFile = settings->GetWrSymbols();
    const QDateTime stamp = QFileInfo(symbolFile).lastModified();
    if (!fSymbols || fSymbolPath != symbolFile || fSymbolStamp != stamp) {
        auto symbols = std::make_shared<TSymbolList>();
        try {
            symbols->LoadFromFile(symbolFile);
            fSymbols = std::move(symbols);
            fSymbolPath = symbolFile;
            fSymbolStamp = stamp;
        } catch (const Exception &e) {
            ReportLoadFailure(symbolFile, e.Message());
        }
    }
    if (fSymbols)
        h.SymbolList = fSymbols;

    TWRDraw &d = fRenderer.Context();
    d.KeyWordList = h.KeyWordList;
    d.PatternList = h.PatternList;
    d.SymbolList = h.SymbolList;
}

void TLogDocument::ReportLoadFailure(const QString &file, const QString &message)
{
    // Every paint and output tries the settings' files again; the user hears
    // of a bad file once, and again only when it has changed.
    const QString key = file + QLatin1Char('|') + QFileInfo(file).lastModified().toString(Qt::ISODateWithMs);
    if (fReportedLoadFailures.contains(key))
        return;
    fReportedLoadFailures.insert(key);
    ShowErrorMessage(message, 0);
}

// ---- Texts ----

QString TLogDocument::Caption() const
{
    if (!fTabFileName.isEmpty())
        return QStringLiteral("View - ") + fTabFileName;
    if (!Filename.isEmpty())
        return QStringLiteral("View - ") + withoutExtension(ExtractFileName(Filename));
    return QStringLiteral("View - untitled");
}

QString TLogDocument::PageText()
{
    return QStringLiteral("%1 of %2").arg(page).arg(GetPageCount());
}

QString TLogDocument::ModifiedText() const { return fModified ? QStringLiteral("Modified") : QString(); }

QString TLogDocument::PositionText(int row) const
{
    const double depth = fViewPages.PixelToDepth(row);
    if (!(depth > PageMissingValue))
        return {};
    const double collar = fRenderer.Log().Header->Collar;
    return FormatLocal(QStringLiteral("%.2f (%.2f)"), {TFmtArg(depth), TFmtArg(collar - depth)});
}

QString TLogDocument::PageSizeText() const
{
    const bool inches = DNA ? DNA->Inches : true;
    const double f = inches ? 1.0 : 2.54;
    const TWRDraw &d = fRenderer.Context();
    return FormatLocal(QStringLiteral("%.2f x %.2f %s"),
                       {TFmtArg(d.PageWidth * f / 1000.0), TFmtArg(d.PageHeight * f / 1000.0),
                        TFmtArg(inches ? QStringLiteral("in.") : QStringLiteral("cm."))});
}

QString ViewCaptionToName(const QString &caption)
{
    QString name = caption;
    if (name.endsWith(QLatin1Char(')'))) {
        // Not before the third character, so that a name made only of a
        // bracketed text keeps it.
        const qsizetype p = name.lastIndexOf(QStringLiteral(" ("));
        if (p >= 2)
            name = name.left(p);
    }
    const QString prefix = QStringLiteral("View - ");
    if (name.startsWith(prefix))
        name = name.mid(prefix.size());
    return name;
}

// ---- The side panel ----

TViewOptions TLogDocument::FillViewOptions() const
{
    const TLVHeader &h = *fRenderer.Log().Header;
    TViewOptions o;
    o.StartDepth = h.TopDepth;
    o.EndDepth = h.BaseDepth;
    o.Scale = h.YScale * h.UnitScalar;
    o.UnitsLbl = std::abs(h.UnitScalar - 1.0) <= 1e-7 ? QStringLiteral("units per inch") : QStringLiteral("units per cm");
    o.PageCmb = h.PageStyle == psContinuous ? 1 : 0;
    o.Title = h.Report;
    o.FirstPageHeader = int(h.FirstPageHeader);
    o.FirstPageFooter = int(h.FirstPageFooter);
    o.MidPageHeader = int(h.MidPageHeader);
    o.MidPageFooter = int(h.MidPageFooter);
    o.LastPageHeader = int(h.LastPageHeader);
    o.LastPageFooter = int(h.LastPageFooter);
    o.Margin = h.HeaderMargin / h.UnitScalar;
    o.BaseMargin = h.BaseMargin / h.UnitScalar;
    o.UnitsPerPage = DNA ? DNA->UnitsPerPage : 0.0;
    o.StartPage = h.StartPage;
    o.PatternFactor = h.PatternFactor;
    o.EnableCustomPage = h.EnableCustomPage;
    o.CustomPageLength = h.CustomPageLength;
    return o;
}

bool TLogDocument::ApplyViewOptions(const TViewOptions &o)
{
    // A scale of 0 would give a log of no pages, each covering no depth.
    if (!isUsableScale(o.Scale)) {
        ShowErrorMessage(kScaleMessage, 0);
        return false;
    }
    Touch();
    TDNA *settings = DNA;
    TLVHeader &h = *fRenderer.Log().Header;
    if (settings)
        settings->UnitsPerPage = o.UnitsPerPage;
    h.TopDepth = o.StartDepth;
    h.BaseDepth = o.EndDepth;
    h.YScale = o.Scale / h.UnitScalar;

    if (o.PageCmb == 1) {
        h.PageStyle = psContinuous;
        h.marginY = 0;
    } else {
        h.PageStyle = psPaged;
        h.marginY = settings ? settings->MarginY : h.marginY;
    }
    fRenderer.Context().VertMargin = h.marginY;
    if (settings)
        h.marginX = settings->MarginX;

    h.Report = o.Title;
    h.FirstPageHeader = THeaderType(std::clamp(o.FirstPageHeader, 0, 2));
    h.FirstPageFooter = TFooterType(std::clamp(o.FirstPageFooter, 0, 2));
    h.MidPageHeader = THeaderType(std::clamp(o.MidPageHeader, 0, 2));
    h.MidPageFooter = TFooterType(std::clamp(o.MidPageFooter, 0, 2));
    h.LastPageHeader = THeaderType(std::clamp(o.LastPageHeader, 0, 2));
    h.LastPageFooter = TFooterType(std::clamp(o.LastPageFooter, 0, 2));
    h.HeaderMargin = o.Margin * h.UnitScalar;
    h.BaseMargin = o.BaseMargin * h.UnitScalar;
    h.StartPage = o.StartPage;
    h.PatternFactor = o.PatternFactor;
    h.EnableCustomPage = o.EnableCustomPage;
    h.CustomPageLength = o.CustomPageLength;
    h.CalcDepth = -999.0;

    SetModified(true);
    if (!Filename.isEmpty()) {
        // The changed log is no longer that file.
        fTabFileName = ExtractFileName(Filename);
        Filename.clear();
        namesChanged();
    }
    SetHeaderInfo();
    return true;
}

bool CalculateViewScale(const TLVHeader &header, const TViewOptions &options, TScaleCalculator which,
                        double &scale)
{
    const double available = header.PageHeight / 1000.0;
    const double m = options.Margin * header.UnitScalar;
    const double head = sectionHeight(options.FirstPageHeader, header.Header1Ht, header.Header2Ht, m);
    const int footChoice = options.PageCmb == 1 ? options.LastPageFooter : options.FirstPageFooter;
    const double foot = sectionHeight(footChoice, header.Footer1Ht, header.Footer2Ht, m);
    const double body = available - head - foot;
    const double depth = which == TScaleCalculator::UnitsPerPage ? options.UnitsPerPage
                                                                  : std::abs(options.EndDepth - options.StartDepth);
    // With no body the scale is infinite, with no depth it is nothing: neither
    // gives a log that can be drawn.
    const double s = depth / body + 1e-9;
    if (!(body > 0.0) || !(depth > 0.0) || !std::isfinite(s)) {
        ShowWarningMessage(kNoRoomMessage, 0);
        return false;
    }
    scale = s * header.UnitScalar;
    return true;
}

// ---- Painting without a widget ----

TScrollRanges ViewScrollRanges(const TLogDocument::TViewGeometry &g, QSize viewport)
{
    TScrollRanges r;
    const int neededWidth = g.Width + 2 * g.XMargin;
    if (viewport.width() < neededWidth) {
        r.HorzMax = neededWidth - viewport.width();
        r.HorzLarge = r.HorzMax / 5;
        r.HorzSmall = r.HorzMax / 20;
    }
    r.VertMax = std::max(0, g.SheetHeight() * g.Count - viewport.height());
    r.VertLarge = g.Height / 5;
    r.VertSmall = g.Height / 20;
    return r;
}

TScrollRanges TLogDocument::ScrollRanges(QSize viewport) { return ViewScrollRanges(ViewGeometry(), viewport); }

TLogDocument::TViewGeometry TLogDocument::ViewGeometry()
{
    TViewGeometry g;
    g.Count = GetPageCount();
    TWRDraw &d = fRenderer.Context();
    g.Dpi = ScreenPPI();
    d.SetDPI(g.Dpi);
    g.Width = d.PageWidthP();
    g.Height = d.PageHeightP();
    g.XMargin = d.HorzMarginP();
    g.YMargin = d.VertMarginP();
    g.StartPage = fRenderer.Log().Header->StartPage;
    return g;
}

QSize TLogDocument::SheetStep()
{
    GetPageCount();
    TWRDraw &d = fRenderer.Context();
    d.SetDPI(ScreenPPI());
    return {d.PageWidthP(), d.PageHeightP() + 2 * d.VertMarginP()};
}

QImage TLogDocument::RenderViewport(QSize viewport, int scrollX, int scrollY)
{
    if (fRenderer.Log().Count() == 0 || viewport.isEmpty())
        return {};
    // The calculated depth is settled before the layout, so one pass shows the
    // pages the viewer keeps.
    const TViewGeometry geometry = ViewGeometry();
    const int count = geometry.Count;
    const TLVPages *pages = fRenderer.Pages();

    TWRDraw &d = fRenderer.Context();
    const int dpi = geometry.Dpi;
    d.SetOffsetX(scrollX);
    d.SetOffsetY(scrollY);
    d.SetViewRect(d.ScaleScreenToUnitRect(TRect{0, 0, viewport.width(), viewport.height()}));

    QImage image(viewport, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    setResolution(image, dpi);
    image.fill(QColor(192, 192, 192));
    fViewPages.Clear();
    if (!pages)
        return image;

    // The screen context only places the pages: each is drawn on its own.
    QPainter painter(&image);
    TCanvas canvas(painter);

    const TLVHeader &h = *fRenderer.Log().Header;
    const int width = geometry.Width;
    const int height = geometry.Height;
    const int my = geometry.YMargin;
    const int sheetHeight = geometry.SheetHeight();
    const int left = geometry.XMargin - scrollX;
    const QRect view(0, 0, viewport.width(), viewport.height());
    int top = my - scrollY;
    for (int i = 0; i < count; ++i) {
        const TLVPage &p = *pages->Items(i);
        const int bottom = top + height;
        d.CurrPage = p;
        d.CurrPageRect = TRect{left, top, left + width, bottom};
        d.CurrPageBodyTop = d.DepthToPixels(p.Top);
        d.CurrPageBodyBase = d.DepthToPixels(std::min(p.Base, d.FTotalDepth));
        fViewPages.AddPage(p.Top, p.Base, d.CurrPageBodyTop, d.CurrPageBodyBase);

        if (QRect(QPoint(left, top), QPoint(left + width - 1, bottom - 1)).intersects(view)) {
            page = i + h.StartPage;
            painter.setClipping(false);
            // Drawn whole and cut by the viewport: drawing trims curves to what
            // the device shows, so a page drawn straight into the viewport
            // stepped its fill edges anew wherever the viewport cut it. Drawn
            // so, a page also looks the same as the viewer's page drawn ahead.
            painter.drawImage(left, top, ViewPage(geometry, i));
        }
        // The gap between two sheets is marked across the whole view.
        const int y = bottom + my;
        if (y >= 0 && y <= viewport.height()) {
            painter.setClipping(false);
            canvas.Brush.Color = Qt::black;
            canvas.Brush.Style = bsSolid;
            canvas.FillRect(0, y - 1, viewport.width(), y + 2);
        }
        top += sheetHeight;
    }
    return image;
}

void TLogDocument::PlaceView(const TViewGeometry &g, QSize viewport, int scrollX, int scrollY)
{
    fViewPages.Clear();
    const TLVPages *pages = fRenderer.SettledPages();
    if (!pages || g.Count <= 0)
        return;
    const TWRDraw &screen = fRenderer.Context();
    TWRDraw d;
    d.SetDPI(g.Dpi);
    d.FYScale = screen.FYScale;
    d.FTotalDepth = screen.FTotalDepth;
    const int left = g.XMargin - scrollX;
    int top = g.YMargin - scrollY;
    const int count = std::min(g.Count, pages->Count());
    for (int i = 0; i < count; ++i) {
        const TLVPage &p = *pages->Items(i);
        d.CurrPage = p;
        d.CurrPageRect = TRect{left, top, left + g.Width, top + g.Height};
        fViewPages.AddPage(p.Top, p.Base, d.DepthToPixels(p.Top), d.DepthToPixels(std::min(p.Base, d.FTotalDepth)));
        // RenderViewport's test for a page in view.
        if (top < viewport.height() && top + g.Height > 0 && left < viewport.width() && left + g.Width > 0)
            page = i + g.StartPage;
        top += g.SheetHeight();
    }
}

QImage TLogDocument::ViewPage(const TViewGeometry &g, int index) const
{
    const TLVPages *pages = fRenderer.SettledPages();
    if (!pages || index < 0 || index >= pages->Count() || g.Width <= 0 || g.Height <= 0)
        return {};
    QImage image(g.Width, g.Height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    setResolution(image, g.Dpi);
    image.fill(QColor(192, 192, 192));

    // The screen context as RenderViewport leaves it for this page, scrolled so
    // that the page's corner is the image's.
    const TWRDraw &screen = fRenderer.Context();
    TWRDraw d;
    d.SetDPI(g.Dpi);
    CopyLogContext(screen, d);
    d.FXScale = screen.FXScale;
    d.FReport_Ht = screen.FReport_Ht;
    d.VertMargin = screen.VertMargin;
    d.HorzMargin = screen.HorzMargin;
    d.PageCount = screen.PageCount;
    d.DrawHandles = screen.DrawHandles;
    d.SetOffsetX(g.XMargin);
    d.SetOffsetY(g.YMargin + index * g.SheetHeight());
    d.SetViewRect(d.ScaleScreenToUnitRect(TRect{0, 0, g.Width, g.Height}));

    QPainter painter(&image);
    TCanvas canvas(painter);
    d.SetCanvas(&canvas);
    struct TDetach {
        TWRDraw &draw;
        ~TDetach() { draw.SetCanvas(nullptr); }
    } detach{d};
    d.BufferHt = image.height();
    TPageList pageList;
    EnterPages(d, *pages, index, std::min(g.Count, pages->Count()), TRect{0, 0, g.Width, g.Height}, g.SheetHeight(),
               pageList);
    canvas.Pen.Color = Qt::black;
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    canvas.Brush.Color = Qt::white;
    canvas.Brush.Style = bsSolid;
    canvas.Rectangle(d.CurrPageRect);
    d.PageInfo = &pageList;
    d.CurrPage.PgNum = index + g.StartPage;
    fRenderer.DrawPage(d);
    return image;
}

// ---- Rasters ----

const TLVPages &TLogDocument::PagesForRaster(int index)
{
    // A current layout is only read, so that pages can be drawn on several
    // threads at once; without one, the layout is made here (main thread).
    if (!fRenderer.LayoutCurrent())
        RequireLayout();
    else if (!fRenderer.PagingError().isEmpty())
        throw Exception(fRenderer.PagingError());
    const TLVPages *pages = fRenderer.SettledPages();
    const int n = pages ? pages->Count() : 0;
    if (index < 0 || index >= n)
        throw Exception(FormatLocal(QStringLiteral("Page %d is greater than the Page Count %d"),
                                    {TFmtArg(index), TFmtArg(n)}));
    return *pages;
}

QImage TLogDocument::PageToRaster(int index, int W, int H, int dpi, double density, int xm, int ym)
{
    return RasterPage(PagesForRaster(index), index, W, H, dpi, density, xm, ym);
}

QImage TLogDocument::RasterPage(const TLVPages &pages, int index, int W, int H, int dpi, double density, int xm,
                                int ym) const
{
    return rasterRows(pages, index, W, H, dpi, density, xm, ym, 0, -1);
}

QImage TLogDocument::RasterBand(const TLVPages &pages, int index, int W, int H, int dpi, double density, int xm,
                                int ym, int y0, int rows) const
{
    if (rows < 0)
        rows = 0; // refused below, as any band of no rows
    return rasterRows(pages, index, W, H, dpi, density, xm, ym, y0, rows);
}

double TLogDocument::ReachedDepth(const TLVPages &pages, int index, int W, int H, int dpi, double density, int xm,
                                  int ym) const
{
    double reached = -999.0;
    rasterRows(pages, index, W, H, dpi, density, xm, ym, 0, 1, &reached);
    return reached;
}

QImage TLogDocument::rasterRows(const TLVPages &pages, int index, int W, int H, int dpi, double density, int xm,
                                int ym, int y0, int rows, double *reached) const
{
    const TWRDraw &screen = fRenderer.Context();
    try {
        if (dpi <= 0)
            throw Exception(FormatLocal(QStringLiteral("Invalid resolution %d"), {TFmtArg(dpi)}));
        const int mx = MulDiv(xm, dpi, 1000);
        const int my = MulDiv(ym, dpi, 1000);
        QImage image;
        if (W > 0 && H > 0 && mx >= 0 && my >= 0) {
            const qint64 sheetRows = qint64(H) + 2 * qint64(my);
            if (rows < 0)
                rows = int(std::min<qint64>(sheetRows, std::numeric_limits<int>::max()));
            if (y0 < 0 || rows <= 0 || qint64(y0) + rows > sheetRows)
                throw Exception(FormatLocal(QStringLiteral("Rows %d to %d are not on the sheet of %d rows"),
                                            {TFmtArg(y0), TFmtArg(qint64(y0) + rows - 1), TFmtArg(sheetRows)}));
            image = PooledImage(W + 2 * mx, rows, QImage::Format_RGB32);
        }
        if (image.isNull())
            throw Exception(QStringLiteral("Out of memory"));
        setResolution(image, dpi);
        image.fill(Qt::white);

        TWRDraw draw;
        draw.SetDPI(dpi);
        CopyLogContext(screen, draw);
        draw.VertMargin = ym;
        draw.HorzMargin = xm;
        draw.PageCount = pages.Count();
        draw.PattFactor = screen.PattFactor * density;
        draw.FYScale = fRenderer.Log().Header->YScale;
        if (reached)
            draw.CalcDepth = -999.0;

        const int pgNum = index + fRasterStartPage;
        TPageList pageList;
        fRenderer.DrawOnSheet(draw, pages, index, image, W, H, mx, my, pgNum, pageList, y0);
        if (reached)
            *reached = draw.CalcDepth;
        return image;
    } catch (const Exception &e) {
        throw Exception(FormatLocal(QStringLiteral("%s creating bitmap (%dx%d)"),
                                    {TFmtArg(e.Message()), TFmtArg(W), TFmtArg(H)}));
    } catch (const std::bad_alloc &) {
        throw Exception(FormatLocal(QStringLiteral("%s creating bitmap (%dx%d)"),
                                    {TFmtArg(QStringLiteral("Out of memory")), TFmtArg(W), TFmtArg(H)}));
    }
}

QImage TLogDocument::OnePageToRaster(int header, int footer, double scale, int dpi, double density, int xm, int ym)
{
    // A scale of 0 would make the page infinitely tall.
    if (const QString refusal = ScaleRefusal(scale); !refusal.isEmpty()) {
        ShowErrorMessage(refusal, 0);
        return {};
    }
    const TOnePageSheet sheet(*this, header, footer, scale, dpi, density, xm, ym);
    return sheet.Band(0, sheet.Size().height());
}

QImage TLogDocument::PageBandToRaster(int index, int W, int H, int dpi, double density, int xm, int ym, int y0,
                                      int rows)
{
    return RasterBand(PagesForRaster(index), index, W, H, dpi, density, xm, ym, y0, rows);
}

// ---- One continuous page ----

TOnePageSheet::TOnePageSheet(TLogDocument &doc, int header, int footer, double scale, int dpi, double density,
                             int xm, int ym)
    : fDoc(doc), fDpi(dpi), fDensity(density), fXMargin(xm), fYMargin(ym)
{
    if (const QString refusal = ScaleRefusal(scale); !refusal.isEmpty())
        throw Exception(refusal);
    // The depth the content reaches limits the page as it limits the paged log.
    doc.RequireLayout();
    TLVHeader &h = *doc.WRList().Header;
    fRestore = std::make_unique<THeaderRestore>(h, doc.ScreenDraw());

    // A stored choice out of range counts as none, for the height and the drawing alike.
    header = header >= 0 && header <= 2 ? header : 0;
    footer = footer >= 0 && footer <= 2 ? footer : 0;
    // The sheet is the log itself: a title page would take the one page.
    h.Report = false;
    h.FirstPageHeader = THeaderType(header);
    h.PageStyle = psContinuous;
    h.YScale = scale / h.UnitScalar;
    const double t = ym / 1000.0;
    const double head = sectionHeight(header, h.Header1Ht, h.Header2Ht, h.HeaderMargin) + t;
    // A continuous log ends with its last page's footer: the one chosen here is
    // the one the page makes room for.
    h.FirstPageFooter = TFooterType(footer);
    h.LastPageFooter = TFooterType(footer);
    const double foot = sectionHeight(footer, h.Footer1Ht, h.Footer2Ht, h.HeaderMargin) + t;
    // The page holds the header, the log down to a depth and the footer.
    const auto heightTo = [&](double depth) { return ((depth - h.TopDepth) / h.YScale + head + foot) * 1000.0; };
    const auto drawable = [](double height) { return std::isfinite(height) && std::abs(height) <= 2e9; };
    const double pageHeight = heightTo(h.BaseDepth);
    if (!drawable(pageHeight))
        throw Exception(FormatLocal(QStringLiteral("%s creating bitmap (%dx%d)"),
                                    {TFmtArg(QStringLiteral("Out of memory")),
                                     TFmtArg(MulDiv(h.PageWidth, dpi, 1000)), TFmtArg(0)}));
    h.PageHeight = int(Round(pageHeight));

    // Texts pushed below the end of the log take their room in pixels, so the
    // depth they reach is this sheet's own, not the view's: it is measured on
    // the sheet laid out to the end depth, and the page runs on below the end
    // for them, the footer after them, as a continuous log does.
    h.CalcDepth = h.BaseDepth;
    double reached = h.BaseDepth;
    if (dpi > 0) {
        TLVPages measuring(h);
        measuring.CalculatePages();
        reached = doc.ReachedDepth(measuring, 0, MulDiv(h.PageWidth, dpi, 1000), MulDiv(h.PageHeight, dpi, 1000),
                                   dpi, density, xm, ym);
    }
    // A reach no image could hold is a damaged depth: the log ends at its end.
    const bool runsOn = reached > h.BaseDepth && drawable(heightTo(reached));
    if (runsOn) {
        h.PageHeight = int(Round(heightTo(reached)));
        h.CalcDepth = reached;
    }
    // The sheet's drawings start from that depth, not from the view's.
    doc.ScreenDraw().CalcDepth = h.CalcDepth;

    fPages = std::make_unique<TLVPages>(h);
    fPages->CalculatePages();
    fW = MulDiv(h.PageWidth, dpi, 1000);
    fH = MulDiv(h.PageHeight, dpi, 1000);
    const int mx = dpi > 0 ? MulDiv(xm, dpi, 1000) : 0;
    const int my = dpi > 0 ? MulDiv(ym, dpi, 1000) : 0;
    fSize = QSize(fW + 2 * mx, fH + 2 * my);
}

TOnePageSheet::~TOnePageSheet()
{
    // The header goes back: a change like the one made for the sheet.
    fDoc.Touch();
}

QImage TOnePageSheet::Band(int y0, int rows) const
{
    return fDoc.RasterBand(*fPages, 0, fW, fH, fDpi, fDensity, fXMargin, fYMargin, y0, rows);
}

} // namespace wm
