#pragma once

#include "ReportTemplate.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the program offers a template, as the designer shows it: the data sources by
// their aliases, each with its fields under their display labels. Sources that bands go
// through come first; the others are read as their current record only.
class DesignerSources
{
public:
    struct Field
    {
        QString name;
        QString label;
    };

    struct Source
    {
        QString alias;
        QString caption;
        std::vector<Field> fields;
        // A data band may go through its rows; otherwise only its current record is read.
        bool forBands = true;
    };

    void add(const Source &source) { sources_.push_back(source); }
    const std::vector<Source> &sources() const { return sources_; }
    bool isEmpty() const { return sources_.empty(); }
    // The source of an alias, case ignored; null when it is not offered.
    const Source *find(const QString &alias) const;
    QStringList bandSources() const;

    // Checks an object's text: it parses, and every field it reads is a field of an offered
    // source (not checked when nothing is offered). Throws ReportError with the mistake in
    // Russian.
    void check(const QString &text) const;

private:
    void checkField(const QString &alias, const QString &field) const;

    std::vector<Source> sources_;
};
