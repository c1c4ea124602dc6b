#pragma once
// The design a compile started in the program works with: the open designer's
// own item list (borrowed, never freed here) or, with no designer open, the
// settings' last design loaded into a list of its own. A design that could not
// be loaded is no design: the commands then compile nothing. The application
// registers how the open designer is found; without it (batch runs, model
// tests) the design always comes from the settings' file.
#include <functional>
#include <memory>

namespace wm {

class TldBaseList;

class TCompileDesign {
public:
    // No design at all.
    TCompileDesign();
    ~TCompileDesign();
    TCompileDesign(TCompileDesign &&) noexcept;
    TCompileDesign &operator=(TCompileDesign &&) noexcept;

    // The open designer's list, kept by the designer.
    static TCompileDesign Borrow(TldBaseList &list);
    // A list loaded for this compile; null when the load failed.
    static TCompileDesign Own(std::unique_ptr<TldBaseList> list);

    // The design to compile with; null when none could be loaded.
    TldBaseList *Design() const { return fDesign; }
    // What the Log Settings dialog shows: the design, or an empty list.
    const TldBaseList &Shown() const;
    // A design the Log Settings dialog loaded in place of this one; null keeps
    // this one.
    void Replace(std::unique_ptr<TldBaseList> loaded);

private:
    TldBaseList *fDesign = nullptr;
    std::unique_ptr<TldBaseList> fOwned;
};

// The settings' DesignFile loaded into a list of its own. A load that fails is
// reported with the loader's message and gives no design.
TCompileDesign LoadSettingsDesign();

// Finds the design for a compile; the application registers one that looks for
// the open designer first. Returns the one it replaces.
using TCompileDesignSource = std::function<TCompileDesign()>;
TCompileDesignSource SetCompileDesignSource(TCompileDesignSource source);
// The registered source's design, or LoadSettingsDesign without one.
TCompileDesign GetCompileDesign();

} // namespace wm
