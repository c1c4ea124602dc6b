#pragma once
// Where a compiled log goes when the compiler is done with it. The compiler never
// reaches the viewer or the shell: it hands the log to whatever is registered here.
// The application registers the main window's log-viewer pages at start-up;
// without that (batch runs, tests) the log goes into a holder from which the
// caller takes it.
#include <QString>

#include <memory>
#include <vector>

namespace wm {

class TWRBaseList;

// A view that holds a compiled log. What it is belongs to the hand-over that made
// it; the compiler only passes it back.
class ILogViewPage {
public:
    virtual ~ILogViewPage() = default;
};

class ILogViewHandover {
public:
    virtual ~ILogViewHandover() = default;
    // Makes a new view (a free window when undocked), gives it the caption and
    // lets it take the log over. Answers the view; it stays the hand-over's.
    virtual ILogViewPage *DisplayLog(std::unique_ptr<TWRBaseList> log, const QString &caption, bool undocked) = 0;
    // Lets an existing view take the log over; it frees the log it showed.
    virtual void UpdateLog(ILogViewPage &view, std::unique_ptr<TWRBaseList> log) = 0;
};

// One log given to the holder, with what came with it.
class THeldLogView final : public ILogViewPage {
public:
    // Null once the caller took it.
    std::unique_ptr<TWRBaseList> Log;
    QString Caption;
    bool Undocked = false;
    // How many logs this view was given.
    int Loads = 0;
};

// The hand-over without a window: keeps each log until the caller takes it.
class TLogViewHolder final : public ILogViewHandover {
public:
    ILogViewPage *DisplayLog(std::unique_ptr<TWRBaseList> log, const QString &caption, bool undocked) override;
    // Raises Exception for a view this holder did not make.
    void UpdateLog(ILogViewPage &view, std::unique_ptr<TWRBaseList> log) override;

    int Count() const { return int(fViews.size()); }
    // The view made by index-th DisplayLog.
    THeldLogView *Views(int index) const { return fViews.at(std::size_t(index)).get(); }
    // The view as a held one; null when this holder did not make it.
    THeldLogView *Find(const ILogViewPage *view) const;
    // Hands the view's log to the caller; null when there is none.
    std::unique_ptr<TWRBaseList> TakeLog(const ILogViewPage *view);
    // Frees every view and the logs they still hold.
    void Clear();

private:
    std::vector<std::unique_ptr<THeldLogView>> fViews;
};

// The registered hand-over; a holder of its own until one is registered.
ILogViewHandover &LogViewHandover();
// Registers a hand-over and answers the one it replaces; nullptr puts a new
// holder in place.
std::shared_ptr<ILogViewHandover> SetLogViewHandover(std::shared_ptr<ILogViewHandover> handover);

} // namespace wm
