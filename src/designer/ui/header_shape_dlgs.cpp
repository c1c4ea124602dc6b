/*
 * Edits the line, rectangle, pattern, symbol and picture items of a header or footer, one dialog
 * for each, over a shared base that shows, checks and stores the four edges. A constructor builds
 * the controls and loads them from the item; Apply checks the edges first, except for the line,
 * and then writes the controls back. The pattern and symbol dialogs edit a copy of the item's look
 * and redraw a small preview from it, so the item changes only in Apply. The picture dialog puts a
 * chosen image straight into the item.
 */
#include "designer/ui/header_shape_dlgs.h"

#include "design/ld_header_shapes.h"
#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "designer/item_dialog_math.h"
#include "designer/ui/dialog_parts.h"
#include "designer/ui/line_style_button.h"
#include "foundation/dna.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "resources/en_raster_tools.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"
#include "resources/ui/dn_color_button.h"
#include "resources/ui/pat_picker_form.h"
#include "resources/ui/symbol_entry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace wm {

namespace {

// These two texts serve the dialogs that check left before top. The pattern box has its own
// wording, chosen in CheckEdges.
const QString kLeftFirst = QStringLiteral("The Left edge value must be less than the Right edge value. ");
const QString kTopFirst = QStringLiteral("The Top edge value must be less than the Bottom edge value. ");

// The image takes the label's current size, so the label needs its fixed size before the first
// preview is drawn in a constructor. A new QImage holds undefined pixels until it is filled.
QImage BlankPreview(const QLabel *label)
{
    QImage image(label->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

// ---- Box edges ----

TBoxDlg::TBoxDlg(TldBase &item, const QString &caption, const QString &helpTopic, QWidget *owner)
    : TPropertyDlg(item, caption, helpTopic, owner)
{
    // The edits exist from here on but sit in no layout yet. A derived constructor places them
    // through MakeEdgeGroup or EdgeGroup before it calls ShowEdges.
    LeftIe = MakeLengthEdit("LeftIe");
    TopIe = MakeLengthEdit("TopIe");
    RightIe = MakeLengthEdit("RightIe");
    BottomIe = MakeLengthEdit("BottomIe");
}

// The line dialog does not use this, since it labels the same four edits as two points.
QWidget *TBoxDlg::MakeEdgeGroup()
{
    return EdgeGroup(this, "PositionGrp", QStringLiteral("&Position"), {LeftIe, TopIe, RightIe, BottomIe});
}

TBoxDlg::TPickedSide TBoxDlg::MakePickedContent(QSize size, const std::array<const char *, 3> &names,
                                               const QString &hint, const std::function<void()> &pick)
{
    // The names go to the preview, the frame check and the button, in that order. The controls are
    // children of the dialog, so the pointers handed back are not the caller's to delete.
    auto *preview = new TClickLabel(this, names[0], hint);
    preview->setFixedSize(size);
    preview->OnClick = pick;
    const TPickedSide picked{preview, NamedCheck(this, names[1], QStringLiteral("&Frame")),
                             NamedButton(this, names[2], QStringLiteral("&Select"), hint)};
    connect(picked.SelectBtn, &QPushButton::clicked, this, pick);
    auto *side = new QVBoxLayout;
    side->addWidget(picked.Preview);
    side->addWidget(picked.FrameCb);
    side->addWidget(picked.SelectBtn);
    auto *content = new QHBoxLayout;
    content->addWidget(MakeEdgeGroup());
    content->addLayout(side);
    SetContent(content);
    return picked;
}

void TBoxDlg::ShowEdges(const TRect &r)
{
    ShowRect(r, LeftIe, TopIe, RightIe, BottomIe);
}

TRect TBoxDlg::Edges() const { return RectOf(LeftIe, TopIe, RightIe, BottomIe); }

// Refuses only crossed edges: equal ones pass, so a box may have no width or no height. Besides
// the order, topFirst also picks the wording. The first failure ends the check and names the edit
// at fault, so one warning appears at a time.
bool TBoxDlg::CheckEdges(bool topFirst)
{
    const TRect r = Edges();
    for (int step = 0; step < 2; ++step) {
        // With topFirst false, step 0 gives top = (true == false), so left and right are compared
        // first and top and bottom in step 1. With topFirst true the two swap places.
        const bool top = (step == 0) == topFirst;
        if (top && r.Top > r.Bottom)
            return RefuseStatus(topFirst ? QStringLiteral("The Bottom must be lower than the Top.") : kTopFirst, TopIe);
        if (!top && r.Left > r.Right)
            return RefuseStatus(topFirst ? QStringLiteral("The Left edge value must be lower than the Right edge value.")
                                : kLeftFirst, LeftIe);
    }
    return true;
}

// Location and the control's pixel bounds describe the same box and have to change together. The
// bounds are derived from r, so the position as typed is kept in Location and does not go through
// pixel rounding.
void TBoxDlg::StoreEdges(const TRect &r)
{
    Item().Location = r;
    Item().ResetBounds(Item().InchsToPixels(r));
}

// ---- Line ----

THedLinDlg::THedLinDlg(TldLine &line, QWidget *owner)
    : TBoxDlg(line, QStringLiteral("Header/Footer Line Setup"), QStringLiteral("log_designer_header_footer_lines"),
              owner)
{
    setObjectName(QStringLiteral("HedLinDlg"));
    // The inherited edits are renamed to suit the ends of a line: Left and Top hold the first
    // point, Right and Bottom the second.
    LeftIe->setObjectName(QStringLiteral("X1Ie"));
    TopIe->setObjectName(QStringLiteral("Y1Ie"));
    RightIe->setObjectName(QStringLiteral("X2Ie"));
    BottomIe->setObjectName(QStringLiteral("Y2Ie"));
    LineBtn = new TLineStyleButton(false, this);
    auto *content = new QVBoxLayout;
    content->addWidget(EdgeGroup(this, "PositionGrp", QStringLiteral("&Position"), {LeftIe, TopIe, RightIe, BottomIe},
                                 {QStringLiteral("X1"), QStringLiteral("Y1"), QStringLiteral("X2"),
                                  QStringLiteral("Y2")}));
    content->addWidget(LineBtn);
    SetContent(content);

    // The ends as they are on the page now.
    line.SetLocation();
    ShowEdges(line.Location);
    LineBtn->LoadPen(line.ldPen);
}

bool THedLinDlg::Apply()
{
    auto &line = static_cast<TldLine &>(Item());
    const TRect r = Edges();
    // The edges are not checked here, because a line may run in any direction: X1 greater than X2
    // is valid. The rectangle merely carries the two points, and SetLine takes the place of
    // StoreEdges.
    line.SetLine(r.Left, r.Top, r.Right, r.Bottom);
    LineBtn->SavePen(line.ldPen);
    return true;
}

// ---- Rectangle ----

THdrRectDlg::THdrRectDlg(TldRectangle &rect, QWidget *owner)
    : TBoxDlg(rect, QStringLiteral("Header/Footer Rectangle Setup"),
              QStringLiteral("log_designer_header_footer_rectangles"), owner)
{
    setObjectName(QStringLiteral("HdrRectDlg"));
    FillCb = NamedCheck(this, "FillCb", QStringLiteral("&Fill"));
    FillColorBtn = MakeColorButton("FillColorBtn", QString());
    LineBtn = new TLineStyleButton(false, this);
    auto *fill = new QHBoxLayout;
    fill->addWidget(FillCb);
    fill->addWidget(FillColorBtn);
    fill->addWidget(LineBtn);
    auto *content = new QVBoxLayout;
    content->addWidget(MakeEdgeGroup());
    content->addLayout(fill);
    SetContent(content);

    ShowEdges(rect.Location);
    FillCb->setChecked(rect.FillBG);
    FillColorBtn->SetColor(rect.Background);
    LineBtn->LoadPen(rect.ldPen);
}

bool THdrRectDlg::Apply()
{
    // The check comes before the first write, so a refused Apply leaves the rectangle as it was.
    if (!CheckEdges(false))
        return false;
    auto &rect = static_cast<TldRectangle &>(Item());
    StoreEdges(Edges());
    LineBtn->SavePen(rect.ldPen);
    rect.FillBG = FillCb->isChecked();
    rect.Background = FillColorBtn->Color();
    return true;
}

// ---- Pattern box ----

THdrPatternDlg::THdrPatternDlg(TldPattern &pattern, QWidget *owner)
    : TBoxDlg(pattern, QStringLiteral("Header/Footer Pattern Setup"),
              QStringLiteral("log_designer_header_footer_patterns"), owner)
{
    setObjectName(QStringLiteral("HdrPatternDlg"));
    const QString pickHint =
        QStringLiteral("Click here or on the symbol itself to bring up the symbol picker.");
    // The preview's click and the button both end in PatternBtnClick. They can fire only after the
    // constructor is done, when PatternImg is set.
    const TPickedSide picked =
        MakePickedContent({120, 80}, {"PatternImg", "PatFrameCb", "PatternBtn"}, pickHint, [this] { PatternBtnClick(); });
    PatternImg = picked.Preview;
    PatFrameCb = picked.FrameCb;
    PatFrameCb->setToolTip(QStringLiteral("Place a border around the symbol."));
    PatternBtn = picked.SelectBtn;

    ShowEdges(pattern.Location);
    PatFrame = pattern.Frame;
    // A working copy of the five pattern values. The picker and the preview use this copy, and
    // Apply writes the same five back.
    Pattern.Number = pattern.PatIndex;
    Pattern.Size = pattern.PatDensity;
    Pattern.Thickness = pattern.PatLineWidth;
    Pattern.Foreground = pattern.Foreground;
    Pattern.Background = pattern.Background;
    PatFrameCb->setChecked(PatFrame);
    DrawPreview();

    // The clicked signal comes from the user and not from setChecked, so loading the box above
    // does not draw the preview a second time.
    connect(PatFrameCb, &QCheckBox::clicked, this, [this](bool on) {
        PatFrame = on;
        DrawPreview();
    });
}

void THdrPatternDlg::DrawPreview()
{
    QImage image = BlankPreview(PatternImg);
    {
        // The painter has to finish before the image is turned into a pixmap. The inner block ends
        // it, after the canvas that draws through it.
        QPainter painter(&image);
        TCanvas canvas(painter);
        // A missing library leaves the preview blank rather than failing the dialog.
        try {
            // The corners are the first and last pixels: for the 120 by 80 label they are 0, 0 and
            // 119, 79, which keeps a frame inside the image.
            DrawPatternRect(canvas, Pattern, 0, 0, image.width() - 1, image.height() - 1, PatFrame, true);
        } catch (const std::exception &) {
        }
    }
    PatternImg->setPixmap(QPixmap::fromImage(image));
}

void THdrPatternDlg::PatternBtnClick()
{
    // The picker is given the working copy and the preview's extent. The preview is redrawn only
    // when it reports a choice.
    if (SelectPattern(Pattern, nullptr, 0, 0, PatternImg->width() - 1, PatternImg->height() - 1))
        DrawPreview();
}

bool THdrPatternDlg::Apply()
{
    // Unlike the other boxes, this one compares top and bottom before left and right.
    if (!CheckEdges(true))
        return false;
    auto &pattern = static_cast<TldPattern &>(Item());
    StoreEdges(Edges());
    pattern.Frame = PatFrame;
    pattern.PatIndex = Pattern.Number;
    pattern.PatDensity = Pattern.Size;
    pattern.PatLineWidth = Pattern.Thickness;
    pattern.Background = Pattern.Background;
    pattern.Foreground = Pattern.Foreground;
    return true;
}

// ---- Symbol ----

THeaderSymDlg::THeaderSymDlg(TldSymbol &symbol, QWidget *owner)
    : TBoxDlg(symbol, QStringLiteral("Header/Footer Symbol Setup"),
              QStringLiteral("log_designer_header_footer_symbols"), owner)
{
    setObjectName(QStringLiteral("HeaderSymDlg"));
    const TPickedSide picked =
        MakePickedContent({80, 80}, {"SymbolImg", "SymFrameCb", "SymbolBtn"}, QString(), [this] { SymbolBtnClick(); });
    SymbolImg = picked.Preview;
    SymFrameCb = picked.FrameCb;
    SymbolBtn = picked.SelectBtn;

    ShowEdges(symbol.Location);
    SymFrame = symbol.Frame;
    // Starts from a default record, because a symbol that is not bitmapped fills in only its index
    // and foreground below. Its background and border keep the record's defaults.
    sym = TSymbolRec{};
    sym.Bitmapped = symbol.SymBmp;
    sym.Index = symbol.SymIndex;
    sym.Foreground = symbol.Foreground;
    if (symbol.SymBmp) {
        sym.Background = symbol.Background;
        sym.Border = symbol.Frame;
    }
    SymFrameCb->setChecked(SymFrame);
    DrawPreview();

    connect(SymFrameCb, &QCheckBox::clicked, this, [this](bool on) {
        SymFrame = on;
        DrawPreview();
    });
}

void THeaderSymDlg::DrawPreview()
{
    QImage image = BlankPreview(SymbolImg);
    {
        QPainter painter(&image);
        TCanvas canvas(painter);
        // The preview can be drawn without DNA; the file name is then left empty.
        const QString file = DNA ? DNA->GetWrSymbols() : QString();
        // DrawSymbolText takes the symbol as text, so the record is first written out with a slash
        // between its parts.
        DrawSymbolText(file, canvas, TRect{0, 0, image.width(), image.height()}, false,
                       SymbolRecToStr(sym, QLatin1Char('/')), true);
    }
    SymbolImg->setPixmap(QPixmap::fromImage(image));
}

void THeaderSymDlg::SymbolBtnClick()
{
    // Whatever the picker returns becomes the symbol being edited, and the preview is redrawn in
    // either case. The item itself waits for Apply.
    sym = PickSymbol(sym);
    DrawPreview();
}

bool THeaderSymDlg::Apply()
{
    if (!CheckEdges(false))
        return false;
    auto &symbol = static_cast<TldSymbol &>(Item());
    StoreEdges(Edges());
    symbol.SymBmp = sym.Bitmapped;
    symbol.SymIndex = sym.Index;
    symbol.Foreground = sym.Foreground;
    // For a symbol that is not bitmapped, the item's stored background is left alone, just as the
    // constructor did not read it.
    if (sym.Bitmapped) {
        symbol.Background = sym.Background;
        symbol.Frame = sym.Border;
    }
    // The frame box has the last word over the symbol's own border.
    symbol.Frame = SymFrame;
    return true;
}

// ---- Picture ----

TPctDlg::TPctDlg(TldPicture &picture, QWidget *owner)
    : TBoxDlg(picture, QStringLiteral("Header/Footer Graphic Setup"),
              QStringLiteral("log_designer_header_footer_pictures"), owner)
{
    setObjectName(QStringLiteral("PctDlg"));
    StretchCb = NamedCheck(this, "StretchCb", QStringLiteral("&Stretch To &Fit"));
    SelectBTN = NamedButton(this, "SelectBTN", QStringLiteral("&Browse for Image"));
    auto *preview = new TClickLabel(this, "HEadImg");
    // The preview's size is fixed because ShowPicture scales the image to it, also in the
    // constructor before any layout has run.
    preview->setFixedSize(160, 120);
    preview->setAlignment(Qt::AlignCenter);
    preview->OnClick = [this] { SelectBTNClick(); };
    HEadImg = preview;
    auto *side = new QVBoxLayout;
    side->addWidget(HEadImg);
    side->addWidget(SelectBTN);
    auto *left = new QVBoxLayout;
    left->addWidget(MakeEdgeGroup());
    left->addWidget(StretchCb);
    auto *content = new QHBoxLayout;
    content->addLayout(left);
    content->addLayout(side);
    SetContent(content);

    ShowEdges(picture.Location);
    StretchCb->setChecked(picture.Stretch);
    ShowPicture();
    connect(SelectBTN, &QPushButton::clicked, this, [this] { SelectBTNClick(); });
}

TldPicture &TPctDlg::Picture() const { return static_cast<TldPicture &>(Item()); }

void TPctDlg::ShowPicture()
{
    const TldPicture &picture = Picture();
    if (!picture.HasImage()) {
        // QLabel shows either a pixmap or a text, so the old picture has to give way to the
        // notice.
        HEadImg->setPixmap(QPixmap());
        HEadImg->setText(QStringLiteral("NO IMAGE"));
        return;
    }
    // A fast scale: a camera-sized picture previews without a wait.
    const QImage small =
        picture.Picture->Image.scaled(HEadImg->size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    // The image fits inside the 160 by 120 label with its proportions kept: one of 3000 by 4000
    // becomes 90 by 120 and is centred, and one smaller than the label is enlarged.
    HEadImg->setPixmap(QPixmap::fromImage(small));
}

bool TPctDlg::ChooseFile()
{
    TFileDialogRequest request;
    request.Filter = QStringLiteral(
        "All Raster Images|*.bmp;*.jpg;*.jpeg;*.tif;*.tiff;*.png|Bitmap (*.bmp)|*.bmp|JPEG Interchange Format "
        "(*.jpeg,*.jpg)|*.jpeg;*.jpg|Portable Network Graphic (*.png)|*.png|Targa (*.tga)|*.tga|Tagged Image File "
        "Format (*.tiff,*.tif)|*.tiff;*.tif|All Files (*.*)|*.*");
    request.MustExist = true;
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    // A cancelled dialog counts as no choice, and the item keeps the picture it has.
    if (!answer.Accepted || answer.Path.isEmpty())
        return false;
    // The old picture goes only once a new one came back: no image, no proportions.
    std::unique_ptr<TDibGraphic> loaded = LoadGraphicFromFile(answer.Path);
    if (!loaded || loaded->Empty())
        return false;
    // The image goes into the item at once, not in Apply, and the item takes ownership. Closing
    // the dialog afterwards does not bring the old picture back here.
    Picture().SetPicture(std::move(loaded));
    ShowPicture();
    return true;
}

void TPctDlg::SelectBTNClick()
{
    if (ChooseFile())
        ApplyClick();
}

bool TPctDlg::Apply()
{
    if (!CheckEdges(false))
        return false;
    TldPicture &picture = Picture();
    // Without an image the user is asked first, and answering no refuses the Apply with nothing
    // stored.
    if (!picture.HasImage()) {
        if (!ConfirmMessage(QStringLiteral("No Picture has been selected.\r\n\r\nDo you want to select a picture?"), 0))
            return false;
        // ChooseFile is called directly, since SelectBTNClick would start another apply from
        // within this one. Its result is not needed: if the user cancels, the edges and the
        // stretch flag are still stored.
        ChooseFile();
    }
    picture.Stretch = StretchCb->isChecked();
    TRect r = Edges();
    // With stretch off, Left, Top and Right stay as typed and the bottom is worked out from the
    // picture's proportions, replacing the typed one. Without an image there are no proportions,
    // so the typed bottom stands.
    if (!picture.Stretch && picture.HasImage())
        r.Bottom = KeptPictureBottom(r.Left, r.Top, r.Right, r.Bottom, picture.WHAspectRatio);
    StoreEdges(r);
    // Shows the bottom that was stored, so that the next Apply starts from it and not from the
    // value typed before.
    ShowLength(BottomIe, r.Bottom);
    return true;
}

// ---- Entries ----

bool ExecuteHdrLineDlg(TldBase &item) { return RunItemDialog<TldLine, THedLinDlg>(item); }
// The item type named here has to be the one the dialog's constructor takes, because Apply casts
// Item() to it without a check at run time.
bool ExecuteHdrRectDlg(TldBase &item) { return RunItemDialog<TldRectangle, THdrRectDlg>(item); }
bool ExecuteHdrPatDlg(TldBase &item) { return RunItemDialog<TldPattern, THdrPatternDlg>(item); }
bool ExecuteHdrSymDlg(TldBase &item) { return RunItemDialog<TldSymbol, THeaderSymDlg>(item); }
bool ExecuteHdrPictDlg(TldBase &item) { return RunItemDialog<TldPicture, TPctDlg>(item); }

} // namespace wm
