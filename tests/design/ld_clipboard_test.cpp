/*
 * Exercises copying, cutting and pasting design items through Qt's application clipboard. The
 * fixture places small test items in the sections of a designer's controller and selects them. The
 * controller then writes them as an XML section onto the clipboard, and pasting builds new items
 * from that XML in the current section. The tests compare the results across the item list, the
 * section's controls, the selection, the undo steps and the raw clipboard bytes. The clipboard and
 * the registered kinds are shared by the whole process, so each test starts and ends by resetting
 * them. Locations are thousandths of an inch, so 1000 is 96 pixels here.
 */
#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_header_shapes.h"
#include "design/ld_registry.h"
#include "design/ld_simple_columns.h"
#include "design/ld_undo.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "platform/screen_metrics.h"
#include "test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace wm;

namespace {

// Two test kinds: a header box ("CLIPBOX") and a body column ("CLIPCOL"), each
// with a name, written to and read from its element like every kind.
class TClipItem : public TldBase {
public:
    TClipItem(TldBaseList *list, TldController *controller, TLocId section, bool column)
        : TldBase(list, controller, section), Column(column)
    {
        ldID = column ? ldFillCol : ldHeadRect;
    }
    std::unique_ptr<TldBase> NewItem(TldBaseList *list, TldController *controller, TLocId section) const override
    {
        // The new item gets the same Column value, so it keeps its element name and kind. The name
        // is not handed over; it arrives later through LoadFromXML.
        return std::make_unique<TClipItem>(list, controller, section, Column);
    }
    QString ElementName() const override { return Column ? QStringLiteral("CLIPCOL") : QStringLiteral("CLIPBOX"); }
    void Draw(TCanvas &, const TRect &) override {}
    bool SaveToXML(TXmlNode Node) override
    {
        // SaveItemElement calls the lambda to fill the item's element. With FailSave set, the
        // exception comes after NAME has been added, so the failure leaves a half-filled element
        // behind, and the copy must not publish it.
        return SaveItemElement(Node, [this](TXmlNode n) {
            XmlAddText(n, "NAME", EntName);
            if (FailSave)
                throw Exception(QStringLiteral("out of memory"));
        });
    }
    // Returns true only when a location child was read. An element with just a NAME therefore
    // counts as unreadable, which AnUnreadableItemIsReportedAndTheOthersArePasted relies on.
    bool LoadFromXML(const TXmlNode &Node) override
    {
        bool located = false;
        for (const TXmlNode &c : Node.children()) {
            // Text and comment nodes are passed over. ReadLocationChild gets the first look at an
            // element, and a child it accepts is not examined as a NAME.
            if (c.type() != pugi::node_element || ReadLocationChild(c, located))
                continue;
            if (XmlNameIs(c, "NAME"))
                EntName = XmlText(c);
        }
        return located;
    }
    const bool Column;
    bool FailSave = false;
};

const QString kFormat = QString::fromLatin1(DesignClipboardFormat);

QClipboard &Board() { return *QGuiApplication::clipboard(); }

// Clipboard content without the design format gives an empty array, the same as no content at all,
// so callers can't tell the two apart.
QByteArray ClipboardBytes()
{
    const QMimeData *data = Board().mimeData();
    return data ? data->data(kFormat) : QByteArray();
}

void PutOnClipboard(const QByteArray &bytes)
{
    auto *data = new QMimeData();
    data->setData(kFormat, bytes);
    // The clipboard takes ownership of the QMimeData, so it must not be deleted here.
    Board().setMimeData(data);
}

// Settings, 96 pixels per inch, a status window with a message recorder, the two
// test kinds, an empty clipboard and a designer's controller.
class ClipboardTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;
    // Built with the fixture, before SetUp has set the units and the screen metrics. Items must
    // therefore be placed in the test body, where the conversion to pixels uses 96 per inch.
    std::unique_ptr<TldController> c = TldController::Create();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DNA->Inches = true;
        TScreenMetrics metrics;
        metrics.PixelsPerInch = 96;
        SetScreenMetrics(&metrics);
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
        // Paste finds the kind of an item by its element name, so these names must match what
        // TClipItem::ElementName returns.
        for (bool column : {false, true})
            RegisterDesignKind(column ? QStringLiteral("CLIPCOL") : QStringLiteral("CLIPBOX"),
                               [column](TldBaseList *list, TldController *controller, TLocId section) {
                                   return std::make_unique<TClipItem>(list, controller, section, column);
                               });
        Board().clear();
    }
    void TearDown() override
    {
        // The controller and its items go first, while the kinds, status window and screen metrics
        // they were made with are still in place. The status window is freed before the fixture's
        // temporary directory, which holds its files, is removed.
        c.reset();
        Board().clear();
        RegisterDesignKind(QStringLiteral("CLIPBOX"), {});
        RegisterDesignKind(QStringLiteral("CLIPCOL"), {});
        FreeStatusWindow();
        SetScreenMetrics(nullptr);
    }

    // Puts an item into a section the way the designer holds it: in the item list, with pixel
    // bounds, and with a row in the list view. It makes that section current and records no undo
    // step. The returned pointer is taken before the move, because the list owns the item
    // afterwards.
    TClipItem *Place(TLocId section, const TRect &location, const QString &name)
    {
        c->SetCurrentSurface(c->Surface(section));
        auto item = std::make_unique<TClipItem>(c->OList.get(), c.get(), section, section == liBody);
        TClipItem *p = item.get();
        p->EntName = name;
        p->Location = location;
        p->ResetBounds(p->InchsToPixels(location));
        c->OList->Add(std::move(item));
        p->AddToEntList();
        return p;
    }
    // A rectangle whose Left is -1 stands for the whole section rather than an area.
    void SelectAll(TLocId section) { c->Select(c->Surface(section), {-1, 0, 0, 0}); }

    // Names in list order over all sections, so a pasted item shows up at the end.
    QStringList Names() const
    {
        QStringList names;
        for (TldBase *item : *c->OList)
            names << item->EntName;
        return names;
    }
};

bool SameRect(const TRect &a, const TRect &b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

std::string Str(const TRect &r)
{
    return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", "
           + std::to_string(r.Bottom) + ")";
}

// The parentheses around TRect{...} keep its commas from splitting the macro arguments. Further
// text such as a case label can be streamed after the macro.
#define EXPECT_RECT(actual, l, t, r, b) EXPECT_PRED2(SameRect, actual, (TRect{l, t, r, b})) << Str(actual)

// ---- Copy and paste ---------------------------------------------------------------------------------

TEST_F(ClipboardTest, CopiesPastedIntoTheirHeaderMoveHalfAnInchRightAndDown)
{
    TClipItem *a = Place(liHeader1, {1000, 500, 1750, 1000}, QStringLiteral("A"));
    TClipItem *b = Place(liHeader1, {2000, 500, 2750, 1000}, QStringLiteral("B"));
    SelectAll(liHeader1);
    ASSERT_TRUE(c->CopyToClipboard(false));
    // Copying changes nothing in the design, so it leaves no undo step.
    EXPECT_EQ(c->Undo->Count(), 0);

    ASSERT_TRUE(c->PasteFromClipboard());
    ASSERT_EQ(c->OList->Count(), 4);
    // Pasted items are appended in the order they were copied, after the two originals at 0 and 1.
    TldBase *a2 = c->OList->Items(2);
    TldBase *b2 = c->OList->Items(3);
    EXPECT_EQ(c->SelectedItems(), (std::vector<TldBase *>{a2, b2}));
    EXPECT_EQ(a2->EntName, QStringLiteral("A"));
    // Both coordinates gain 500: 1000 becomes 1500 and 500 becomes 1000, with the size of 750 by
    // 500 kept.
    EXPECT_RECT(a2->Location, 1500, 1000, 2250, 1500);
    EXPECT_RECT(b2->Location, 2500, 1000, 3250, 1500);
    EXPECT_RECT(a->Location, 1000, 500, 1750, 1000);
    EXPECT_RECT(b->Location, 2000, 500, 2750, 1000);
    EXPECT_EQ(a2->LocID, liHeader1);
    EXPECT_EQ(c->Header1->Controls(), (std::vector<TldBase *>{a, b, a2, b2}));
    EXPECT_EQ(c->ListView->Count(), 4);

    // One paste is one undo step however many items it brings. The step names its items by serial
    // number, not by pointer.
    ASSERT_EQ(c->Undo->Count(), 1);
    const TUndo *step = c->Undo->Items(0);
    EXPECT_EQ(step->UndoAction, uAdd);
    ASSERT_EQ(step->Count(), 2);
    EXPECT_EQ(step->ItemList[0]->Address, a2->Serial());
    EXPECT_EQ(step->ItemList[1]->Address, b2->Serial());
}

TEST_F(ClipboardTest, WhereItemsLandByTheirSourceAndTargetSections)
{
    // dx and dy are the expected shift in thousandths of an inch. A copy pasted into its own
    // section moves by 500 both ways, but in the body only sideways. A cut, or a paste into
    // another section, keeps the position. Body columns and header or footer items can't be
    // exchanged.
    struct Case {
        const char *label;
        TLocId from, to;
        bool cut;
        bool pasted;
        int dx, dy;
    } cases[] = {
        {"copy within the body", liBody, liBody, false, true, 500, 0},
        {"copy within footer 2", liFooter2, liFooter2, false, true, 500, 500},
        {"copy within the title page", liHeaderR, liHeaderR, false, true, 500, 500},
        {"cut within header 1", liHeader1, liHeader1, true, true, 0, 0},
        {"cut within the body", liBody, liBody, true, true, 0, 0},
        {"copy from header 1 into footer 1", liHeader1, liFooter1, false, true, 0, 0},
        {"cut from header 2 into the title page", liHeader2, liHeaderR, true, true, 0, 0},
        {"body columns into a header", liBody, liHeader1, false, false, 0, 0},
        {"header items into the body", liHeader1, liBody, false, false, 0, 0},
        {"cut body columns into a footer", liBody, liFooter1, true, false, 0, 0},
    };
    for (const Case &k : cases) {
        // Each case gets a new controller and an empty clipboard, so neither items nor undo steps
        // carry over from the case before.
        c = TldController::Create();
        Board().clear();
        const TRect where = k.from == liBody ? TRect{1000, 0, 1500, 2000} : TRect{1000, 500, 1500, 750};
        Place(k.from, where, QStringLiteral("X"));
        SelectAll(k.from);
        ASSERT_TRUE(c->CopyToClipboard(k.cut)) << k.label;
        // Counted after the copy or cut, so it is also the index of the pasted item. After a copy
        // it is 1; after a cut it is 0 and the cut has already recorded a step.
        const int before = c->OList->Count();
        const int steps = c->Undo->Count();

        c->SetCurrentSurface(c->Surface(k.to));
        EXPECT_EQ(c->PasteFromClipboard(), k.pasted) << k.label;
        // A refused paste adds no item and no step. The selection is empty because the target is a
        // different section, and changing the surface clears it.
        if (!k.pasted) {
            EXPECT_EQ(c->OList->Count(), before) << k.label;
            EXPECT_EQ(c->Undo->Count(), steps) << k.label;
            EXPECT_EQ(c->SelectedCount(), 0) << k.label;
            continue;
        }
        ASSERT_EQ(c->OList->Count(), before + 1) << k.label;
        TldBase *pasted = c->OList->Items(before);
        EXPECT_EQ(pasted->LocID, k.to) << k.label;
        EXPECT_TRUE(c->Surface(k.to)->Owns(pasted)) << k.label;
        EXPECT_RECT(pasted->Location, where.Left + k.dx, where.Top + k.dy, where.Right + k.dx, where.Bottom + k.dy)
            << k.label;
        EXPECT_EQ(c->Undo->Count(), steps + 1) << k.label;
    }
}

TEST_F(ClipboardTest, PastedItemsBelowTheVisiblePartOfAScrolledSectionComeIntoView)
{
    Place(liBody, {1000, 0, 1500, 2000}, QStringLiteral("A"));
    Place(liBody, {2000, 250, 2500, 2000}, QStringLiteral("B"));
    SelectAll(liBody);
    ASSERT_TRUE(c->CopyToClipboard(false));

    // Scrolled down by 10 inches; 3 inches are visible.
    c->Body->SetScrollPosition(QPoint(0, 960));
    // Matches the scroll position set above: 960 pixels at 96 per inch are 10000 units. The height
    // of 288 pixels shows 3000 units, so the visible part runs from 10000 to 13000.
    c->Body->iVertPos = 960;
    c->Body->ClientSize = QSize(600, 288);
    ASSERT_TRUE(c->PasteFromClipboard());
    ASSERT_EQ(c->OList->Count(), 4);
    // Both move by the shift that brings the first to the top of the view.
    EXPECT_RECT(c->OList->Items(2)->Location, 1500, 10000, 2000, 12000);
    // A's top goes from 0 to 10000, so B goes from 250 to 10250 and stays 250 below A. The 500 to
    // the right is the usual shift of a copy within the body.
    EXPECT_RECT(c->OList->Items(3)->Location, 2500, 10250, 3000, 12000);
}

TEST_F(ClipboardTest, UndoAndRedoOfAPaste)
{
    TClipItem *a = Place(liFooter1, {1000, 500, 1750, 1000}, QStringLiteral("A"));
    SelectAll(liFooter1);
    ASSERT_TRUE(c->CutToClipboard());
    ASSERT_TRUE(c->OList->IsEmpty());
    // B is placed between cut and paste without an undo step, so the undo list holds just the cut
    // and the paste.
    Place(liFooter1, {0, 0, 500, 500}, QStringLiteral("B"));
    c->SetCurrentSurface(c->Footer1);
    ASSERT_TRUE(c->PasteFromClipboard());
    ASSERT_EQ(Names(), (QStringList{"B", "A"}));
    // Only the serial is kept, since undoing the paste takes the item out of the list.
    const TItemSerial pasted = c->OList->Items(1)->Serial();
    Q_UNUSED(a);

    c->PopUndo(); // the paste
    EXPECT_EQ(Names(), QStringList{"B"});
    EXPECT_EQ(c->ListView->Count(), 1);
    EXPECT_EQ(c->SelectedCount(), 0);
    EXPECT_EQ(c->Footer1->Components().size(), 1u);

    c->PopRedo();
    ASSERT_EQ(Names(), (QStringList{"B", "A"}));
    TldBase *back = c->OList->Items(1);
    // Redo builds the item anew with another serial, so nothing may hold on to the old pointer or
    // serial across an undo and redo. Its position is that of the cut item, unshifted.
    EXPECT_NE(back->Serial(), pasted);
    EXPECT_RECT(back->Location, 1000, 500, 1750, 1000);
    EXPECT_EQ(c->Footer1->Controls().back(), back);

    c->PopUndo(); // the paste again, then the cut
    c->PopUndo();
    // Undoing the cut brings the first A back behind B. The names look the same as after the
    // paste, but the empty undo list shows that both steps were taken back.
    EXPECT_EQ(Names(), (QStringList{"B", "A"}));
    EXPECT_EQ(c->Undo->Count(), 0);
}

// ---- Cut ----------------------------------------------------------------------------------------------

TEST_F(ClipboardTest, CutOnALockedDesignOnlyCopies)
{
    Place(liHeader2, {1000, 500, 1750, 1000}, QStringLiteral("A"));
    c->Locked = true;
    SelectAll(liHeader2);
    // The call still succeeds because the items did reach the clipboard; the lock stops only their
    // removal and the undo step. The section is marked CUT="true" all the same, and that mark is
    // what makes a paste keep the position.
    ASSERT_TRUE(c->CutToClipboard());
    EXPECT_EQ(Names(), QStringList{"A"});
    EXPECT_EQ(c->Undo->Count(), 0);
    TXmlDocument doc;
    XmlLoadFromBytes(doc, ClipboardBytes(), QStringLiteral("clipboard"));
    EXPECT_EQ(XmlAttribute(XmlFindChild(XmlRoot(doc), "HEADER2"), "CUT"), QStringLiteral("true"));
}

TEST_F(ClipboardTest, NothingSelectedOrAnItemThatCannotBeWrittenCutsNothing)
{
    TClipItem *a = Place(liHeader1, {1000, 500, 1750, 1000}, QStringLiteral("A"));
    // Marker content: if it is still there afterwards, the failed call did not touch the
    // clipboard.
    PutOnClipboard("<R><HEADER1 CUT=\"false\"/></R>");
    c->SetCurrentSurface(c->Header1);
    EXPECT_FALSE(c->CopyToClipboard(true));
    EXPECT_EQ(ClipboardBytes(), QByteArray("<R><HEADER1 CUT=\"false\"/></R>"));

    a->FailSave = true;
    SelectAll(liHeader1);
    // The clipboard and the design change only after every selected item has been written.
    // Otherwise a failed cut could lose items that were never stored.
    EXPECT_FALSE(c->CutToClipboard());
    EXPECT_EQ(Names(), QStringList{"A"});
    EXPECT_EQ(c->Undo->Count(), 0);
    EXPECT_EQ(ClipboardBytes(), QByteArray("<R><HEADER1 CUT=\"false\"/></R>"));
    // The single message comes from the failed save. Copying with nothing selected returns false
    // without a message.
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_EQ(messages->Windows.at(0).Kind, TMsgDlgType::mtError);
    EXPECT_TRUE(messages->Windows.at(0).MemoText.contains(QStringLiteral("out of memory: saving CLIPBOX")))
        << messages->Windows.at(0).MemoText.toStdString();
}

// ---- The clipboard document -----------------------------------------------------------------------

TEST_F(ClipboardTest, TheClipboardHoldsTheItemsAsTheDesignFileWritesThem)
{
    // The euro sign lies outside Latin-1, so the name survives only if the bytes are really UTF-8.
    TClipItem *a = Place(liHeader1, {1000, 500, 1750, 1000}, QStringLiteral("Tiefe \u00e4\u20ac"));
    TClipItem *b = Place(liHeader1, {2000, 500, 2750, 1000}, QStringLiteral("B"));
    c->SetCurrentSurface(c->Header1);
    c->AddSelected(b); // selection order, not list order
    c->AddSelected(a);
    ASSERT_TRUE(c->CopyToClipboard(false));

    const QByteArray bytes = ClipboardBytes();
    // The bytes start directly with the root element, without an XML declaration or a UTF-8 byte
    // order mark.
    EXPECT_FALSE(bytes.trimmed().startsWith("<?xml")) << bytes.toStdString();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains(QStringLiteral("Tiefe \u00e4\u20ac").toUtf8()));

    TXmlDocument doc;
    XmlLoadFromBytes(doc, bytes, QStringLiteral("clipboard"));
    TXmlNode section = XmlRoot(doc).first_child();
    ASSERT_TRUE(section);
    EXPECT_EQ(XmlName(section), QStringLiteral("HEADER1"));
    EXPECT_EQ(XmlAttribute(section, "CUT"), QStringLiteral("false"));
    EXPECT_FALSE(section.next_sibling());

    // The expected section is built with the items' own SaveToXML, in selection order. The section
    // read back is copied to the top of its own document, so both are at the same depth and their
    // indented text can be compared.
    TXmlDocument expected;
    TXmlNode expectedSection = expected.append_child("HEADER1");
    expectedSection.append_attribute("CUT") = "false";
    b->SaveToXML(expectedSection);
    a->SaveToXML(expectedSection);
    TXmlDocument actual;
    actual.append_copy(section);
    EXPECT_EQ(XmlWriteReadable(actual), XmlWriteReadable(expected));
}

TEST_F(ClipboardTest, ContentThatIsNotADesignSectionPastesNothing)
{
    TClipItem *a = Place(liHeader1, {1000, 500, 1750, 1000}, QStringLiteral("A"));
    struct Case {
        const char *label;
        QByteArray bytes; // empty: text only, no design items
        int errors;
    } cases[] = {
        {"another format", QByteArray(), 0},
        {"a root without a section", "<R/>", 0},
        {"a root holding only text", "<R>text</R>", 0},
        {"not XML", "<R><HEADER1>", 1},
    };
    for (const Case &k : cases) {
        messages->Windows.clear();
        // The text looks like a valid section, but it is not offered under the design format, so
        // paste must ignore it without a message.
        if (k.bytes.isEmpty())
            Board().setText(QStringLiteral("<R><HEADER1 CUT=\"true\"/></R>"));
        else
            PutOnClipboard(k.bytes);
        SelectAll(liHeader1);
        EXPECT_FALSE(c->PasteFromClipboard()) << k.label;
        EXPECT_EQ(Names(), QStringList{"A"}) << k.label;
        EXPECT_EQ(c->Undo->Count(), 0) << k.label;
        // Only XML that can't be parsed is reported. A well-formed root without a section element
        // pastes nothing and stays quiet.
        EXPECT_EQ(messages->Windows.size(), k.errors) << k.label;
    }
    // Another program's content leaves the selection as it is.
    Board().setText(QStringLiteral("text"));
    SelectAll(liHeader1);
    EXPECT_FALSE(c->PasteFromClipboard());
    EXPECT_EQ(c->SelectedItems(), std::vector<TldBase *>{a});
}

TEST_F(ClipboardTest, AnUnreadableItemIsReportedAndTheOthersArePasted)
{
    // The first item has no location, so its LoadFromXML returns false. The second is written in
    // lower case, which shows that element names match regardless of case.
    PutOnClipboard("<R><FOOTER1 CUT=\"false\">"
                   "<CLIPBOX><NAME>broken</NAME></CLIPBOX>"
                   "<clipbox><location LEFT=\"125\" TOP=\"250\" RIGHT=\"625\" BOTTOM=\"750\" LOCID=\"1\"/>"
                   "<NAME>fine</NAME></clipbox>"
                   "</FOOTER1></R>");
    c->SetCurrentSurface(c->Footer1);
    EXPECT_TRUE(c->PasteFromClipboard());
    EXPECT_EQ(Names(), QStringList{"fine"});
    EXPECT_EQ(c->OList->Items(0)->LocID, liFooter1); // the target section, whatever LOCID says
    // The section is a copy pasted into its own footer, so 500 is added to each side: 125, 250,
    // 625, 750 become 625, 750, 1125, 1250.
    EXPECT_RECT(c->OList->Items(0)->Location, 625, 750, 1125, 1250);
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_TRUE(messages->Windows.at(0).MemoText.contains(QStringLiteral("Unable to load [CLIPBOX].")));
    ASSERT_EQ(c->Undo->Count(), 1);
    // The undo step lists just the item that was really added, not the one that failed.
    EXPECT_EQ(c->Undo->Items(0)->Count(), 1);
}

} // namespace
