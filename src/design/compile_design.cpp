#include "design/compile_design.h"

#include "design/ld_base_list.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "platform/xml_tree.h"

namespace wm {

namespace {

TCompileDesignSource &source()
{
    static TCompileDesignSource registered;
    return registered;
}

void reportLoadFailure(const QString &text)
{
    if (StatusWindow()) {
        ShowErrorMessage(text, 0);
        return;
    }
    TMessageRequest error;
    error.Type = TMsgDlgType::mtError;
    error.Text = text;
    Messages().Show(error);
}

} // namespace

TCompileDesign::TCompileDesign() = default;
TCompileDesign::~TCompileDesign() = default;
TCompileDesign::TCompileDesign(TCompileDesign &&) noexcept = default;
TCompileDesign &TCompileDesign::operator=(TCompileDesign &&) noexcept = default;

TCompileDesign TCompileDesign::Borrow(TldBaseList &list)
{
    TCompileDesign design;
    design.fDesign = &list;
    return design;
}

TCompileDesign TCompileDesign::Own(std::unique_ptr<TldBaseList> list)
{
    TCompileDesign design;
    design.fDesign = list.get();
    design.fOwned = std::move(list);
    return design;
}

const TldBaseList &TCompileDesign::Shown() const
{
    static const TldBaseList empty;
    return fDesign ? *fDesign : empty;
}

void TCompileDesign::Replace(std::unique_ptr<TldBaseList> loaded)
{
    if (!loaded)
        return;
    fOwned = std::move(loaded);
    fDesign = fOwned.get();
}

TCompileDesign LoadSettingsDesign()
{
    const QString file = DNA ? DNA->DesignFile : QString();
    auto list = std::make_unique<TldBaseList>();
    // A half-read design would compile as if it were the whole one.
    try {
        if (list->LoadFromXMLFile(file))
            return TCompileDesign::Own(std::move(list));
        reportLoadFailure(file + QStringLiteral(" is not a Log Design File."));
    } catch (const Exception &e) {
        reportLoadFailure(e.Message());
    } catch (const EXmlError &e) {
        reportLoadFailure(e.Message());
    }
    return TCompileDesign();
}

TCompileDesignSource SetCompileDesignSource(TCompileDesignSource source_)
{
    TCompileDesignSource previous = std::move(source());
    source() = std::move(source_);
    return previous;
}

TCompileDesign GetCompileDesign() { return source() ? source()() : LoadSettingsDesign(); }

} // namespace wm
