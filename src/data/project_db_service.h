#pragma once
// The project database as the lower layers see it. The project-database
// library registers the one implementation; without it every answer says that
// no database is there, so callers work (and say so) on a machine without one.
#include <QString>
#include <QStringList>

#include <functional>

namespace wm {

class TWRDataModule;

// The kinds of layer track of a project database, in the suite's order; a set of
// them has bit n for the kind of ordinal n.
enum class TLayerTrackType { lttUnknown, lttAquifer, lttBitmap, lttLith, lttStrat, lttHydroStrat, lttWellConst };
constexpr unsigned LayerTrackBit(TLayerTrackType type) { return 1u << unsigned(type); }

// What became of a data set handed to the database: only Written changed it.
struct TDbWriteResult {
    enum TKind { Written, Cancelled, Failed };
    TDbWriteResult() = default;
    TDbWriteResult(TKind kind, QString message = QString(), QString name = QString())
        : Kind(kind), Message(std::move(message)), Name(std::move(name))
    {
    }
    TKind Kind = Failed;
    QString Message; // why it failed; empty otherwise
    QString Name;    // the borehole name written (may differ from the one asked for)
    // Written: the sheets the options left out, each named with why; their data
    // went nowhere.
    QStringList LeftOut;
    bool written() const { return Kind == Written; }
};

// Where a project folder's database is, as the keyword import and the readers
// need it: Found with its connection text and version, or not, with the text
// to show (a "none found" message or the error met while looking).
struct TDbLocation {
    bool Found = false;
    QString Conn;
    int DBVersion = 0;
    QString Message;
    // Looking met an error (Message is its text), as against finding nothing.
    bool Failed = false;
};

class IProjectDbService {
public:
    virtual ~IProjectDbService() = default;

    // The borehole names of the database of a project folder, in its order.
    virtual QStringList ListBoreholes(const QString &folder) = 0;
    // Why the last listing of folder failed; empty when it did not.
    virtual QString ListingProblem(const QString &) { return QString(); }
    // Reads borehole bhName of folder's database into data; false when it
    // cannot (the reason is in error when one is given). What the read writes of
    // the user's beside the data (the keywords it met) is written at its end, or,
    // with whenKept given, left there for the caller to run once data is the
    // user's (its page made).
    virtual bool ReadBorehole(const QString &folder, const QString &bhName, TWRDataModule &data,
                              QString *error = nullptr, std::function<void()> *whenKept = nullptr) = 0;
    // Writes data as borehole bhName (the transfer may ask the user first).
    virtual TDbWriteResult WriteDataSet(const QString &folder, const QString &bhName, TWRDataModule &data) = 0;
    // The database of a project folder.
    virtual TDbLocation LocateDatabase(const QString &folder) = 0;
};

// The registered service, or one that finds no database. Never null.
IProjectDbService &ProjectDb();
// Registers service (not owned; null goes back to none) and answers the one it replaces.
IProjectDbService *RegisterProjectDb(IProjectDbService *service);

// The text shown when something needs the database and none is available.
QString NoProjectDbMessage();

} // namespace wm
