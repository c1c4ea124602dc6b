/*
 * Finds the text to show for an exception, whichever library or layer threw it.
 */
#include "foundation/exception_message.h"

#include "foundation/exceptions.h"
#include "platform/db_connection.h"
#include "platform/xlsx_cell.h"
#include "platform/xml_tree.h"

#include <new>

namespace wm {

QString ExceptionMessage(const std::exception &e)
{
    // Message() is preferred to what(): Exception stores what() as UTF-8, which the local encoding
    // used at the end could garble.
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        return own->Message();
    if (const auto *db = dynamic_cast<const EDbError *>(&e))
        return db->Message();
    if (const auto *xml = dynamic_cast<const EXmlError *>(&e))
        return xml->Message();
    if (const auto *xlsx = dynamic_cast<const EXlsxError *>(&e))
        return xlsx->Message();
    return QString::fromLocal8Bit(e.what());
}

// Must run inside a handler, since a bare throw with no exception in flight ends the program.
// EAbort is caught before std::exception, its base, or its text would be shown.
QString CaughtExceptionMessage(const QString &memoryText)
{
    try {
        throw;
    } catch (const EAbort &) {
        return QString();
    } catch (const std::bad_alloc &) {
        return memoryText;
    } catch (const std::exception &e) {
        return ExceptionMessage(e);
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

QString NoMemoryToReadText(const QString &fileName)
{
    return QStringLiteral("There is not enough memory to read \"%1\".").arg(fileName);
}

} // namespace wm
