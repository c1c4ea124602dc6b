/*
 * Holds the one registered receiver of compiled logs and implements the windowless one. DisplayLog
 * stores a log in a new view and returns its address, which UpdateLog and TakeLog later look up.
 * Each view is allocated on its own, so that address survives growth of the list and ends with
 * Clear or the holder.
 */
#include "compile/log_view_handover.h"

#include "compile/wr_graphics.h"
#include "foundation/exceptions.h"

namespace wm {

namespace {

std::shared_ptr<ILogViewHandover> &current()
{
    static std::shared_ptr<ILogViewHandover> handover = std::make_shared<TLogViewHolder>();
    return handover;
}

} // namespace

ILogViewPage *TLogViewHolder::DisplayLog(std::unique_ptr<TWRBaseList> log, const QString &caption, bool undocked)
{
    auto view = std::make_unique<THeldLogView>();
    view->Log = std::move(log);
    view->Caption = caption;
    view->Undocked = undocked;
    view->Loads = 1;
    fViews.push_back(std::move(view));
    return fViews.back().get();
}

void TLogViewHolder::UpdateLog(ILogViewPage &view, std::unique_ptr<TWRBaseList> log)
{
    // Matching by address refuses another hand-over's view without casting it.
    THeldLogView *held = Find(&view);
    if (!held)
        throw Exception(QStringLiteral("The log view to update is no longer open."));
    held->Log = std::move(log);
    ++held->Loads;
}

THeldLogView *TLogViewHolder::Find(const ILogViewPage *view) const
{
    for (const std::unique_ptr<THeldLogView> &held : fViews)
        if (held.get() == view)
            return held.get();
    return nullptr;
}

std::unique_ptr<TWRBaseList> TLogViewHolder::TakeLog(const ILogViewPage *view)
{
    THeldLogView *held = Find(view);
    // The emptied view stays listed: a second take gives null, and UpdateLog can refill it.
    return held ? std::move(held->Log) : nullptr;
}

void TLogViewHolder::Clear() { fViews.clear(); }

ILogViewHandover &LogViewHandover() { return *current(); }

std::shared_ptr<ILogViewHandover> SetLogViewHandover(std::shared_ptr<ILogViewHandover> handover)
{
    // This copy keeps the replaced hand-over alive past the assignment, so references from
    // LogViewHandover hold while the caller keeps the result.
    std::shared_ptr<ILogViewHandover> old = current();
    current() = handover ? std::move(handover) : std::make_shared<TLogViewHolder>();
    return old;
}

} // namespace wm
