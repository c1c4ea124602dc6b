// A LAS header line's parts as places in its line, read when asked for.
#include "exchange/las/las_reader.h"

#include <cstring>

namespace wm {

using TLASVarSpan = std::pair<qsizetype, qsizetype>;

// Holds what a pair of places in the line cannot: texts set apart from the line, value lists,
// associations and channels. Rare() makes it on the first such write, so a variable whose parts
// all lie in its line goes without it.
struct TLASVar::TRare {
    QString Texts[kParts];
    QStringList Values;
    QList<TLASAssoc> Assoc;
    QList<TLASChannel> Channel;
};

TLASVar::TLASVar() = default;
TLASVar::~TLASVar() = default;
TLASVar::TLASVar(TLASVar &&other) noexcept = default;
TLASVar &TLASVar::operator=(TLASVar &&other) noexcept = default;

TLASVar::TRare &TLASVar::Rare()
{
    if (!fRare)
        fRare = std::make_unique<TRare>();
    return *fRare;
}

void TLASVar::SetPart(TPart part, const QString &text)
{
    // The value is a list, so a single text goes into Values as a list of one; Texts[pValue] stays
    // unused.
    if (part == pValue) {
        SetValue(QStringList{text});
        return;
    }
    Rare().Texts[part] = text;
    fOwn |= quint8(1u << part);
}

// Keeps a place in the line instead of a copy. The buffer behind ascii or wide is held as a bare
// pointer, so it must outlive every later read of the variable.
void TLASVar::SetPart(TPart part, const QString &line, qsizetype start, qsizetype length, const char *ascii,
                      const QChar *wide)
{
    // Start and length are kept in 16 bits. A part at 65,530 of length 10 ends at 65,540, past
    // 65,535, and is copied instead.
    bool same = (ascii || wide) && start + length <= 0xFFFF;
    if (same && ascii && length > 0) {
        // A tab the line's text shows as a blank is no longer the file's byte.
        if (const void *tab = std::memchr(ascii + start, '\t', size_t(length)))
            same = line.at(static_cast<const char *>(tab) - ascii) == QLatin1Char('\t');
    }
    if (!same) {
        SetPart(part, line.mid(start, length));
        return;
    }
    // One pointer and one width serve all spans, so the parts kept as places must come from the
    // same line.
    fLine = ascii ? static_cast<const void *>(ascii) : static_cast<const void *>(wide);
    fWide = !ascii;
    fSpans[part] = {quint16(start), quint16(length)};
    // Clearing the bit makes Part() read the span again, even where an older text still lies in
    // fRare.
    fOwn &= quint8(~(1u << part));
    if (part == pValue)
        fValueSpan = true;
}

QString TLASVar::Part(TPart part) const
{
    if (Own(part))
        return fRare->Texts[part];
    if (!fLine)
        return QString();
    const TSpan span = fSpans[part];
    if (fWide)
        return QString(static_cast<const QChar *>(fLine) + span.Start, span.Length);
    return QString::fromLatin1(static_cast<const char *>(fLine) + span.Start, span.Length);
}

QStringList TLASVar::Value() const
{
    if (Own(pValue))
        return fRare->Values;
    // Tells an empty value from none at all: a span of length 0 gives a list with one empty text,
    // no span gives an empty list.
    if (fValueSpan)
        return QStringList{Part(pValue)};
    return QStringList();
}

QString TLASVar::FirstValue() const
{
    if (Own(pValue))
        return fRare->Values.value(0);
    return fValueSpan ? Part(pValue) : QString();
}

void TLASVar::SetValue(const QStringList &parts)
{
    Rare().Values = parts;
    fOwn |= quint8(1u << pValue);
    fValueSpan = false;
}

void TLASVar::SetFirstValue(const QString &text)
{
    // The parts after the first are kept: {A, B} with C becomes {C, B}.
    QStringList parts = Value();
    if (parts.isEmpty())
        parts << text;
    else
        parts.first() = text;
    SetValue(parts);
}

const QList<TLASAssoc> &TLASVar::Assoc() const
{
    // A shared empty list lets a reference be returned without making fRare for a mere read.
    static const QList<TLASAssoc> none;
    return fRare ? fRare->Assoc : none;
}

const QList<TLASChannel> &TLASVar::Channel() const
{
    static const QList<TLASChannel> none;
    return fRare ? fRare->Channel : none;
}

void TLASVar::AddAssoc(const TLASAssoc &assoc) { Rare().Assoc.append(assoc); }

void TLASVar::AddChannel(const TLASChannel &channel) { Rare().Channel.append(channel); }

namespace {

// Compares against the line's own characters, so looking up a name makes no QString per variable.
template <typename Name>
bool nameIs(const QString *own, const void *line, bool wide, TLASVarSpan span, Name name)
{
    if (own)
        return own->compare(name, Qt::CaseInsensitive) == 0;
    if (!line)
        return QStringView().compare(name, Qt::CaseInsensitive) == 0;
    if (wide)
        return QStringView(static_cast<const QChar *>(line) + span.first, span.second)
                   .compare(name, Qt::CaseInsensitive)
               == 0;
    return QLatin1StringView(static_cast<const char *>(line) + span.first, span.second)
               .compare(name, Qt::CaseInsensitive)
           == 0;
}

} // namespace

bool TLASVar::NameIs(QStringView name) const
{
    return nameIs(Own(pName) ? &fRare->Texts[pName] : nullptr, fLine, fWide,
                  {fSpans[pName].Start, fSpans[pName].Length}, name);
}

bool TLASVar::NameIs(QLatin1StringView name) const
{
    return nameIs(Own(pName) ? &fRare->Texts[pName] : nullptr, fLine, fWide,
                  {fSpans[pName].Start, fSpans[pName].Length}, name);
}

QString TLASVar::Values(QChar separator) const
{
    // Only a value set apart can have several parts; a span is a single text, so the separator
    // plays no role there.
    if (Own(pValue))
        return fRare->Values.join(separator);
    return FirstValue();
}

} // namespace wm
