/*
 * Shows a message request as a modal QMessageBox and turns the clicked button into an answer. Show
 * takes one of two paths: custom captions, answered by their index, or the standard button set,
 * answered by a modal result. Small helpers map the request's kind and buttons to Qt's icons and
 * roles.
 */
#include "foundation/ui/qt_messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace wm {

namespace {

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(TMsgDlgBtn b)
{
    switch (b) {
    case mbYes: case mbOK: case mbAll: case mbYesToAll: case mbRetry: return QMessageBox::AcceptRole;
    case mbNo: case mbNoToAll: return QMessageBox::NoRole;
    case mbCancel: case mbAbort: case mbClose: return QMessageBox::RejectRole;
    case mbIgnore: return QMessageBox::ActionRole;
    case mbHelp: return QMessageBox::HelpRole;
    }
    return QMessageBox::ActionRole;
}

} // namespace

TMessageAnswer TQtMessages::Show(const TMessageRequest &request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(iconOf(request.Type));
    box.setWindowTitle(request.Caption.isEmpty() ? DialogTypeCaption(request.Type) : request.Caption);
    if (request.Title.isEmpty()) {
        box.setText(request.Text);
    } else {
        // The bold tag makes the main text rich text, so the title is escaped to show characters
        // such as an ampersand as written.
        box.setText(QStringLiteral("<b>%1</b>").arg(request.Title.toHtmlEscaped()));
        box.setInformativeText(request.Text);
    }
    if (!request.CustomButtons.isEmpty()) {
        QList<QAbstractButton *> buttons;
        for (const QString &caption : request.CustomButtons)
            buttons.append(box.addButton(caption, QMessageBox::ActionRole));
        // value() gives null for an index outside the list, and then no default button is set
        // here.
        if (QAbstractButton *def = buttons.value(request.DefaultButton))
            box.setDefaultButton(static_cast<QPushButton *>(def));
        box.exec();
        const int index = int(buttons.indexOf(box.clickedButton()));
        // When the box closes without a listed button, indexOf gives -1 and the answer is
        // DefaultButton.
        return {mrOk, false, index >= 0 ? index : request.DefaultButton};
    }
    QHash<QAbstractButton *, int> results;
    const int def = request.DefaultResult != mrNone ? request.DefaultResult : DefaultModalResult(request.Buttons);
    // An empty button set still shows OK, so the box can be answered.
    for (TMsgDlgBtn b : ButtonsInOrder(request.Buttons ? request.Buttons : TMsgDlgButtons(mbOK))) {
        QPushButton *button = box.addButton(ButtonCaption(b), roleOf(b));
        results.insert(button, ModalResultOf(b));
        if (ModalResultOf(b) == def)
            box.setDefaultButton(button);
    }
    QCheckBox *hide = nullptr;
    if (request.OfferHideCheckBox) {
        hide = new QCheckBox(QStringLiteral("Hide warnings."), &box);
        box.setCheckBox(hide);
    }
    // A negative coordinate keeps the box's own: X 100 with Y -1 changes only the horizontal
    // place.
    if (request.X >= 0 || request.Y >= 0) {
        box.adjustSize();
        QPoint pos = box.pos();
        if (request.X >= 0)
            pos.setX(request.X);
        if (request.Y >= 0)
            pos.setY(request.Y);
        box.move(pos);
    }
    box.exec();
    TMessageAnswer answer;
    // A result that belongs to no button added above counts as mrCancel.
    answer.ModalResult = results.value(box.clickedButton(), mrCancel);
    answer.HideChecked = hide && hide->isChecked();
    return answer;
}

} // namespace wm
