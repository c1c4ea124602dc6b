#pragma once
// The six jobs over the choice controls of the transfer options, one visitor
// each: fill them from the database, from the data set or from a template, write
// them to a template, convert the data set by them, and describe them in words.
#include "platform/xml_tree.h"
#include "projectdb/opts_controls.h"

#include <QStringList>

namespace wm {

class TBaseDataList;
class TDbConnection;
class TTransferOptions;
class TWRDataModule;

class IOptsVisitor {
public:
    virtual ~IOptsVisitor() = default;
    virtual void Visit(TFieldSelectorModel &grid) = 0;
    virtual void Visit(TOptsCheckList &list) = 0;
    virtual void Visit(TOptsDropDown &list) = 0;
};

class TAbstractOptsVisitor : public IOptsVisitor {
public:
    explicit TAbstractOptsVisitor(TTransferOptions &form) : fForm(form) {}
    // Check lists and drop-down lists left visible.
    int ClbEnabedCntr = 0;
    int CbxEnabedCntr = 0;

protected:
    void fillDropDown(TOptsDropDown &list, const QStringList &names, const QString &preselect = QString());
    void fillCheckList(TOptsCheckList &list, const QStringList &names);
    TTransferOptions &fForm;
};

// Fills the track grids' targets from the project's track type tables.
class TInitCtrlOptsVisitor final : public TAbstractOptsVisitor {
public:
    TInitCtrlOptsVisitor(TTransferOptions &form, TDbConnection &connection)
        : TAbstractOptsVisitor(form), Connection(connection) {}
    void Visit(TFieldSelectorModel &grid) override;
    void Visit(TOptsCheckList &) override {}
    void Visit(TOptsDropDown &) override {}
    TDbConnection &Connection;
};

// Fills every control from the data set.
class TReadWrDataOptsVisitor final : public TAbstractOptsVisitor {
public:
    TReadWrDataOptsVisitor(TTransferOptions &form, const TWRDataModule &list) : TAbstractOptsVisitor(form), WrkList(list) {}
    void Visit(TFieldSelectorModel &grid) override;
    void Visit(TOptsCheckList &list) override;
    void Visit(TOptsDropDown &list) override;
    const TWRDataModule &WrkList;
};

// Fills every control from a template's root element.
class TReadNodeOptsVisitor final : public TAbstractOptsVisitor {
public:
    TReadNodeOptsVisitor(TTransferOptions &form, TXmlNode node) : TAbstractOptsVisitor(form), WrkNode(node) {}
    void Visit(TFieldSelectorModel &grid) override;
    void Visit(TOptsCheckList &list) override;
    void Visit(TOptsDropDown &list) override;
    TXmlNode WrkNode;
    QString StratDefault;
};

// Drops, names and converts the data set's sheets.
class TConvertOptsVisitor final : public TAbstractOptsVisitor {
public:
    TConvertOptsVisitor(TTransferOptions &form, TWRDataModule &list) : TAbstractOptsVisitor(form), WrkList(list) {}
    void Visit(TFieldSelectorModel &grid) override;
    void Visit(TOptsCheckList &list) override;
    void Visit(TOptsDropDown &list) override;
    TWRDataModule &WrkList;
    int CurrInclination = 0;
    int NewInclination = 0;
    double ZConvFactor = 1.0;

private:
    // Names the sheet at index and converts its depths; the sheets dropped go
    // in one batch at the end of each visit, so the places stay put meanwhile.
    void keep(int index, const QString &groupName);
};

// Writes every control to a template's root element.
class TWriteOptsVisitor final : public TAbstractOptsVisitor {
public:
    TWriteOptsVisitor(TTransferOptions &form, TXmlNode node) : TAbstractOptsVisitor(form), WrkNode(node) {}
    void Visit(TFieldSelectorModel &grid) override;
    void Visit(TOptsCheckList &list) override;
    void Visit(TOptsDropDown &list) override;
    TXmlNode WrkNode;
};

// Describes every control in lines of the summary; Finish closes it with a line
// of 40 "~".
class TSummarizeOptsVisitor final : public TAbstractOptsVisitor {
public:
    TSummarizeOptsVisitor(TTransferOptions &form, QStringList &status) : TAbstractOptsVisitor(form), Status(status) {}
    void Visit(TFieldSelectorModel &grid) override;
    void Visit(TOptsCheckList &list) override;
    void Visit(TOptsDropDown &list) override;
    void Finish();
    int CurrInclination = 0;
    int NewInclination = 0;
    QStringList &Status;

private:
    void summarize(const TOptsDropDown &list);
};

// The sheet names a list element of a template records: the texts of its "Name"
// children, and the names of its other child elements (the older form).
QStringList TemplateSheetNames(const TXmlNode &element);

} // namespace wm
