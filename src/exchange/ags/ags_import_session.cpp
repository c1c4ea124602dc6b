#include "exchange/ags/ags_import_session.h"

#include "data/data_module.h"
#include "exchange/ags/ags_dictionary.h"
#include "exchange/ags/ags_reader.h"
#include "exchange/ags/import_template.h"
#include "foundation/error_obj.h"
#include "foundation/exception_message.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace wm {

namespace {

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A file that fails to load is said on screen in the reader's words, whatever
// the data warnings are set to, and kept in the import's log under the heading
// its failures have always had there.
void reportLoadFailure(const QString &message)
{
    if (message.isEmpty())
        return; // said where it was met
    try {
        if (TErrorObj *reporter = ErrorObj())
            reporter->LogError(esError, QStringLiteral("Error assigning table"), message);
    } catch (const Exception &) {
        // A log that cannot be written takes nothing from the box.
    }
    if (StatusWindow())
        ShowErrorMessage(message, 0);
    else
        ErrorBox(QString(), message);
}

} // namespace

TAGSImportSession::TAGSImportSession() : fControl(std::make_unique<TImportControl>()) {}

TAGSImportSession::~TAGSImportSession()
{
    // The pages' tables refer to the control, so they go first.
    fPages.clear();
}

bool TAGSImportSession::IsAgs4() const { return fControl->Reader && fControl->Reader->Version() == 4; }

bool TAGSImportSession::WouldLoad(const QString &fileName) const
{
    if (FileLoaded() && sameName(fileName, fFileName))
        return false;
    return !fileName.isEmpty() && QFileInfo(fileName).isFile();
}

QString TAGSImportSession::GroupDescription(const TAGSReader &reader, const QString &group)
{
    for (int i = 0; i < reader.AvailableBlocks.size(); ++i) {
        if (sameName(reader.AvailableBlocks.at(i), group)) {
            const QString desc = reader.AvailableDescription.value(i);
            return desc.isEmpty() ? group : desc;
        }
    }
    return group;
}

bool TAGSImportSession::LoadFile(const QString &fileName, const QString &dictFolder)
{
    if (!WouldLoad(fileName))
        return false;
    const TFormatSettings settings = fControl->FmtSettings;
    fPages.clear();
    fControl = std::make_unique<TImportControl>();
    fControl->FmtSettings = settings;
    fFileName.clear();
    std::optional<TAgsAdditions> additions;
    try {
        std::unique_ptr<TAGSReader> reader = CreateAGSReader(fileName, dictFolder);
        if (!reader)
            throw Exception(QStringLiteral("The file \"%1\" was not found.").arg(fileName));
        fControl->Reader = std::move(reader);
        fFileName = fileName;
        // What the file adds to the dictionary is written when the whole load has
        // run: a Cancel in any of its steps leaves the dictionary as it was.
        additions.emplace(dmAGS && !dmAGS->Database().isEmpty() ? dmAGS : nullptr);
        TAGSReader &r = *fControl->Reader;
        r.GetAvailableBlocks();
        const QString location = FieldMapValue(r.ExpectedBlocks, QStringLiteral("Location"));
        // The reader lists a repeated group once, with its later occurrences read
        // into it, and an occurrence it cannot join under a name of its own
        // ("HOLE (2)"), which gets a page of its own.
        const QStringList &groups = r.AvailableBlocks;
        for (const QString &group : groups) {
            if (sameName(group, location))
                addPage(group);
        }
        for (const QString &group : groups) {
            if (!sameName(group, location))
                addPage(group);
        }
        // A group's own pages read it whole, so a Cancel after the last poll is
        // still the user's: nothing of the file stays.
        if (Logger && Logger->GetAborted())
            throw EZaruroAbort(OperationAbortedText());
    } catch (const EZaruroAbort &) {
        if (additions)
            additions->Drop();
        dropFile();
        throw;
    } catch (...) {
        // No page of a file half read stays, since none could import what it holds.
        const QString message = CaughtExceptionMessage(NoMemoryToReadText(fileName));
        dropFile();
        reportLoadFailure(message);
        return true;
    }
    sayGroupsWithoutHeadings();
    return true;
}

void TAGSImportSession::sayGroupsWithoutHeadings() const
{
    const auto &groups = fControl->Reader->GroupsWithoutHeadings;
    // With data warnings on the reader's report has shown them; with them off
    // they would go to the log alone, and the pages of those groups offer nothing.
    if (groups.isEmpty() || (ErrorObj() && !ErrorObj()->SuppressDlg()))
        return;
    QStringList texts;
    for (const auto &group : groups)
        texts << group.Text;
    const QString text = texts.join(QStringLiteral("\r\n"));
    if (StatusWindow())
        ShowWarningMessage(text, 0);
    else
        AskUser(TMsgDlgType::mtWarning, QString(), text, mbOK);
}

void TAGSImportSession::dropFile()
{
    fPages.clear();
    fControl->Reader.reset();
    fFileName.clear();
}

void TAGSImportSession::addPage(const QString &group)
{
    const QString desc = GroupDescription(*fControl->Reader, group);
    fPages.push_back(std::make_unique<TAGSFieldMap>(*fControl, group, desc));
}

QString TAGSImportSession::SetDecimalSeparator(const QString &text)
{
    TFormatSettings &fmt = fControl->FmtSettings;
    if (!text.isEmpty())
        fmt.DecimalSeparator = text.at(0);
    if (fmt.DecimalSeparator == fmt.ThousandSeparator) {
        if (fmt.DecimalSeparator == QLatin1Char(' ') || fmt.DecimalSeparator == QLatin1Char(','))
            fmt.ThousandSeparator = QLatin1Char('.');
        else if (fmt.DecimalSeparator == QLatin1Char('.'))
            fmt.ThousandSeparator = QLatin1Char(',');
    }
    return QString(fmt.DecimalSeparator);
}

QString TAGSImportSession::Summary(const QString &fileText, const QString &templateText)
{
    if (fileText.isEmpty())
        return QStringLiteral("No Input file assigned");
    QStringList lines;
    lines << QStringLiteral("Input file name: \"%1\"").arg(fileText);
    if (!templateText.isEmpty())
        lines << QStringLiteral("Template file name: \"%1\"").arg(templateText);
    for (const auto &page : fPages) {
        const QString text = page->GetSummary(page->TableDesc());
        if (!text.isEmpty())
            lines << text;
    }
    if (const QString why = NoBoreholeReason(); !why.isEmpty())
        lines << why;
    return lines.join(QStringLiteral("\r\n"));
}

void TAGSImportSession::SaveAsTemplate(const QString &fileName, bool includeSource, const QString &fileText)
{
    TXMLImportTemplateType importTemplate = CreateImportTemplate();
    if (includeSource)
        importTemplate.SetConnectionString(fileText);
    TXMLTableTypeList tables = importTemplate.Table();
    for (const auto &page : fPages)
        page->SaveToTemplate(tables);
    importTemplate.SaveToFile(fileName);
}

void TAGSImportSession::ApplyTemplate(const TXMLImportTemplateType &importTemplate)
{
    const QStringList kinds = AgsDataKindNames();
    const TXMLTableTypeList tables = importTemplate.Table();
    for (const auto &page : fPages) {
        const int index = tables.IndexOf(page->ImportTable());
        if (index >= 0)
            page->SetFromTemplate(tables.Item(index), kinds);
    }
}

QString TAGSImportSession::NoBoreholeReason() const
{
    if (!FileLoaded())
        return QString();
    const TAGSReader &reader = *fControl->Reader;
    const QString location = FieldMapValue(reader.ExpectedBlocks, QStringLiteral("Location"));
    const QString file = QFileInfo(fFileName).fileName();
    const auto page = std::find_if(fPages.cbegin(), fPages.cend(), [](const auto &p) { return p->IsLocation(); });
    if (page == fPages.cend())
        return QStringLiteral("\"%1\" has no location group (%2): no borehole can be imported from it.")
            .arg(file, location);
    // Without its headings no column of the group names the boreholes.
    for (const auto &group : reader.GroupsWithoutHeadings) {
        if (sameName(group.Group, (*page)->ImportTable()))
            return group.Text + QStringLiteral(" No borehole can be imported from \"%1\".").arg(file);
    }
    return QString();
}

bool TAGSImportSession::Import(IJobFeedback &feedback)
{
    // A second Import after a Cancel or a failure starts from nothing again.
    fControl->WrDataList.Clear();
    const auto nothing = [this](const QString &why) {
        fControl->WrDataList.Clear();
        // Said after the window of the job has gone, never over it.
        HideStatusWindow();
        if (StatusWindow())
            ShowWarningMessage(why, 0);
        else
            AskUser(TMsgDlgType::mtWarning, QString(), why, mbOK);
    };
    try {
        if (const QString why = NoBoreholeReason(); !why.isEmpty()) {
            nothing(why);
            return true;
        }
        for (const auto &page : fPages) {
            feedback.Step(QStringLiteral("Importing ") + page->ImportTable());
            page->ImportData(feedback);
            // A small group never reaches a progress report, where the tables ask.
            if (feedback.Cancelled())
                throw EZaruroAbort(OperationAbortedText());
            // The other groups' rows go to the location group's boreholes: without
            // one there is nothing to hand over, and their rows are not looked at.
            if (page->IsLocation() && fControl->WrDataList.IsEmpty()) {
                const QString file = QFileInfo(fFileName).fileName();
                // Rows of no key are said whatever the data warnings: they are why
                // nothing comes in.
                const auto *location = dynamic_cast<const TImportLocTable *>(&page->Table());
                if (location && location->UnnamedRows > 0)
                    nothing(QStringLiteral("The location group %1 of \"%2\" names no borehole: %3 is empty in each of "
                                           "its %4 row(s). No borehole can be imported.")
                                .arg(page->ImportTable(), file, location->KeyHeading)
                                .arg(location->UnnamedRows));
                else
                    nothing(QStringLiteral("The location group %1 of \"%2\" holds no rows: no borehole can be imported.")
                                .arg(page->ImportTable(), file));
                return true;
            }
        }
    } catch (const EZaruroAbort &) {
        fControl->WrDataList.Clear();
        if (Logger)
            Logger->Add(OperationAbortedText());
        return false;
    } catch (const EInputTooLong &e) {
        // The file is refused whole: no borehole of it is handed over.
        fControl->WrDataList.Clear();
        ShowErrorMessage(e.Message(), 0);
    } catch (const Exception &e) {
        fControl->WrDataList.Clear();
        ShowWarningMessage(e.Message(), 0);
    } catch (...) {
        fControl->WrDataList.Clear();
        ShowErrorMessage(CaughtExceptionMessage(NoMemoryToReadText(fFileName)), 0);
    }
    return true;
}

std::vector<std::unique_ptr<TWRDataModule>> TAGSImportSession::TakeDataSets()
{
    // Taken from the end, where each one leaves the list at once; the whole list
    // is handed over in time linear in its boreholes.
    TOwnedList<TWRDataModule> &list = fControl->WrDataList;
    std::vector<std::unique_ptr<TWRDataModule>> sets(size_t(list.Count()));
    for (size_t i = sets.size(); i-- > 0;)
        sets[i] = list.ExtractAt(int(i));
    return sets;
}

void TAGSImportSession::SaveNoteText(const QString &rtf)
{
    if (rtf.trimmed().isEmpty())
        return;
    NoteText = rtf;
}

} // namespace wm
