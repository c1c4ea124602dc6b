#pragma once
// The viewer's "Go To Page" dialog: one spin edit over the log's pages.
#include <QDialog>

class QGroupBox;
class QSpinBox;

namespace wm {

class TGotoPageDlg final : public QDialog {
    Q_OBJECT
public:
    // Pages 1 to pageCount, starting at the last.
    explicit TGotoPageDlg(int pageCount, QWidget *owner = nullptr);

    QGroupBox *PagesGb = nullptr;
    QSpinBox *PageEd = nullptr;
};

// The page chosen (1 to pageCount), or -1 after Cancel.
int ExecuteGoToPage(int pageCount, QWidget *owner = nullptr);

} // namespace wm
