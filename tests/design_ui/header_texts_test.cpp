// Header texts on a header surface shown offscreen: a text is grabbed anywhere and
// moved by its anchor, shows one handle there, and a snapped move lands on the
// same grid point whatever the designer's zoom.
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_header_text.h"
#include "platform/xml_tree.h"
#include "image_probes.h"
#include "designer_section_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace wm {
namespace {

class HeaderTextsTest : public test::TDesignerSectionTest {
protected:
    void SetUp() override { ShowSection(liHeader1, QSize(900, 220), 240, QSize(960, 500)); }

    TldStaticText *Add(QPoint anchor, const QString &text)
    {
        controller->SetCurrentSurface(controller->Header1);
        auto item = std::make_unique<TldStaticText>(controller->OList.get(), controller.get(), liHeader1);
        TldStaticText *raw = item.get();
        raw->Text = text;
        raw->Font.Height = -16;
        raw->LocPt = anchor;
        raw->UpdateBounds();
        controller->OList->Add(std::move(item));
        return raw;
    }

    static QByteArray SavedLocation(TldBase &item)
    {
        TXmlDocument doc;
        item.SaveToXML(doc.append_child("HEADER_1"));
        TXmlDocument single;
        single.append_copy(doc.first_child().first_child().child("LOCATION"));
        return XmlWriteReadable(single);
    }
};

TEST_F(HeaderTextsTest, ATextPressedAnywhereMovesByItsAnchorAndShowsOneHandle)
{
    TldStaticText *text = Add(QPoint(100, 40), QStringLiteral("Borehole name"));
    const QRect before = W(text)->geometry();
    ASSERT_GT(before.width(), 60);

    // Every point of the text grabs it for a move; none resizes it.
    for (QPoint at : {QPoint(5, 5), QPoint(before.width() - 5, before.height() - 5),
                      QPoint(before.width() / 2, before.height() / 2)})
        EXPECT_EQ(text->SetGrabber(at.x(), at.y()), gMove) << at.x() << "," << at.y();

    const QPoint from(before.width() - 12, before.height() / 2);
    Drag(text, from, from + QPoint(48, 24));
    EXPECT_EQ(text->LocPt, QPoint(148, 64));
    EXPECT_EQ(W(text)->geometry(), before.translated(48, 24));
    EXPECT_EQ(controller->Undo->Count(), 1);
    ASSERT_TRUE(controller->IsSelected(text));

    // The one handle sits at the anchor; the corners of the box have none.
    const QImage image = W(text)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto isBlue = [](QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; };
    const QPoint p = text->GetLocalPoint();
    EXPECT_EQ(p, QPoint(5, 5));
    const int handle = test::CountPixels(image, QRect(p.x() - 5, p.y() - 5, 11, 11), isBlue);
    EXPECT_GT(handle, 20);
    EXPECT_EQ(test::CountPixels(image, image.rect(), isBlue), handle);
    // Undone, the text is back at its anchor.
    controller->PopUndo();
    ASSERT_EQ(controller->OList->Count(), 1);
    auto *restored = dynamic_cast<TldStaticText *>(controller->OList->Items(0));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->LocPt, QPoint(100, 40));
    EXPECT_EQ(restored->Text, QStringLiteral("Borehole name"));
}

TEST_F(HeaderTextsTest, ASnappedMoveSavesTheSameLocationAtEveryZoom)
{
    host.Snap = true;
    QByteArray saved[2];
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        controller->SetZoom(zoom);
        TldStaticText *text = Add(QPoint(150, 75), QStringLiteral("Snap"));
        // What its next paint does after the zoom.
        text->UpdateBounds();
        const QPoint from(W(text)->width() / 2, W(text)->height() / 2);
        Drag(text, from, from + QPoint(96 * zoom, 0)); // one inch on the screen
        saved[zoom - 1] = SavedLocation(*text);
        EXPECT_EQ(text->LocPt, QPoint(240, 72));
        controller->OList->DeleteBaseItem(text);
    }
    EXPECT_EQ(saved[0], saved[1]);
    EXPECT_TRUE(saved[0].contains(R"(LEFT="2500" TOP="750" RIGHT="2500" BOTTOM="750")")) << saved[0].constData();
}

} // namespace
} // namespace wm
