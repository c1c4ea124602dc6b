#pragma once
#include <QString>

#include <exception>

namespace wm {

// The message of any exception for the user: the program's own, a database's, an
// XML file's or a workbook's as it was made, else the standard library's text.
QString ExceptionMessage(const std::exception &e);

// Inside a catch block: the message of the exception being handled, for a handler
// that lets nothing through to the event loop. An EAbort gives an empty text (who
// raised it has said why), memory that ran out gives memoryText, and a throw of
// something that is no exception "An unknown error occurred.".
QString CaughtExceptionMessage(const QString &memoryText);

// "There is not enough memory to read "<file>"."
QString NoMemoryToReadText(const QString &fileName);

} // namespace wm
