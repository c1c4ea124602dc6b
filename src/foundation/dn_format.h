#pragma once
#include <QString>

#include <initializer_list>
#include <type_traits>

namespace wm {

// One argument of a formatted message: a whole number, a floating-point number or
// a text. Arguments of the wrong kind for their conversion raise EConvertError.
class TFmtArg {
public:
    enum class TKind { Signed, Unsigned, Float, Text };

    // Characters and Booleans are no numbers: they do not convert.
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>
                                               && !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t>
                                               && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>,
                                           int> = 0>
    TFmtArg(T value)
        : fBits(int(sizeof(T) * 8))
    {
        if constexpr (std::is_signed_v<T>) {
            fKind = TKind::Signed;
            fSigned = qint64(value);
        } else {
            fKind = TKind::Unsigned;
            fUnsigned = quint64(value);
        }
    }
    template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    TFmtArg(T value) : fKind(TKind::Float), fFloat(double(value)) {}
    TFmtArg(const QString &value) : fKind(TKind::Text), fText(value) {}
    TFmtArg(const char *value) : fKind(TKind::Text), fText(QString::fromUtf8(value)) {}
    TFmtArg(QLatin1String value) : fKind(TKind::Text), fText(value) {}
    TFmtArg(QChar value) : fKind(TKind::Text), fText(value) {}

    TKind Kind() const { return fKind; }
    int Bits() const { return fBits; }
    qint64 Signed() const { return fSigned; }
    quint64 Unsigned() const { return fUnsigned; }
    double Float() const { return fFloat; }
    const QString &Text() const { return fText; }

private:
    TKind fKind = TKind::Signed;
    int fBits = 64;
    qint64 fSigned = 0;
    quint64 fUnsigned = 0;
    double fFloat = 0;
    QString fText;
};

// Formats in the program's classic notation with the user's locale
// (LocalFormatSettings): "%" [index ":"] ["-"] [width] ["." precision] type, where
// index, width and precision may be "*" (taken from the arguments) and type is
// d (whole number; precision = minimum digits), u (unsigned), x (upper-case hex),
// f (fixed; 2 decimals by default), n (fixed with thousands separators),
// e (scientific, precision = significant digits, 15 by default, "E+ddd"),
// g (general: 15 significant digits, trailing zeros dropped) or s (text; precision
// = maximum length); "%%" is a percent sign. A float conversion also takes a whole
// number; everything else that does not fit, and a missing argument, raise
// EConvertError "Format '...' invalid or incompatible with argument".
QString FormatLocal(const QString &format, std::initializer_list<TFmtArg> args);

} // namespace wm
