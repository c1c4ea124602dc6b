#include "logview/log_page_renderer.h"

#include "compile/lv_header.h"
#include "compile/wr_body.h"
#include "compile/wr_curve.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_header_legends.h"
#include "compile/wr_interval_text.h"
#include "compile/wr_lithology.h"
#include "compile/wr_scale_bar.h"
#include "compile/wr_text_column.h"
#include "compile/wr_well_column.h"
#include "foundation/dn_math.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "platform/clock.h"
#include "platform/screen_metrics.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace wm {

namespace {

// The context must not keep pointing at a canvas that lives only while one
// sheet is drawn, also when the drawing throws.
class TCanvasScope {
public:
    TCanvasScope(TWRDraw &draw, TCanvas &canvas) : draw_(draw) { draw_.SetCanvas(&canvas); }
    ~TCanvasScope() { draw_.SetCanvas(nullptr); }
    TCanvasScope(const TCanvasScope &) = delete;
    TCanvasScope &operator=(const TCanvasScope &) = delete;

private:
    TWRDraw &draw_;
};

} // namespace

TLogPageRenderer::TLogPageRenderer() : TLogPageRenderer(std::make_unique<TWRBaseList>()) {}

TLogPageRenderer::TLogPageRenderer(std::unique_ptr<TWRBaseList> log)
{
    SetLog(std::move(log));
}

// The pages go before the log whose header they point at (member order).
TLogPageRenderer::~TLogPageRenderer() = default;

void TLogPageRenderer::SetLog(std::unique_ptr<TWRBaseList> log)
{
    fPages.reset();
    fPageList.Clear();
    fLog = log ? std::move(log) : std::make_unique<TWRBaseList>();
    SetHeaderInfo();
}

void TLogPageRenderer::SetHeaderInfo()
{
    const TLVHeader &h = *fLog->Header;
    // Every column lays itself out anew for a changed header.
    fDraw.Changed = true;
    fDraw.fKB = h.Collar;
    fDraw.fCollar = h.MacroCollar;
    fDraw.fElevation = h.MacroElev;
    fDraw.fX = h.X;
    fDraw.fY = h.Y;
    fDraw.FStartDepth = h.TopDepth;
    fDraw.FTotalDepth = h.BaseDepth;
    fDraw.CalcDepth = -999.0;
    fDraw.PageWidth = h.PageWidth;
    fDraw.PageHeight = h.PageHeight;
    fDraw.VertMargin = h.marginY;
    fDraw.HorzMargin = h.marginX;
    fDraw.FYScale = h.YScale;
    fDraw.FXScale = h.XScale;
    fDraw.FHeader_1_Ht = h.Header1Ht;
    fDraw.FHeader_2_Ht = h.Header2Ht;
    fDraw.FFooter_1_Ht = h.Footer1Ht;
    fDraw.FFooter_2_Ht = h.Footer2Ht;
    fDraw.HeaderMargin = h.HeaderMargin;
    fDraw.Continuous = h.PageStyle == psContinuous;
    fDraw.PattFactor = h.PatternFactor;
    fDraw.KeyWordList = h.KeyWordList;
    fDraw.PatternList = h.PatternList;
    fDraw.SymbolList = h.SymbolList;
    TakeDrawingSettings();

    // The header may have changed: page again before the next sheet.
    fPages.reset();
    fPaged = false;
    fDepthSettled = false;
}

void TLogPageRenderer::TakeDrawingSettings()
{
    if (const TDNA *settings = DNA) {
        fDraw.AntiAliasing = settings->AntiAliasing;
        fDraw.Inches = settings->Inches;
    }
    fDraw.Today = NowLocal().date();
}

bool TLogPageRenderer::Paginate()
{
    // New page breaks can move texts that cross a page; columns lay out again.
    fDraw.Changed = true;
    fPages.reset();
    fPageList.Clear();
    fPaged = true;
    fDraw.PageCount = 0;
    fPagingError.clear();
    fWarned.clear();
    fCheckedDpis.clear();
    auto pages = std::make_unique<TLVPages>(*fLog->Header);
    try {
        pages->CalculatePages();
    } catch (const Exception &e) {
        fPagingError = e.Message();
        ShowErrorMessage(e.Message(), 0);
        return false;
    }
    fPages = std::move(pages);
    fDraw.PageCount = fPages->Count();
    fDraw.DataSource = fLog->Header->DataSource;
    return true;
}

bool TLogPageRenderer::EnsurePages()
{
    if (!fPaged)
        Paginate();
    return fPages != nullptr;
}

void TLogPageRenderer::SettleCalcDepth()
{
    // A log wholly above depth 0 ends at a negative depth, which reads as not
    // yet known however often it is drawn: one pass settles it.
    if (!EnsurePages() || fDepthSettled || fLog->Header->CalcDepth >= 0.0)
        return;
    // The depth found must not depend on the resolution of whichever output
    // happens to draw first.
    const int dpi = ReferencePPI;
    QImage scratch = NewSheet(dpi);
    if (scratch.isNull())
        return;
    // Every column lays out the whole log when it is drawn, so the first page
    // tells the depth the content reaches; a long log is not drawn page by page.
    if (fPages->Count() > 0) {
        DrawSheet(0, dpi, scratch);
        fLog->Header->CalcDepth = fDraw.CalcDepth;
    }
    fDepthSettled = true;
    Paginate();
    if (!PushesTexts())
        return;
    // Room given at page breaks pushes texts further down than that drawing,
    // which knew no break, found: laid out with every break, the last page
    // tells how far they reach, and every road starts from there. (A
    // continuous log has no breaks, and its pieces run on by that depth.)
    const double reached = LayOutLastPage(dpi);
    TLVHeader &header = *fLog->Header;
    if (fPages && !fPages->Continuous && reached > header.CalcDepth)
        header.CalcDepth = reached;
}

bool TLogPageRenderer::PushesTexts() const
{
    for (int i = 0; i < fLog->Count(); ++i)
        if (dynamic_cast<const TWRLithologyDescription *>(fLog->Items(i)) ||
            dynamic_cast<const TWRIntervaltext *>(fLog->Items(i)) ||
            dynamic_cast<const TWRWellColumn *>(fLog->Items(i)) || dynamic_cast<const TWRTextColumn *>(fLog->Items(i)))
            return true;
    return false;
}

double TLogPageRenderer::LayOutLastPage(int dpi)
{
    fDraw.CalcDepth = fLog->Header->CalcDepth;
    if (!fPages || fPages->Count() == 0)
        return fDraw.CalcDepth;
    // One row of the sheet: the columns lay out the whole output all the same.
    QImage band = NewSheet(dpi, 1);
    if (!band.isNull())
        DrawSheet(fPages->Count() - 1, dpi, band);
    return fDraw.CalcDepth;
}

void TLogPageRenderer::WarnOfTextsCutAtTheEnd(int dpi)
{
    TakeDrawingSettings();
    SettleCalcDepth();
    if (!fPages || fPages->Count() == 0 || dpi <= 0 || fCheckedDpis.contains(dpi))
        return;
    // The context is the screen's: it comes back as it was.
    const int screen = fDraw.DPI();
    fDraw.SetDPI(dpi);
    const int tallest = TallestLabel();
    fDraw.SetDPI(screen);
    if (!PushesTexts() && tallest == 0)
        return;
    fCheckedDpis.insert(dpi);
    const double calcDepth = fDraw.CalcDepth;
    // Labels are left out by pages shorter than they are and where a page
    // break brings them onto each other: every page is laid out once, and
    // says which.
    TLabelsLeftOut leftOut;
    fDraw.LeftOut = &leftOut;
    try {
        LayOutLabelPages(dpi, tallest);
        const double reached = LayOutLastPage(dpi);
        fDraw.LeftOut = nullptr;
        WarnOfTextsCut(reached, leftOut);
    } catch (...) {
        fDraw.LeftOut = nullptr;
        throw;
    }
    fDraw.SetDPI(screen);
    fDraw.CalcDepth = calcDepth;
}

int TLogPageRenderer::TallestLabel() const
{
    int tallest = 0;
    for (int i = 0; i < fLog->Count(); ++i)
        if (const auto *column = dynamic_cast<const TWRBodyRect *>(fLog->Items(i)))
            tallest = std::max(tallest, column->TallestLabel(fDraw));
    return tallest;
}

void TLogPageRenderer::LayOutLabelPages(int dpi, int tallest)
{
    if (tallest <= 0)
        return;
    const TLVHeader &header = *fLog->Header;
    std::set<const TWRBase *> labelled;
    fDraw.SetDPI(dpi);
    for (int i = 0; i < fLog->Count(); ++i)
        if (const auto *column = dynamic_cast<const TWRBodyRect *>(fLog->Items(i));
            column && column->TallestLabel(fDraw) > 0)
            labelled.insert(column);
    QImage band = NewSheet(dpi, 1);
    if (band.isNull())
        return;
    for (int index = 0; index + 1 < fPages->Count(); ++index) {
        const TLVPage &page = *fPages->Items(index);
        // The rows from the page's top depth down to its base, and a row of
        // rounding to spare.
        const double rows = (page.Base - page.Top) / header.YScale * dpi;
        // The columns see a changed header in a whole page's drawing.
        if (rows < tallest + 1 || fDraw.Changed) {
            DrawSheet(index, dpi, band);
            continue;
        }
        fOnlyColumns = labelled;
        try {
            DrawSheet(index, dpi, band);
        } catch (...) {
            fOnlyColumns.clear();
            throw;
        }
        fOnlyColumns.clear();
    }
}

namespace {

// What a warning calls a column of texts.
QString columnKind(const TWRBodyRect &column)
{
    if (dynamic_cast<const TWRScaleBar *>(&column))
        return QStringLiteral("depth scale");
    if (dynamic_cast<const TWRCurve *>(&column))
        return QStringLiteral("curve");
    if (dynamic_cast<const TWRHistText *>(&column))
        return QStringLiteral("bar graph values");
    if (dynamic_cast<const TWRIntervaltext *>(&column))
        return QStringLiteral("interval text");
    if (dynamic_cast<const TWRWellColumn *>(&column))
        return QStringLiteral("well");
    if (dynamic_cast<const TWRTextColumn *>(&column))
        return QStringLiteral("point text");
    return QStringLiteral("description");
}

// The name a warning gives a column: its design item's, or in a log read from
// its file, which keeps no such name, the heading that stands over it.
QString columnName(const TWRBaseList &log, const TWRBodyRect &column)
{
    if (!column.Caption.isEmpty())
        return column.Caption;
    TRect own = column.BoundRect();
    // A depth scale is its axis alone: its heading stands on the side of its
    // labels.
    if (own.Left == own.Right) {
        const auto *bar = dynamic_cast<const TWRScaleBar *>(&column);
        if (!bar || bar->LblLocation != llRight)
            --own.Left;
        if (!bar || bar->LblLocation != llLeft)
            ++own.Right;
    }
    const TWRColumnLegend *heading = nullptr;
    int widest = 0;
    for (int i = 0; i < log.Count(); ++i) {
        const auto *legend = dynamic_cast<const TWRColumnLegend *>(log.Items(i));
        if (!legend)
            continue;
        const TRect r = legend->BoundRect();
        const int overlap = std::min(r.Right, own.Right) - std::max(r.Left, own.Left);
        if (overlap > widest) {
            widest = overlap;
            heading = legend;
        }
    }
    if (!heading)
        return {};
    QStringList titles;
    for (const QString &title : {heading->Title, heading->Title2, heading->Title3})
        if (!title.trimmed().isEmpty())
            titles << title.trimmed();
    return titles.join(QLatin1Char(' '));
}

// Why a column's labels are left out, as the warning says it.
QString leftOutReason(unsigned reasons)
{
    QStringList why;
    if (reasons & TLabelsLeftOut::lrShortBody)
        why << QStringLiteral("the page bodies are shorter than a line of the column");
    if (reasons & TLabelsLeftOut::lrShortDepths)
        why << QStringLiteral("the depths a page shows take up less than a line of the column");
    if (reasons & TLabelsLeftOut::lrShortLog)
        why << QStringLiteral("the log is shorter than a line of the column");
    if (reasons & TLabelsLeftOut::lrCrowded)
        why << QStringLiteral("a page break brings labels of the column onto each other with no room to set them "
                              "apart");
    return why.join(QStringLiteral(", and "));
}

} // namespace

void TLogPageRenderer::WarnOfTextsCut(double reached, const TLabelsLeftOut &leftOut)
{
    const TLVPage &last = *fPages->Items(fPages->Count() - 1);
    // The depth of the first row below the last page's body, where the
    // context has just laid that page out at the output's resolution.
    const bool laidOut = fDraw.CurrPage.Top == last.Top && fDraw.CurrPage.LastPage;
    const double bottom = laidOut ? fDraw.PixelsToDepth(fDraw.BodyMrgnRect.Bottom)
                                  : last.Top + (last.BodyEnd - last.BodyStart) * fLog->Header->YScale;
    // A continuous log runs on for what its texts reach; a paged log ends with
    // its last page, which each column's texts are measured against.
    const bool cutsTexts = !fPages->Continuous || reached > bottom + 1e-9;
    QStringList cut, passed;
    // Each output that cuts or moves them says so once for the paging.
    const auto add = [this](QStringList &lines, const QString &line) {
        if (fWarned.contains(line))
            return;
        fWarned.insert(line);
        lines.append(line);
    };
    // A column that nothing names is told from others of its kind by its
    // number among them across the log, from the left.
    std::map<const TWRBodyRect *, QString> names;
    std::map<QString, std::vector<const TWRBodyRect *>> kinds;
    for (int i = 0; i < fLog->Count(); ++i)
        if (const auto *column = dynamic_cast<const TWRBodyRect *>(fLog->Items(i))) {
            const QString caption = columnName(*fLog, *column);
            kinds[columnKind(*column)].push_back(column);
            if (!caption.isEmpty())
                names[column] = QStringLiteral(" \"%1\"").arg(caption);
        }
    for (auto &[kind, columns] : kinds) {
        if (columns.size() < 2)
            continue;
        std::stable_sort(columns.begin(), columns.end(), [](const TWRBodyRect *a, const TWRBodyRect *b) {
            return a->BoundRect().Left < b->BoundRect().Left;
        });
        for (std::size_t k = 0; k < columns.size(); ++k)
            names.try_emplace(columns[k], QStringLiteral(" %1").arg(k + 1));
    }
    for (int i = 0; i < fLog->Count(); ++i) {
        const auto *column = dynamic_cast<const TWRBodyRect *>(fLog->Items(i));
        if (!column)
            continue;
        const auto named = names.find(column);
        const QString name = named == names.end() ? QString() : named->second;
        const QString text = cutsTexts ? column->FirstTextBelow(bottom, fDraw) : QString();
        if (!text.isEmpty())
            add(cut, QStringLiteral("The texts of the %1 column%2 run on past the bottom of the last page and are "
                                    "cut off there, from \"%3\" on.")
                         .arg(columnKind(*column), name, text));
        // Pages a line of a column cannot stand on pass its texts on.
        const TWRBodyRect::TPassedTexts moved = fPages->Continuous ? TWRBodyRect::TPassedTexts{}
                                                                    : column->TextsPastShortPages(fDraw);
        if (moved.Count == 1)
            add(passed, QStringLiteral("In the %1 column%2, the pages are shorter than a line of the column: \"%3\" "
                                       "is moved on to a later page.")
                            .arg(columnKind(*column), name, moved.First));
        else if (moved.Count > 1)
            add(passed, QStringLiteral("In the %1 column%2, the pages are shorter than a line of the column: \"%3\" "
                                       "and %4 more of its texts are moved on to later pages.")
                            .arg(columnKind(*column), name, moved.First)
                            .arg(moved.Count - 1));
        // Labels stand beside their depths: a page too short for one leaves
        // it out.
        const auto labels = leftOut.Owners.find(column);
        if (labels == leftOut.Owners.end())
            continue;
        const QString why = leftOutReason(labels->second.Reasons);
        if (labels->second.Count == 1)
            add(passed, QStringLiteral("In the %1 column%2, %3: \"%4\" is left out.")
                            .arg(columnKind(*column), name, why, labels->second.First));
        else
            add(passed, QStringLiteral("In the %1 column%2, %3: \"%4\" and %5 more of its labels are left out.")
                            .arg(columnKind(*column), name, why, labels->second.First)
                            .arg(labels->second.Count - 1));
    }
    QStringList lines;
    if (!cut.isEmpty())
        lines << cut << QStringLiteral("A wider column, a smaller font or a larger scale makes room for them.");
    if (!passed.isEmpty())
        lines << passed << QStringLiteral("Longer pages, or a smaller font, give each page room for a line.");
    if (!lines.isEmpty())
        ShowWarningMessage(lines.join(QLatin1Char('\r')), 0);
}

bool TLogPageRenderer::LayoutCurrent() const
{
    return fPaged && (!fPages || fDepthSettled || fLog->Header->CalcDepth >= 0.0);
}

const TLVPages *TLogPageRenderer::SettledPages() const { return LayoutCurrent() ? fPages.get() : nullptr; }

int TLogPageRenderer::PageCount()
{
    SettleCalcDepth();
    return fPages ? fPages->Count() : 0;
}

const TLVPages *TLogPageRenderer::Pages()
{
    SettleCalcDepth();
    return fPages.get();
}

const TLVPage *TLogPageRenderer::Page(int index)
{
    if (index < 0 || index >= PageCount())
        return nullptr;
    return fPages->Items(index);
}

QSize TLogPageRenderer::SheetSize(int dpi) const
{
    // Page and margins rounded one by one, as they are placed on the sheet.
    return QSize(MulDiv(fDraw.PageWidth, dpi, 1000) + 2 * MulDiv(fDraw.HorzMargin, dpi, 1000),
                 MulDiv(fDraw.PageHeight, dpi, 1000) + 2 * MulDiv(fDraw.VertMargin, dpi, 1000));
}

QImage TLogPageRenderer::NewSheet(int dpi, int rows)
{
    if (dpi <= 0)
        return {};
    QSize size = SheetSize(dpi);
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    if (rows >= 0)
        size.setHeight(rows);
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

QImage TLogPageRenderer::RenderPage(int index, int dpi)
{
    TakeDrawingSettings();
    SettleCalcDepth();
    if (!fPages || index < 0 || index >= fPages->Count())
        return {};
    QImage image = NewSheet(dpi);
    if (!image.isNull())
        DrawSheet(index, dpi, image);
    return image;
}

QImage TLogPageRenderer::RenderBand(int index, int dpi, int y0, int rows)
{
    SettleCalcDepth();
    if (!fPages || index < 0 || index >= fPages->Count() || y0 < 0 || rows <= 0 ||
        qint64(y0) + rows > SheetSize(dpi).height())
        return {};
    QImage image = NewSheet(dpi, rows);
    if (!image.isNull())
        DrawSheet(index, dpi, image, y0);
    return image;
}

void TLogPageRenderer::DrawSheet(int index, int dpi, QImage &image, int bandTop)
{
    fDraw.SetDPI(dpi);
    fPages->Items(index)->PgNum = index + fLog->Header->StartPage;
    DrawOnSheet(fDraw, *fPages, index, image, fDraw.PageWidthP(), fDraw.PageHeightP(), fDraw.HorzMarginP(),
                fDraw.VertMarginP(), index + fLog->Header->StartPage, fPageList, bandTop);
}

void TLogPageRenderer::DrawOnSheet(TWRDraw &draw, const TLVPages &pages, int index, QPaintDevice &image, int width,
                                   int height, int mx, int my, int pgNum, TPageList &pageList, int bandTop) const
{
    const int sheetHeight = height + 2 * my;

    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.SetBandOffset(0, bandTop, QSize(image.width(), sheetHeight));
    TCanvasScope canvasScope(draw, canvas);
    draw.BufferHt = sheetHeight;
    draw.SetOffsetX(0);
    draw.SetOffsetY(0);
    // The whole sheet is in view, also when the image holds a band of it; a
    // one-page sheet is far taller than the context's page.
    draw.SetViewRect(TRect{0, 0, draw.PixelsToUnits(image.width()), draw.PixelsToUnits(sheetHeight)});

    // Every page of the output is entered as if it stood on a sheet above or
    // below this one: texts placed for page breaks further down lie where the
    // whole log has them, so a page drawn alone shows what it shows among all.
    EnterPages(draw, pages, index, pages.Count(), TRect{mx, my, mx + width, my + height}, sheetHeight, pageList);
    draw.CurrPage.PgNum = pgNum;
    draw.PageInfo = &pageList;
    DrawPage(draw);
}

void EnterPages(TWRDraw &draw, const TLVPages &pages, int index, int count, const TRect &pageRect, int sheetHeight,
                TPageList &pageList)
{
    const auto enter = [&](const TLVPage &page, int offset) {
        draw.CurrPage = page;
        draw.CurrPageRect = TRect{pageRect.Left, pageRect.Top + offset, pageRect.Right, pageRect.Bottom + offset};
        draw.CurrPageBodyTop = draw.DepthToPixels(page.Top);
        draw.CurrPageBodyBase = draw.DepthToPixels(std::min(page.Base, draw.FTotalDepth));
    };
    pageList.Clear();
    for (int k = 0; k < count; ++k) {
        const TLVPage &page = *pages.Items(k);
        enter(page, (k - index) * sheetHeight);
        pageList.AddPage(page.Top, page.Base, draw.CurrPageBodyTop, draw.CurrPageBodyBase);
    }
    pageList.Layouts = &pages.Layouts();
    enter(*pages.Items(index), 0);
}

void TLogPageRenderer::DrawPage(TWRDraw &draw) const
{
    const TLVHeader &header = *fLog->Header;
    if (header.CalcDepth >= 0.0 && draw.CalcDepth < 0.0)
        draw.CalcDepth = header.CalcDepth;
    if (fOnlyColumns.empty())
        fLog->Draw(draw);
    else
        fLog->Draw(draw, [this](const TWRBase &object) { return fOnlyColumns.count(&object) > 0; });
    // Columns keep layouts built for this header; they rebuild them when the
    // header changes or when they see another resolution or scale.
    if (fOnlyColumns.empty())
        draw.Changed = false;
    if (draw.CalcDepth < 0.0)
        draw.CalcDepth = draw.FTotalDepth;
}

} // namespace wm
