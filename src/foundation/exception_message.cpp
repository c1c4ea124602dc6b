#include "foundation/exception_message.h"

#include "foundation/exceptions.h"
#include "platform/db_connection.h"
#include "platform/xml_tree.h"

namespace wm {

QString ExceptionMessage(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        return own->Message();
    if (const auto *db = dynamic_cast<const EDbError *>(&e))
        return db->Message();
    if (const auto *xml = dynamic_cast<const EXmlError *>(&e))
        return xml->Message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace wm
