#pragma once

#include "ExpressionContext.h"
#include "PreparedReport.h"
#include "ReportTemplate.h"
#include "ReportText.h"

#include <QHash>
#include <QString>

#include <vector>

class ReportDataSource;

// Prepares a report: goes through the data of the template's bands and places the bands
// on pages, giving the pages of positioned objects. Plain logic, no painting.
//
// Order on a page: the report title (first page), the page header, the column header,
// then the data: master header, each master row followed by its detail groups (header,
// rows, footer; a group without rows prints nothing), master footer; the report summary
// after the last data; the page footer at the bottom of every page. A band that does not
// fit below the last one starts a new page; a keep-together master row moves with its
// details to a new page when they would be split. Aggregates of a footer run over the
// rows of the data band it closes; the summary's over every master row; the page
// footer's over the master rows of its page. TOTALPAGES is filled in at the end.
class ReportLayout : private ExpressionContext
{
public:
    // Sources by alias (case ignored); the layout does not own them.
    ReportLayout(const ReportTemplate &report, const QHash<QString, ReportDataSource *> &sources,
                 const QString &title = QString());

    PreparedReport prepare();

private:
    struct CompiledObject
    {
        const ReportObject *object;
        ReportText text;
    };
    struct CompiledBand
    {
        const ReportBand *band;
        std::vector<CompiledObject> objects;
        int child = -1;
        std::vector<int> aggregateSlots;
    };
    struct DetailGroup
    {
        int header = -1, data = -1, footer = -1;
    };
    struct Section
    {
        int header = -1, data = -1, footer = -1;
        std::vector<DetailGroup> details;
    };
    struct Accumulator
    {
        ReportExpression::AggregateUse use;
        QVariant value;
        qint64 count = 0;
    };
    // Where the layout stands, to go back when a kept-together row is split.
    struct Mark
    {
        size_t pages, items;
        double y;
        int column;
        double rowHeight;
        bool bodyStarted;
        std::vector<Accumulator> accumulators;
    };

    QVariant field(const QString &alias, const QString &name) const override;
    QVariant variable(const QString &name) const override;
    QVariant aggregate(int slot) const override;

    void compile();
    ReportText compileText(const ReportBand &band, const ReportObject &object) const;
    QString bandPlace(const ReportBand &band) const;
    void linkChildren();
    void findSections();
    int indexOf(BandKind kind) const;
    ReportDataSource *sourceOf(const ReportBand &band) const;

    void newPage();
    void finishPage();
    void flushColumns();
    void runSection(const Section &section);
    void runMasterRow(const Section &section);
    void runDetail(const DetailGroup &group);
    void printBand(int index, bool inColumns = false);
    double bandHeight(const CompiledBand &band) const;
    void emitBand(const CompiledBand &band, double x, double y, double height);
    void feed(int bandIndex);
    void resetAggregates(int bandIndex);
    Mark mark() const;
    void restore(const Mark &mark);
    void fillTotalPages();

    const ReportTemplate &report_;
    QHash<QString, ReportDataSource *> sources_;
    QString title_;
    std::vector<CompiledBand> bands_;
    std::vector<Section> sections_;
    std::vector<Accumulator> accumulators_;
    // Footers fed by the rows of a data band, by band index.
    QHash<int, std::vector<int>> feeds_;

    PreparedReport result_;
    int pageNumber_ = 0;
    double y_ = 0;
    double bottom_ = 0;
    int column_ = 0;
    double rowHeight_ = 0;
    bool bodyStarted_ = false;
    int line_ = 0;
    bool inPageFooter_ = false;
};
