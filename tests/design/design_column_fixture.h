#pragma once
// What the tests of one kind of body column share: settings in inches, a 96 dpi
// screen, a status window, the design kinds registered and a controller; items
// placed in its body, written to and read from their elements, and previewed.
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_host.h"
#include "design/ld_registry.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "platform/screen_metrics.h"
#include "platform/xml_tree.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace wm::test {

class TDesignColumnTest : public ::testing::Test {
protected:
    // The design elements of the kinds under test, unregistered afterwards.
    explicit TDesignColumnTest(QStringList elements) : fElements(std::move(elements)) {}

    QTemporaryDir dir;
    ScopedSettings settings;
    ScopedScriptedMessages messages;
    std::unique_ptr<TldController> c;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DNA->Inches = true;
        TScreenMetrics metrics;
        metrics.PixelsPerInch = 96;
        SetScreenMetrics(&metrics);
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
        RegisterDesignKinds();
        c = TldController::Create();
    }
    void TearDown() override
    {
        c.reset();
        for (const QString &element : fElements)
            RegisterDesignKind(element, {});
        ClearPropertyDialogs();
        FreeStatusWindow();
        SetScreenMetrics(nullptr);
    }

    // A new item of the kind across the body from left to right (thousandths).
    template <typename T>
    T *Place(int left, int right)
    {
        c->SetCurrentSurface(c->Body);
        auto item = std::make_unique<T>(c->OList.get(), c.get(), liBody);
        T *raw = item.get();
        raw->Location = TRect{left, 0, right, 10000};
        raw->ResetBounds(raw->InchsToPixels(raw->Location));
        c->OList->Add(std::move(item));
        raw->AddToEntList();
        return raw;
    }

    // An item placed on a section surface of a designer, as the insert tools place it.
    template <typename Kind>
    static Kind *Place(TldController &c, TLocId section, const TRect &location)
    {
        c.SetCurrentSurface(c.Surface(section));
        auto item = std::make_unique<Kind>(c.OList.get(), &c, section);
        Kind *raw = item.get();
        raw->Location = location;
        raw->ResetBounds(raw->InchsToPixels(location));
        c.OList->Add(std::move(item));
        return raw;
    }

    // The element an item writes under a section element.
    struct TSaved {
        TXmlDocument doc;
        TXmlNode element;
    };
    static std::unique_ptr<TSaved> Save(TldBase &item)
    {
        auto saved = std::make_unique<TSaved>();
        TXmlNode section = saved->doc.append_child("HEADER_1");
        EXPECT_TRUE(item.SaveToXML(section));
        saved->element = section.first_child();
        return saved;
    }

    static QByteArray ElementOf(TldBase &item)
    {
        TXmlDocument doc;
        item.SaveToXML(doc.append_child("BODY"));
        return XmlWriteReadable(doc);
    }

    // The element saved, read into a new item and saved again must give the same
    // bytes; the item read, for a look at its fields.
    template <typename T>
    static std::unique_ptr<T> ExpectSameBytesAfterReload(T &item)
    {
        const QByteArray first = ElementOf(item);
        TXmlDocument doc;
        XmlLoadFromBytes(doc, first, QStringLiteral("saved"));
        auto reloaded = std::make_unique<T>(nullptr, nullptr, liBody);
        EXPECT_TRUE(reloaded->LoadFromXML(doc.first_child().first_child()));
        EXPECT_EQ(ElementOf(*reloaded), first);
        return reloaded;
    }

    static QStringList ChildNames(TldBase &item)
    {
        TXmlDocument doc;
        item.SaveToXML(doc.append_child("BODY"));
        QStringList names;
        for (const TXmlNode &child : doc.first_child().first_child().children())
            names << XmlName(child);
        return names;
    }

    // One element read into a fresh item without a designer (WR8 as given).
    template <typename T>
    static std::unique_ptr<T> Read(const QByteArray &xml, bool wr8 = true)
    {
        TXmlDocument doc;
        XmlLoadFromBytes(doc, xml, QStringLiteral("inline"));
        auto item = std::make_unique<T>(nullptr, nullptr, liBody);
        item->WR8 = wr8;
        EXPECT_TRUE(item->LoadFromXML(doc.first_child())) << xml.constData();
        return item;
    }

    // The design saved as "first.ldfx8", read into a new designer's controller and
    // saved again as "second.ldfx8" must give the same bytes; the controller read,
    // for a look at its items.
    std::unique_ptr<TldController> ExpectSameDesignAfterReload(TldController &design)
    {
        const QString first = dir.filePath(QStringLiteral("first.ldfx8"));
        const QString second = dir.filePath(QStringLiteral("second.ldfx8"));
        EXPECT_TRUE(design.SaveFile(first));
        auto reloaded = TldController::Create();
        TXmlDocument doc;
        XmlLoadFromFile(doc, first);
        EXPECT_TRUE(reloaded->OList->LoadFromXml(doc, reloaded.get()));
        EXPECT_EQ(reloaded->OList->Count(), design.OList->Count());
        EXPECT_TRUE(reloaded->SaveFile(second));
        EXPECT_EQ(ReadBytes(second), ReadBytes(first));
        return reloaded;
    }

    // A preview in an image of the rectangle's size plus a margin, white first.
    static QImage Preview(TldBase &item, const TRect &R)
    {
        QImage image(R.Right + 10, R.Bottom + 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TCanvas canvas(painter);
        item.Draw(canvas, R);
        return image;
    }

private:
    QStringList fElements;
};

// The items of the title page, headers and footers: the fixture libraries give
// their patterns and symbols; saving a design makes no preview and no backup.
class THeaderItemTest : public TDesignColumnTest {
protected:
    THeaderItemTest() : TDesignColumnTest({}) {}

    void SetUp() override
    {
        TDesignColumnTest::SetUp();
        UseFixtureLibraries(*DNA);
        DNA->CreatePreviews = false;
        DNA->CreateLdfPreviews = false;
        DNA->DesignBackupOps = 2; // no backups
    }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // One element read into a fresh item of the first header: on a surface of c,
    // or headless without c.
    template <typename Kind>
    static std::unique_ptr<Kind> ReadIn(const QByteArray &xml, TldController *c = nullptr, bool *located = nullptr)
    {
        TXmlDocument doc;
        XmlLoadFromBytes(doc, xml, QStringLiteral("inline"));
        if (c)
            c->SetCurrentSurface(c->Header1);
        auto item = std::make_unique<Kind>(c ? c->OList.get() : nullptr, c, liHeader1);
        const bool ok = item->LoadFromXML(doc.first_child());
        if (located)
            *located = ok;
        return item;
    }
};

} // namespace wm::test
