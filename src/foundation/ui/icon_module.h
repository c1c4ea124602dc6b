#pragma once
#include <QHash>
#include <QIcon>

namespace wm {

// The program's icon list: the images its page tabs and buttons show, each under
// its fixed index. An index with no image gives a null icon.
class TIconModule {
public:
    static constexpr int VertDesignerIcon = 84;
    static constexpr int DataEditorIcon = 85;
    static constexpr int LogViewerIcon = 86;
    // The data editor's header page and its edit actions; the data kinds' icons
    // are listed by the data editor, which shows them.
    static constexpr int BhInfoIcon = 75;
    static constexpr int CutIcon = 68;
    static constexpr int CopyIcon = 69;
    static constexpr int PasteIcon = 70;
    static constexpr int UndoIcon = 71;
    static constexpr int DeleteIcon = 72;

    TIconModule();
    QIcon Icon(int index) const { return fIcons.value(index); }
    bool HasIcon(int index) const { return fIcons.contains(index); }

private:
    QHash<int, QIcon> fIcons;
};

// The program's one icon list: made by the main block before the main window,
// freed after it. Null before and after; callers then show no icon.
TIconModule *IconModule();
void CreateIconModule();
void FreeIconModule();
// The icon of that index from the program's list; null without one.
QIcon ModuleIcon(int index);

} // namespace wm
