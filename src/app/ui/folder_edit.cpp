/*
 * Builds the folder box and its browse button, keeping the path nowhere but in the line edit, so
 * text typed there and a folder picked in the browser read the same through Text().
 */
#include "app/ui/folder_edit.h"

#include "foundation/dn_help.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace wm {

TFolderEdit::TFolderEdit(const QString &browseCaption, QWidget *parent) : QWidget(parent), caption_(browseCaption)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Edit = new QLineEdit(this);
    layout->addWidget(Edit, 1);
    Button = new QToolButton(this);
    Button->setText(QStringLiteral("..."));
    layout->addWidget(Button);
    connect(Button, &QToolButton::clicked, this, [this] {
        QString folder = Edit->text();
        // folder goes in as the browser's starting value and comes back as the choice; a false
        // answer leaves the box as it was.
        if (SelectFolder(caption_, folder, true, true))
            Edit->setText(folder);
    });
}

QString TFolderEdit::Text() const { return Edit->text(); }
void TFolderEdit::SetText(const QString &text) { Edit->setText(text); }

} // namespace wm
