#pragma once
// The design a compile started in the program works with: the open designer's
// own item list (borrowed, never freed here) or, with no designer open, the
// settings' last design loaded into a list of its own. A design that could not
// be loaded, or that holds no item, is no design: the commands then compile
// nothing and say why, naming the design file. The application
// registers how the open designer is found; without it (batch runs, model
// tests) the design always comes from the settings' file.
#include <QString>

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

    // The open designer's list, kept by the designer; name is its file, empty
    // while the design is untitled.
    static TCompileDesign Borrow(TldBaseList &list, const QString &name = QString());
    // A list loaded for this compile; null when the load failed.
    static TCompileDesign Own(std::unique_ptr<TldBaseList> list);
    // No design, because of failure (a text naming the design file).
    static TCompileDesign Failed(const QString &failure);

    // The design to compile with; null when none could be loaded or the one
    // found holds no item.
    TldBaseList *Design() const { return fFailure.isEmpty() ? fDesign : nullptr; }
    // Why there is no design to compile with; empty when there is one.
    QString Failure() const { return fFailure; }
    // What the Log Settings dialog shows: the design, or an empty list.
    const TldBaseList &Shown() const;
    // A design the Log Settings dialog loaded in place of this one; null keeps
    // this one.
    void Replace(std::unique_ptr<TldBaseList> loaded);

private:
    TldBaseList *fDesign = nullptr;
    std::unique_ptr<TldBaseList> fOwned;
    QString fFailure;
};

// Reads file into list for a compile. Answers an empty text when the design
// can be compiled, else the reason it cannot, naming the file: it could not
// be read, or it holds no item.
QString LoadDesignForCompile(TldBaseList &list, const QString &file);
// The reason a design named name (empty: untitled) cannot be compiled because
// it holds no item; empty when it holds some.
QString EmptyDesignFailure(const TldBaseList &list, const QString &name);

// The settings' DesignFile loaded into a list of its own. A load that fails
// gives no design and the reason, which the caller shows.
TCompileDesign LoadSettingsDesign();

// Finds the design for a compile; the application registers one that looks for
// the open designer first. Returns the one it replaces.
using TCompileDesignSource = std::function<TCompileDesign()>;
TCompileDesignSource SetCompileDesignSource(TCompileDesignSource source);
// The registered source's design, or LoadSettingsDesign without one.
TCompileDesign GetCompileDesign();

} // namespace wm
