#pragma once
// A folder box with a browse button beside it; the button asks through
// SelectFolder, so the browser is placed like every other folder browser.
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace wm {

class TFolderEdit final : public QWidget {
    Q_OBJECT
public:
    TFolderEdit(const QString &browseCaption, QWidget *parent = nullptr);
    QString Text() const;
    void SetText(const QString &text);

    QLineEdit *Edit = nullptr;
    QToolButton *Button = nullptr;

private:
    QString caption_;
};

} // namespace wm
