#pragma once
#include "foundation/dn_format.h"

#include <QString>

namespace wm {

// A progress and message sink: code that must not depend on the status window
// reports through it and asks whether the user cancelled.
class ILogger {
public:
    virtual ~ILogger() = default;
    virtual bool GetAborted() = 0;
    virtual int GetProgress() = 0;
    virtual bool GetGaugeVisible() = 0;
    virtual void SetProgress(int value) = 0;
    virtual void SetGaugeVisible(bool value) = 0;
    virtual void SetAborted(bool value) = 0;
    virtual void Add(const QString &value) = 0;
    virtual void Overall_Percent(const QString &caption, double n, double total) = 0;
    virtual void Percent(double n, double total) = 0;
    virtual void Hide_Gauges() = 0;
    virtual void Hides() = 0;

    // Formats with FormatLocal, then as the plain Add.
    template <typename A0, typename... A>
    void Add(const QString &format, const A0 &arg0, const A &...args)
    {
        Add(FormatLocal(format, {TFmtArg(arg0), TFmtArg(args)...}));
    }
};

// The program's sink: the status window from start-up until the main window goes;
// it does not own the window.
extern ILogger *Logger;

} // namespace wm
