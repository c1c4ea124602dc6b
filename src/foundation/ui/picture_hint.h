#pragma once
// Picture hints: a hint whose text names an existing ".jpg" file shows that
// picture at its natural size in a frameless popup in place of the text. Every
// other hint, ".jpeg" included, stays an ordinary tool tip.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class QEvent;
class QWidget;

namespace wm {

class TDNHintWindow : public QObject {
    Q_OBJECT
public:
    explicit TDNHintWindow(QObject *parent = nullptr);
    ~TDNHintWindow() override;

    // Shows the picture the hint names at globalPos and answers true; false (the
    // popup hidden) when the hint is no existing, readable ".jpg" file. The file is
    // not read again while it stays the last one read.
    bool ActivateHint(const QPoint &globalPos, const QString &hint);
    void HideHint();

    // The popup while it exists (null before the first picture).
    QWidget *Popup() const { return fPopup; }
    // How many times a picture was read from its file.
    int LoadCount() const { return fLoadCount; }

    QImage jpg;
    QString bmpname; // the file jpg was read from

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool loadPicture(const QString &fileName);

    QPointer<QWidget> fPopup;
    QPointer<QObject> fHintOwner; // the widget whose hint shows
    int fLoadCount = 0;
};

// The hint of a widget at pos; over an item view's viewport, the hint of the
// item there, as the view would show it.
QString HintAt(QWidget *widget, const QPoint &pos);

// Installs the picture hints on the application once (GUI runs); later calls
// return the same window. Null without a QApplication.
TDNHintWindow *InstallPictureHints();

} // namespace wm
