// The compact binary form of an XML document, as the libraries embedded in a
// compiled log hold it.
#include "fuzz_support.h"

#include "platform/xml_tree.h"

#include <QBuffer>

void wm::fuzz::FuzzOne(const QByteArray &input)
{
    QByteArray bytes = input;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TXmlDocument doc;
    XmlReadBinary(doc, stream, QStringLiteral("fuzz input"));
    // What was read is written again, as a library loaded from a log is saved.
    (void)XmlWriteReadable(doc);
}
