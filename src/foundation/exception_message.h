#pragma once
#include <QString>

#include <exception>

namespace wm {

// The message of any exception for the user: the program's own, a database's or
// an XML file's as it was made, else the standard library's text.
QString ExceptionMessage(const std::exception &e);

} // namespace wm
