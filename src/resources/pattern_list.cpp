/*
 * Reads and writes numbered pattern libraries as XML and keeps the one shared library. Loading
 * turns a file or stream into a TPatternXML document, reads its patterns into a separate vector
 * and swaps that into the TPatternList at the end; saving builds a new document from the list and
 * then writes it out. GetSystemPatternList reloads the shared list in place, so a reference to the
 * list outlives a change of path, while pattern pointers taken from Items do not.
 */
#include "resources/pattern_list.h"

#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "platform/file_saver.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>

#include <utility>

namespace wm {

namespace {

TPatternList *gSystemPatternList = nullptr;
// The configured path the shared library was last loaded for. A library imported
// from an old file has no Filename until it is saved, and must not be reloaded
// over meanwhile: only a change of the configured path reloads it.
QString gSystemPatternPath;

// The hourglass over a library load, taken back however the load ends. Only a GUI
// application has a cursor to change.
class TWaitCursor {
public:
    TWaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            active_ = true;
        }
    }
    ~TWaitCursor()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
    // Qt stacks override cursors, so the destructor may restore one just when this object pushed
    // one; otherwise it would take back somebody else's.
    bool active_ = false;
};

using TPatterns = std::vector<std::unique_ptr<TPatternLst>>;

// Every pattern of a document, read apart from any library so that a failure
// part-way leaves the library it was meant for untouched.
TPatterns readPatterns(TPatternXML &xml)
{
    TPatterns patterns;
    // The element count serves as the pattern count, so numbers must run from 0 without gaps.
    // Saving keeps to this by writing an element for empty patterns too.
    const int n = xml.Count();
    patterns.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        patterns.push_back(xml.Load(i));
    return patterns;
}

QString fileLoadMessage(const QString &fileName, const QString &caught)
{
    // The extension is compared in lower case, so "OLD.PAT" gets the "pat" message. The caught
    // text is passed on just for other extensions.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("dnpat"))
        return QStringLiteral("Could not open the Pattern file");
    if (ext == QLatin1String("pat"))
        return QStringLiteral("Could not open the Pattern file, this looks like the old style 'pat' file. ");
    return QStringLiteral("Could not open the Pattern file, please ensure it is a 'DnPat' file. \r") + caught;
}

void checkIndex(int index, int count)
{
    // Checked here so that callers get an Exception naming the index, not the std::out_of_range of
    // the vector behind Items.
    if (index < 0 || index >= count)
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

// ---- TPatternXML ------------------------------------------------------------------

TPatternXML::TPatternXML()
{
    TXmlNode root = doc_.append_child("PATTERNS");
    XmlSetAttribute(root, "VERSION", QStringLiteral("1.0"));
}

std::unique_ptr<TPatternXML> TPatternXML::CreateFromFile(const QString &pattern_file_name)
{
    auto xml = std::make_unique<TPatternXML>();
    if (!pattern_file_name.isEmpty() && QFileInfo(pattern_file_name).isFile()) {
        TXmlDocument loaded;
        XmlLoadFromFile(loaded, pattern_file_name);
        // The reset discards the root made by the constructor, so the file's root does not end up
        // beside it. A failed load throws before this point.
        xml->doc_.reset(loaded);
    }
    return xml;
}

void TPatternXML::buildIndex()
{
    // The values are handles into doc_, not copies, so a changed document needs a new index; Save
    // and Document() clear indexed_ for that reason.
    index_.clear();
    for (const TXmlNode &child : Root().children()) {
        if (!XmlNameIs(child, "PATTERN"))
            continue;
        const pugi::xml_attribute attr = child.attribute("PINDEX");
        if (!attr)
            continue;
        // Indexes are digits only, so comparing exactly is comparing without case;
        // the first element with a text keeps it.
        const QString key = QString::fromUtf8(attr.value());
        if (!index_.contains(key))
            index_.insert(key, child);
    }
    indexed_ = true;
}

std::unique_ptr<TPatternLst> TPatternXML::Load(int pattern_number)
{
    if (!indexed_)
        buildIndex();
    auto pattern = std::make_unique<TPatternLst>();
    // The lookup is by exact text: number 7 finds "7" but not "07".
    const auto it = index_.constFind(QString::number(pattern_number));
    if (it != index_.constEnd())
        pattern->Load(it.value());
    return pattern;
}

void TPatternXML::Save(int pattern_number, TPatternLst &Pattern)
{
    TXmlNode root = Root();
    if (!root)
        root = doc_.append_child("PATTERNS");
    // An element is added even if the number already has one, and Load would still find the
    // earlier one, so save a number once per document.
    TXmlNode node = XmlAddChild(root, "PATTERN");
    XmlSetAttribute(node, "PINDEX", QString::number(pattern_number));
    Pattern.Save(node);
    indexed_ = false;
}

int TPatternXML::Count() const
{
    int n = 0;
    for (const TXmlNode &child : Root().children())
        if (child.type() == pugi::node_element)
            ++n;
    return n;
}

// ---- TPatternList -----------------------------------------------------------------

TPatternList::TPatternList() = default;

TPatternList::~TPatternList()
{
    if (gSystemPatternList == this) {
        gSystemPatternList = nullptr;
        gSystemPatternPath = QString();
    }
}

int TPatternList::Add(std::unique_ptr<TPatternLst> pattern)
{
    items_.push_back(std::move(pattern));
    return Count() - 1;
}

void TPatternList::Clear() { items_.clear(); }

int TPatternList::LoadFromFile(const QString &aFilename, bool UpdateFilename)
{
    const TWaitCursor hourglass;
    TPatterns patterns;
    try {
        std::unique_ptr<TPatternXML> xml = TPatternXML::CreateFromFile(aFilename);
        patterns = readPatterns(*xml);
        // Set after the patterns are read, so a file that fails to load does not become the
        // configured path.
        if (UpdateFilename)
            SetPatternFileName(aFilename);
    } catch (const EXmlError &e) {
        throw Exception(fileLoadMessage(aFilename, e.Message()));
    } catch (const Exception &e) {
        throw Exception(fileLoadMessage(aFilename, e.Message()));
    }
    // The old patterns move into the local vector and are freed on return, which ends pointers
    // obtained from Items.
    items_.swap(patterns);
    Filename = aFilename;
    return Count();
}

int TPatternList::LoadFromStream(QIODevice &s)
{
    TPatternXML xml;
    try {
        XmlReadBinary(xml.Document(), s, QStringLiteral("the pattern library stream"));
    } catch (const EXmlError &e) {
        throw Exception(e.Message());
    }
    // Outside the try, so a pattern's own load error passes on unchanged, with items_ not yet
    // touched.
    TPatterns patterns = readPatterns(xml);
    items_.swap(patterns);
    Filename.clear();
    return Count();
}

bool TPatternList::SaveToFile(const QString &aFilename)
{
    TPatternXML xml;
    for (int i = 0; i < Count(); ++i)
        xml.Save(i, *items_[std::size_t(i)]);
    const QByteArray bytes = XmlWriteReadable(xml.Document());
    // The old library is replaced only once the new one is complete.
    const TSaveResult saved = SaveFileBytes(aFilename, bytes);
    if (!saved.Ok)
        throw EInOutError(QStringLiteral("Cannot write the pattern file \"%1\": %2").arg(aFilename, saved.Reason));
    Filename = aFilename;
    return true;
}

bool TPatternList::SaveToStream(QIODevice &s)
{
    TPatternXML xml;
    for (int i = 0; i < Count(); ++i)
        xml.Save(i, *items_[std::size_t(i)]);
    try {
        XmlWriteBinary(xml.Document(), s);
    } catch (const EXmlError &e) {
        throw EInOutError(e.Message());
    }
    return s.size() > 0;
}

void TPatternList::CopyPatternFrom(const TPatternList &pSrc, int iSrc, int iDst)
{
    checkIndex(iSrc, pSrc.Count());
    checkIndex(iDst, Count());
    // Through the stored form, so the copy shares nothing and its extent is rebuilt.
    TXmlDocument doc;
    // The name matters to the pattern's Load: "CLIPBOARD" would add to the graphics already in
    // iDst, any other name replaces them.
    TXmlNode node = doc.append_child("Pattern");
    XmlSetAttribute(node, "id", QString::number(iSrc));
    pSrc.Items(iSrc)->Save(node);
    Items(iDst)->Load(node);
}

void TPatternList::PadPatterns(int Index)
{
    // With 3 patterns and Index 5, numbers 3, 4 and 5 are added; an existing or negative Index
    // adds nothing.
    while (Index >= Count())
        items_.push_back(std::make_unique<TPatternLst>());
}

int TPatternList::NonEmptyCount() const
{
    int n = 0;
    for (const auto &pattern : items_)
        if (!pattern->Empty())
            ++n;
    return n;
}

int TPatternList::LastNonEmptyIndex() const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (!items_[std::size_t(i)]->Empty())
            return i;
    return -1;
}

// ---- The shared library -------------------------------------------------------------

TPatternList &GetSystemPatternList()
{
    const QString path = GetPatternFileName();
    if (!gSystemPatternList) {
        if (!QFileInfo(path).isFile())
            throw Exception(QStringLiteral("Pattern file [%1] is missing.").arg(path));
        gSystemPatternList = new TPatternList;
    }
    // A null path means no load has succeeded yet. The path is stored after LoadFromFile returns,
    // so a load that throws is tried again on the next call. A change of letter case alone does
    // not reload.
    if (gSystemPatternPath.isNull() || gSystemPatternPath.compare(path, Qt::CaseInsensitive) != 0) {
        gSystemPatternList->LoadFromFile(path, true);
        gSystemPatternPath = path;
    }
    return *gSystemPatternList;
}

// May be called without a shared library or twice, as deleting null does nothing.
void FreeSystemPatternList()
{
    // The destructor clears the shared reference.
    delete gSystemPatternList;
}

} // namespace wm
