/*
 * Reads a tab-separated colour table into memory once and answers lookups by name or position from
 * it. GetMunsell builds the table on first use, and its constructor loads the file and refuses an
 * empty result, so a table that exists has at least one entry when handed out. Lookups scan the
 * entries in file order.
 */
#include "foundation/munsell_colors.h"

#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "platform/install_folders.h"
#include "platform/text_encoding.h"

#include <QFileInfo>

namespace wm {

namespace {

std::unique_ptr<TMunsell> &table()
{
    static std::unique_ptr<TMunsell> instance;
    return instance;
}

QString withDelimiter(const QString &folder)
{
    // An empty folder stays empty, so the path remains relative; adding a slash would point it at
    // the root.
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

[[noreturn]] void raiseIndex(int index)
{
    throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

QString MunsellTablePath()
{
    // The table is shipped read-only in the installation's share folder; without
    // one it lies in the program data folder below the maker's (TrfData).
    const QString shipped = ShippedDataFolder();
    // The name is appended directly, so the shipped folder has to end with a separator.
    if (!shipped.isEmpty())
        return shipped + QStringLiteral("Color Names.Tab");
    const QString folder = DNA ? DNA->TrfData : QString();
    return withDelimiter(folder) + QStringLiteral("Welmora/Color Names.Tab");
}

TMunsell::TMunsell()
{
    // LoadTable returns quietly when the file cannot be read; the check for an empty list turns
    // each such case into the exception.
    LoadTable();
    if (List.empty())
        throw Exception(QStringLiteral("Unable to load ColorNames.Tab"));
}

TMunsell::~TMunsell() = default;

void TMunsell::LoadTable()
{
    const QString path = MunsellTablePath();
    QString text;
    if (!QFileInfo(path).isFile() || !ReadTextFile(path, text))
        return;
    for (const QString &line : SplitLines(text)) {
        const qsizetype first = line.indexOf(u'\t');
        if (first < 0)
            continue;
        const QString rest = line.mid(first + 1);
        const qsizetype second = rest.indexOf(u'\t');
        // The rest of the line must be exactly "2", so a further column rules it out. "5R 4/14",
        // 255 and 2 between tabs give that name with colour 255.
        if (second < 0 || rest.mid(second + 1) != QStringLiteral("2"))
            continue;
        auto item = std::make_unique<TMunsellItem>();
        item->name = line.left(first);
        item->color = StrToIntDefClean(rest.left(second), 0);
        List.push_back(std::move(item));
    }
    // Rebuilt from List, so both share the same positions.
    SList.clear();
    for (const auto &item : List)
        SList.append(item->name);
}

int TMunsell::FindColor(const QString &m) const
{
    for (const auto &item : List)
        if (item->name.compare(m, Qt::CaseInsensitive) == 0)
            return item->color;
    return -1;
}

int TMunsell::GetColor(int index) const
{
    if (index < 0 || index >= Count())
        raiseIndex(index);
    return List[std::size_t(index)]->color;
}

QString TMunsell::GetName(int index) const
{
    if (index < 0 || index >= Count())
        raiseIndex(index);
    return List[std::size_t(index)]->name;
}

QString TMunsell::MunsellToStr(const QString &title, int color) { return title + u':' + QString::number(color); }

void TMunsell::StrToMunsell(const QString &s, QString &title, int &color) const
{
    const qsizetype colon = s.indexOf(u':');
    if (colon < 0) {
        title = s;
        color = FindColor(s);
        return;
    }
    // "5R 4/14:255" gives "5R 4/14" and 255 without a lookup, so the title need not be in the
    // table.
    title = s.left(colon);
    color = StrToIntDefClean(s.mid(colon + 1), 0);
}

TMunsell &GetMunsell()
{
    std::unique_ptr<TMunsell> &instance = table();
    if (!instance)
        instance = std::make_unique<TMunsell>();
    return *instance;
}

// References obtained from GetMunsell earlier must not be used after this.
void FreeMunsell() { table().reset(); }

} // namespace wm
