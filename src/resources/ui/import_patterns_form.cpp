/*
 * Asks the user for a pattern file, a range of pattern numbers and a position to insert at, and
 * hands the answers back without copying a pattern itself. The caller's numbers go into the
 * controls before the modal loop and the answers come out after OK. The text of the file box
 * steers the OK button: typing and browsing both end in fileChanged, which checks that the text
 * names a file.
 */
#include "resources/ui/import_patterns_form.h"

#include "foundation/message_service.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace wm {

namespace {

QSpinBox *numberEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QSpinBox(parent);
    edit->setObjectName(name);
    // Any whole number may be typed; the import refuses what it cannot use.
    edit->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return edit;
}

} // namespace

TImportPatternsXFrm::TImportPatternsXFrm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ImportPatternsXFrm"));
    setWindowTitle(QStringLiteral("Import Patterns"));
    auto *layout = new QVBoxLayout(this);

    auto *fileRow = new QHBoxLayout;
    ImportFileNameEd = new QLineEdit(this);
    ImportFileNameEd->setObjectName(QStringLiteral("ImportFileNameEd"));
    ImportFileNameEd->setMinimumWidth(320);
    BrowseBtn = new QPushButton(QStringLiteral("..."), this);
    BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    fileRow->addWidget(ImportFileNameEd);
    fileRow->addWidget(BrowseBtn);
    layout->addLayout(fileRow);

    auto *range = new QGroupBox(QStringLiteral("Patterns to Import"), this);
    range->setObjectName(QStringLiteral("RangeGb"));
    auto *rangeLayout = new QFormLayout(range);
    ImportFromEd = numberEdit(QStringLiteral("ImportFromEd"), range);
    ImportToEd = numberEdit(QStringLiteral("ImportToEd"), range);
    rangeLayout->addRow(QStringLiteral("From:"), ImportFromEd);
    rangeLayout->addRow(QStringLiteral("To:"), ImportToEd);
    layout->addWidget(range);

    auto *insert = new QGroupBox(QStringLiteral("Insert Starting At"), this);
    insert->setObjectName(QStringLiteral("InsertGb"));
    auto *insertLayout = new QVBoxLayout(insert);
    InsertToEd = numberEdit(QStringLiteral("InsertToEd"), insert);
    insertLayout->addWidget(InsertToEd);
    layout->addWidget(insert);

    auto *buttons = new QDialogButtonBox(this);
    OkBtn = buttons->addButton(QDialogButtonBox::Ok);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    CancelBtn = buttons->addButton(QDialogButtonBox::Cancel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    layout->addWidget(buttons);
    // Ties the dialog to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(BrowseBtn, &QPushButton::clicked, this, [this] { browse(); });
    connect(ImportFileNameEd, &QLineEdit::textChanged, this, [this] { fileChanged(); });
    // The box is still empty and has sent no signal yet, so this first call is what turns OK off.
    fileChanged();
}

void TImportPatternsXFrm::browse()
{
    TFileDialogRequest request;
    request.Title = QStringLiteral("Import Patterns");
    request.Filter = QStringLiteral("Patterns (*.DnPat *.dnpat);;Old Patterns (*.pat);;All Files (*)");
    request.InitialFolder = QFileInfo(CurrentPatFile).absolutePath();
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    // Setting the text fires textChanged, so fileChanged updates OK. A cancelled dialog or a path
    // that does not exist leaves the box as it was.
    if (answer.Accepted && QFileInfo::exists(answer.Path))
        ImportFileNameEd->setText(answer.Path);
}

void TImportPatternsXFrm::fileChanged()
{
    const QString file = ImportFileNameEd->text();
    ImportFileNameEd->setToolTip(file);
    // A folder would pass a plain existence test but fails isFile, so naming one keeps OK
    // disabled.
    OkBtn->setEnabled(!file.isEmpty() && QFileInfo(file).isFile());
}

// The numbers are not compared with each other here: from 9 and to 3 come back just as typed, and
// judging them is left to the caller.
bool ExecuteImportPatternsDlg(int &from, int &to, int &insertAt, QString &file)
{
    TImportPatternsXFrm form(QApplication::activeWindow());
    form.ImportFromEd->setValue(from);
    form.ImportToEd->setValue(to);
    form.InsertToEd->setValue(insertAt);
    form.CurrentPatFile = file;
    if (form.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so on Cancel all four references keep the caller's values.
    from = form.ImportFromEd->value();
    to = form.ImportToEd->value();
    insertAt = form.InsertToEd->value();
    file = form.ImportFileNameEd->text();
    return true;
}

} // namespace wm
