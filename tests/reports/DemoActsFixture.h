#pragma once

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

class Dataset;
class TDMSprav;
class TfAktUcenkaList;

// The demo store (seed 1, up to 1 December 2026) opened by the shared data module
// DMSprav, registered by name as the start-up registers it, with a program folder of
// its own that holds the shipped templates (dist/xlReports), and the user's documents
// in a folder of their own.
// Everything registered goes when the fixture does.
class DemoActsFixture
{
public:
    DemoActsFixture();
    ~DemoActsFixture();
    DemoActsFixture(const DemoActsFixture &) = delete;
    DemoActsFixture &operator=(const DemoActsFixture &) = delete;

    static const QDate lastDay;

    Dataset *query(const char *name) const;
    QVariant scalar(const QString &sql) const;
    // Where the finished workbooks go: "Велмар" in the documents of the fixture's home.
    QString documents() const;

    // A return of 3 articles at 150 (act № 77 of the last day) of the first article of
    // the first card with goods, current in the shared queries as the main window
    // makes it current.
    void makeReturnCurrent();
    // The markdown-act list, registered, on the last act with at least two rows.
    TfAktUcenkaList *markdownActList();

private:
    QTemporaryDir dir_;
    QString database_;
    TDMSprav *module_;
};
