#pragma once
// The keyword selector: a modeless, stay-on-top list of the keyword table with a
// pattern swatch per keyword. Select hands the chosen name to OnSelect and the
// selector stays open, so several cells can be filled in a row.
#include "resources/key_list.h"
#include "resources/xml_props.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QListWidget;
class QPushButton;

namespace wm {

class TfrmKeySelect : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 334;
    static constexpr int kMinHeight = 260;
    static constexpr int kRowHeight = 24;

    // A tool window of owner (a top-level window when owner is null).
    explicit TfrmKeySelect(QWidget *owner = nullptr);
    ~TfrmKeySelect() override;

    // Loads the keyword file into Keys and fills the list with the names in the
    // table's order. False when the file cannot be loaded; Keys and the list are
    // then left as they were.
    bool LoadPkrKeys(const QString &fileName);
    // Loads the settings' keyword file; on success the caption names it, the
    // selector shows (modeless) and the keyword is selected when the table has it
    // (none is selected otherwise). On failure the error is shown and the selector
    // stays hidden.
    void Display(const QString &keyword);
    // The selected keyword as a legend row; the caller must have a selection.
    TPatLegend CurrentPattern() const;
    // The selected keyword's name; empty when none is selected.
    QString SelectedKeyword() const;

    TKeyList &Keys() const { return *fKeys; }

    // Called with the selected keyword's name on every Select.
    std::function<void(const QString &)> OnSelect;

    QListWidget *lbKeywords = nullptr;
    QPushButton *btnKeyEdit = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnHelp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnSelectClick();
    void btnKeyEditClick();
    void selectByName(const QString &keyword);

    std::unique_ptr<TKeyList> fKeys;
};

// The one selector of the run, owned by the main window when there is one; made on
// first use and made again when its owner took it away.
TfrmKeySelect *KeySelector();

} // namespace wm
