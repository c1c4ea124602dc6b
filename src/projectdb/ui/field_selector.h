#pragma once
// The field-selector grid of the transfer options: a tick, the program name and
// the database target of each row of a TFieldSelectorModel, the target chosen in
// a drop-down list that floats over its cell while it is edited.
#include "projectdb/opts_controls.h"

#include <QTableWidget>

#include <functional>

class QComboBox;

namespace wm {

class TFieldSelector : public QTableWidget {
    Q_OBJECT
public:
    TFieldSelector(TFieldSelectorModel &model, const QStringList &headers, QWidget *parent = nullptr);

    // Shows the model's rows and targets again.
    void Reload();
    TFieldSelectorModel &Model() const { return fModel; }
    QComboBox *Cbx = nullptr;
    // After the user changed a row.
    std::function<void()> OnChanged;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void toggle(int row);
    void editTarget(int row);
    void changed();

    TFieldSelectorModel &fModel;
};

} // namespace wm
