#pragma once
// The project-database service of the program: finds a project folder's database
// through TDBBaseData and reads, writes and lists its boreholes through TDBLoader.
#include "data/project_db_service.h"

#include <QHash>

namespace wm {

class TProjectDbService final : public IProjectDbService {
public:
    // Never asks or shows anything (see LoadProjectBoreholes).
    QStringList ListBoreholes(const QString &folder) override;
    QString ListingProblem(const QString &folder) override { return fProblems.value(folder); }
    // Raises nothing: every failure is false with its text in error; without a
    // database the error is empty.
    bool ReadBorehole(const QString &folder, const QString &bhName, TWRDataModule &data, QString *error,
                      std::function<void()> *whenKept = nullptr) override;
    // DB_Write; a failure of its set-up is Failed with the text.
    TDbWriteResult WriteDataSet(const QString &folder, const QString &bhName, TWRDataModule &data) override;
    // Found with the connection text and version, "No database was found in the
    // project folder ..." when there is none, or the error met while reading it.
    TDbLocation LocateDatabase(const QString &folder) override;

private:
    QHash<QString, QString> fProblems; // folder -> the last listing's failure
};

// Makes the one service the registered project database (start-up).
void RegisterProjectDbService();

} // namespace wm
