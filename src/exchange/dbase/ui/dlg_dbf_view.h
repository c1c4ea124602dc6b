#pragma once
// The "dBase File Viewer": a whole dBase table, deleted records included, read-only.
#include <QDialog>

class QTableView;

namespace wm {

class TDbfTableModel;

class TdlgDBFView : public QDialog {
    Q_OBJECT
public:
    // The default width of a column, in pixels.
    static constexpr int DefaultColWidth = 40;

    explicit TdlgDBFView(QWidget *parent = nullptr);
    ~TdlgDBFView() override;

    // Reads the table into the grid; the reader's exceptions pass on.
    void SetFilename(const QString &fileName);
    // Each column as wide as its widest text plus 8 pixels, never below the default.
    void Optimize();

    QTableView *Grid = nullptr;

private:
    TDbfTableModel *fModel = nullptr;
};

} // namespace wm
