#pragma once
// The property dialogs of the simple shapes of the title page, headers and
// footers: "Header/Footer Line Setup", "Header/Footer Rectangle Setup",
// "Header/Footer Pattern Setup", "Header/Footer Symbol Setup" and "Header/Footer
// Graphic Setup".
#include "designer/ui/property_dlg.h"
#include "foundation/dn_records.h"

#include <QSize>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;

namespace wm {

class TLineStyleButton;
class TldLine;
class TldPattern;
class TldPicture;
class TldRectangle;
class TldSymbol;

// The four edges of a box in display units; Edges() reads them back.
class TBoxDlg : public TPropertyDlg {
public:
    TNumberEdit *LeftIe = nullptr;
    TNumberEdit *TopIe = nullptr;
    TNumberEdit *RightIe = nullptr;
    TNumberEdit *BottomIe = nullptr;

protected:
    TBoxDlg(TldBase &item, const QString &caption, const QString &helpTopic, QWidget *owner);
    QWidget *MakeEdgeGroup();
    void ShowEdges(const TRect &r);
    TRect Edges() const;
    // The warnings on crossed edges, left before top unless topFirst.
    bool CheckEdges(bool topFirst);
    // Location and the control bounds from the box.
    void StoreEdges(const TRect &r);

    // The content of a box that shows a picked pattern or symbol: the edges, and
    // beside them its preview of size, "&Frame" and "&Select". A click on the
    // preview picks as Select does; both call pick. The names are the controls'.
    struct TPickedSide {
        QLabel *Preview = nullptr;
        QCheckBox *FrameCb = nullptr;
        QPushButton *SelectBtn = nullptr;
    };
    TPickedSide MakePickedContent(QSize size, const std::array<const char *, 3> &names, const QString &hint,
                                  const std::function<void()> &pick);
};

class THedLinDlg final : public TBoxDlg {
public:
    explicit THedLinDlg(TldLine &line, QWidget *owner = nullptr);
    TLineStyleButton *LineBtn = nullptr;

protected:
    bool Apply() override;
};

class THdrRectDlg final : public TBoxDlg {
public:
    explicit THdrRectDlg(TldRectangle &rect, QWidget *owner = nullptr);
    QCheckBox *FillCb = nullptr;
    TdnColorButton *FillColorBtn = nullptr;
    TLineStyleButton *LineBtn = nullptr;

protected:
    bool Apply() override;
};

class THdrPatternDlg final : public TBoxDlg {
public:
    explicit THdrPatternDlg(TldPattern &pattern, QWidget *owner = nullptr);
    QCheckBox *PatFrameCb = nullptr;
    QPushButton *PatternBtn = nullptr;
    QLabel *PatternImg = nullptr;

    bool PatFrame = true;
    Pattern_Rec Pattern; // number, size, colours and thickness being edited

    void PatternBtnClick();
    void DrawPreview();

protected:
    bool Apply() override;
};

class THeaderSymDlg final : public TBoxDlg {
public:
    explicit THeaderSymDlg(TldSymbol &symbol, QWidget *owner = nullptr);
    QCheckBox *SymFrameCb = nullptr;
    QPushButton *SymbolBtn = nullptr;
    QLabel *SymbolImg = nullptr;

    bool SymFrame = true;
    TSymbolRec sym;

    void SymbolBtnClick();
    void DrawPreview();

protected:
    bool Apply() override;
};

class TPctDlg final : public TBoxDlg {
public:
    explicit TPctDlg(TldPicture &picture, QWidget *owner = nullptr);
    QCheckBox *StretchCb = nullptr;
    QPushButton *SelectBTN = nullptr;
    QLabel *HEadImg = nullptr;

    // The picture file dialog; a chosen file that gives an image replaces the
    // item's picture and applies at once.
    void SelectBTNClick();
    void ShowPicture();

protected:
    bool Apply() override;

private:
    TldPicture &Picture() const;
    // True when a file was chosen and gave an image.
    bool ChooseFile();
};

bool ExecuteHdrLineDlg(TldBase &item);
bool ExecuteHdrRectDlg(TldBase &item);
bool ExecuteHdrPatDlg(TldBase &item);
bool ExecuteHdrSymDlg(TldBase &item);
bool ExecuteHdrPictDlg(TldBase &item);

} // namespace wm
