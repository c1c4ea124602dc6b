#pragma once
// The ground every property dialog test of the designer stands on: the design
// dialogs' settings, status window and message recorder, a designer controller
// whose current section is a header, items made on it, the font, colour and
// rich-text dialogs answered without a window, and one routine that opens a
// dialog entry, lets the test drive the dialog once its modal loop runs, grabs it
// and answers what the entry returned.
#include "answering_dialogs.h"
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_host.h"
#include "design_dialogs_fixture.h"
#include "designer/ui/designer_kinds.h"
#include "designer/ui/property_dlg.h"
#include "foundation/ui/rich_text_entry.h"
#include "resources/ui/color_dialog_runner.h"
#include "scoped_runner.h"

#include <QPushButton>

#include <functional>
#include <memory>

namespace wm::test {

// Answers the colour dialog with a set colour and puts it among the custom colours.
class TAnsweringColorDialog : public IColorDialogRunner {
public:
    TColor Answer = 0x4080C0;
    bool RunColorDialog(TColor &color, QList<TColor> &custom) override
    {
        color = Answer;
        if (!custom.isEmpty())
            custom[0] = Answer;
        return true;
    }
    QList<TScreenArea> GrabScreens() override { return {}; }
    int RunCapture(TCaptureWindow &) override { return 0; }
};

// Answers the rich-text dialog with a set text, and keeps what it saw.
class TAnsweringRichText : public TNoRichTextDialog {
public:
    QString Answer;
    std::function<void()> WhileOpen; // runs while the dialog would be open
    int WrapWidth = -1;
    bool Inches = false;
    bool HasDialog() const override { return true; }
    bool EditFormatted(QString &text, bool inches, int wrapWidth) override
    {
        Inches = inches;
        WrapWidth = wrapWidth;
        if (WhileOpen)
            WhileOpen();
        text = Answer;
        return true;
    }
};

class TPropertyDialogTest : public TDesignDialogTest {
protected:
    void SetUp() override
    {
        TDesignDialogTest::SetUp();
        RegisterDesignerKinds();
        controller = TldController::Create();
        controller->SetCurrentSurface(controller->Surface(liHeader1));
    }
    void TearDown() override
    {
        controller.reset();
        ClearPropertyDialogs();
        TDesignDialogTest::TearDown();
    }

    // An item of kind T on Header #1, owned by the design's list.
    template <typename T>
    T *Make()
    {
        auto made = std::make_unique<T>(controller->OList.get(), controller.get(), liHeader1);
        T *item = made.get();
        controller->OList->Add(std::move(made));
        return item;
    }

    // Opens the item's registered dialog; drive works it once it shows, then it is
    // grabbed (when named) and closed unless drive closed it. The entry's answer.
    bool Run(TldBase &item, const std::function<void(QWidget *)> &drive, const QString &screenshot = QString())
    {
        DriveNextModal(
            [&](QWidget *dialog) {
                ASSERT_NE(dialog, nullptr);
                drive(dialog);
            },
            screenshot);
        return ExecutePropertyDialog(item);
    }

    static void Apply(QWidget *dialog) { ClickControl(dialog, "ApplyBtn"); }
    static void Close(QWidget *dialog) { ClickControl(dialog, "CloseBtn"); }
    // The texts of the plain warning boxes and of the status window's warnings.
    QStringList PlainWarnings()
    {
        QStringList texts;
        for (const TMessageRequest &r : messages->Seen)
            if (r.Type == TMsgDlgType::mtWarning)
                texts << r.Text;
        return texts;
    }
    QStringList StatusWarnings()
    {
        QStringList texts;
        for (const TStatusWindowMessage &w : messages->Windows)
            if (w.Kind == TMsgDlgType::mtWarning)
                texts << w.MemoText.trimmed();
        return texts;
    }

    std::unique_ptr<TldController> controller;
    std::shared_ptr<TAnsweringFontDialog> fonts = std::make_shared<TAnsweringFontDialog>();
    std::shared_ptr<TAnsweringColorDialog> colours = std::make_shared<TAnsweringColorDialog>();
    std::shared_ptr<TAnsweringRichText> richText = std::make_shared<TAnsweringRichText>();
    ScopedRunner<IFontDialogRunner> fontRunner{SetFontDialogRunner, fonts};
    ScopedRunner<IColorDialogRunner> colourRunner{SetColorDialogRunner, colours};
    ScopedRunner<IRichTextDialogRunner> richTextRunner{SetRichTextDialogRunner, richText};
};

} // namespace wm::test
