#pragma once
// A data template: an empty data set whose tables match the data columns of a
// log design, one table for every design item that draws data, named after the
// item, so that data entered into it is found when the design compiles. New
// data files are made from a design this way, an open data set is brought up to
// date with the open design, and a data set is compared with a design against
// it.
#include <memory>

namespace wm {

class TldBaseList;
class TWRDataModule;

class TTmplt {
public:
    // An empty data set with the settings' start and end depth as its depth
    // range, zero location, elevation and collar, last modified now, no tables.
    TTmplt();
    ~TTmplt();
    TTmplt(const TTmplt &) = delete;
    TTmplt &operator=(const TTmplt &) = delete;

    // Adds the tables of every item of the design, in the design's order, through
    // the loaders of their data kinds. Items of one name share a table. It may be
    // called more than once and never removes a table. Throws Exception once the
    // data set was taken.
    void Process(const TldBaseList &design);

    // The data set being built; null once taken.
    TWRDataModule *BigMama() const { return fBigMama.get(); }
    // Hands the data set to the caller, who owns it from then on.
    std::unique_ptr<TWRDataModule> TakeBigMama() { return std::move(fBigMama); }

private:
    std::unique_ptr<TWRDataModule> fBigMama;
};

// The empty data set of the design's data columns with the settings' depth
// range (TTmplt, processed once and taken over).
std::unique_ptr<TWRDataModule> DataSetFromDesign(const TldBaseList &design);

// Brings a data set up to date with a template made from a design: each table of
// the template it lacks (by name and kind) is added empty, and each header text
// (Edit Text, Edit Note) it lacks is added with the template's group, name and
// text. A curve's unit row of a LAS import named like a design's text ("Depth")
// is not that text, nor the other way round. True when anything was added.
bool AddMissingFromTemplate(TWRDataModule &data, const TWRDataModule &tmplt);

} // namespace wm
