#include "dataeditor/cell_text.h"

#include "data/data_file.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "platform/format_settings.h"

namespace wm {

QString NumberCellText(const TFloatValue &value) { return value.AsText(); }

void NumberCellText(const TFloatValue &value, QString &text) { value.AsText(text); }

TFloatValue CellNumber(const QString &text)
{
    TFloatValue value;
    value.SetValue(text);
    return value;
}

double CellKey(const QString &text) { return StrToFloatDefLocal(text, MissingValue); }

QString DateCellText(double daySerial) { return DateTimeToStr(DaySerialToDateTime(daySerial), LocalFormatSettings); }

double CellDate(const QString &text)
{
    const QDateTime value = StrToDateTimeDefLocal(text, QDateTime());
    return value.isValid() ? DateTimeToDaySerial(value) : 0;
}

} // namespace wm
