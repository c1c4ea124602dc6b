#pragma once
#include <QString>

#include <stdexcept>

namespace wm {

// The program's exceptions carry an English message for the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &Message() const { return message_; }

private:
    QString message_;
};

// Text that should have been a number, date or colour.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file could not be opened, written, moved or deleted.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Ends the current operation without a message: whoever met the problem already
// reported it, and the callers up the chain only unwind.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

} // namespace wm
