/*
 * Finds which body items carry a given kind of data, and orders the rows of the item list. The
 * name lookup first collects the matching design kinds from the kind records, then has the
 * controller gather names for that set from its body. The row comparison stands apart from this
 * and works on texts alone.
 */
#include "designer/designer_lists.h"

#include "design/ld_kinds.h"
#include "design/ld_controller.h"
#include "foundation/compare_az.h"
#include "foundation/dn_text.h"
#include "platform/format_settings.h"

namespace wm {

TDesignTypes NameListKinds(TWRData kind)
{
    TDesignTypes kinds;
    for (const TDesignKind &record : DesignKinds())
        if (record.Lists.Contains(kind))
            kinds.Include(record.Id);
    return kinds;
}

std::unique_ptr<QStringList> GetNameList(const TldController &controller, TWRData kind)
{
    const TDesignTypes kinds = NameListKinds(kind);
    if (kinds.Empty())
        return nullptr;
    return std::make_unique<QStringList>(controller.GetBodyNameList(controller.Body, kinds));
}

namespace {

constexpr int FirstNumberColumn = 3;

double numberOf(const QString &text)
{
    double value = 0;
    // Text that does not parse sorts together with a genuine -1.
    return TryStrToFloatFmt(text.trimmed(), value, LocalFormatSettings) ? value : -1.0;
}

// The sign is taken because converting a difference such as 0.4 to int would give 0, a false tie.
int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

} // namespace

int EntListCompare(const TEntListRow &a, const TEntListRow &b, int column, TSortTag tag)
{
    int result = 0;
    if (column <= 0) {
        result = CompareTextAZ(a.Caption, b.Caption);
    } else {
        // SubItems leaves out the caption, hence the shift by one; value() yields an empty string
        // for a missing cell instead of failing.
        const QString left = a.SubItems.value(column - 1);
        const QString right = b.SubItems.value(column - 1);
        result = column < FirstNumberColumn ? CompareTextAZ(left, right) : sign(numberOf(left) - numberOf(right));
    }
    if (tag == stDescending)
        result = -result;
    if (result == 0 && column > 0)
        result = CompareTextAZ(a.Caption, b.Caption);
    return result;
}

} // namespace wm
