// The compact binary form of an XML document, as the libraries embedded in a
// compiled log hold it.
#include "fuzz_support.h"

#include "platform/xml_tree.h"

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    TInputStream stream(input);
    TXmlDocument doc;
    XmlReadBinary(doc, stream.Device(), QStringLiteral("fuzz input"));
    // What was read is written again, as a library loaded from a log is saved.
    (void)XmlWriteReadable(doc);
}

const THarness harness{"xml_binary", fuzzOne};

} // namespace
} // namespace wm::fuzz
