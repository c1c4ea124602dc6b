/*
 * Gives the user's text for an exception: Message() for the program's own and XML errors, what()
 * for others.
 */
#include "foundation/exceptions.h"

#include "platform/xml_tree.h"

namespace wm {

QString ExceptionMessage(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        return own->Message();
    if (const auto *xml = dynamic_cast<const EXmlError *>(&e))
        return xml->Message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace wm
