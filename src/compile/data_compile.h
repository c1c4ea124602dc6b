#pragma once
// One compilation: a borehole data set and a log design become a compiled log,
// which then goes to a log view or into a file.
//
// Create fills the log's header from the settings, the data set and the design
// and loads the three drawing libraries; Process compiles the title page, header
// and footer items first and the body columns after them, each in design order,
// through the builders registered for their kinds (compile_builders.h).
#include "compile/compile_builders.h"
#include "compile/log_view_handover.h"
#include "foundation/job_feedback.h"

#include <QString>

#include <memory>

namespace wm {

class TldBaseList;
class TTimeDateFilter;
class TWRBaseList;
class TWRDataModule;

class TWRCompiler {
public:
    // The data set, the design and the date filter stay the caller's and must
    // outlive the compiler; the filter may be null (every date passes). Reads
    // nothing of the design but its section heights. A library that cannot be
    // loaded stays empty and is named in a warning; the compilation goes on.
    TWRCompiler(TWRDataModule &SomeData, TldBaseList &ATemplate, const QString &Source,
                const TTimeDateFilter *ADateFilter);
    // Frees the compiled log unless it was handed over.
    ~TWRCompiler();
    TWRCompiler(const TWRCompiler &) = delete;
    TWRCompiler &operator=(const TWRCompiler &) = delete;

    // The header pass, then the body pass, one step per item a builder is
    // registered for. The feedback hears of every step (its number and a line
    // naming the item's kind and table) and may stop the compilation before any
    // of them: False then, the log holding the items compiled before. True
    // otherwise; what a builder raises passes through.
    bool Process(IJobFeedback &feedback = NoJobFeedback());
    // A new log view (undocked as the settings say) with fTabFileName as its
    // caption takes the compiled log over. Null when the log was handed over
    // already.
    ILogViewPage *DisplayFromList();
    // The view takes the compiled log over in place of the one it shows. Nothing
    // happens when the log was handed over already.
    void UpdateLogView(ILogViewPage &LogView);
    // Writes the compiled log to the file; false, after the message, when that
    // fails, and false without one when the log was handed over.
    bool SaveLog(const QString &fn);
    bool SaveToFile(const QString &fn) { return SaveLog(fn); }

    // The caption of the view; set between Process and DisplayFromList.
    QString fTabFileName;
    TWRDataModule *Data;
    TldBaseList *Template;
    // The compiled log; null once a view has taken it over.
    std::unique_ptr<TWRBaseList> WRList;
    const TTimeDateFilter *DateFilter;
    // The preset answers to the two interval questions (modal results).
    TModalAnswer gmrSwap;
    TModalAnswer gmr0int;

private:
    void FillHeader(const QString &source);
    void LoadLibraries();
    void PresetAnswers();
};

} // namespace wm
