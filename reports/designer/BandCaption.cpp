/*
 * Gives bands their Russian wording for the designer: the name of a kind, the list of kinds and
 * the full caption of one band, which builds on the other two rules here.
 */
#include "BandCaption.h"

QString BandCaption::kindName(BandKind kind)
{
    // Without a default label the compiler can warn when a kind is added and not named; a value
    // outside the enumeration gives an empty string.
    switch (kind) {
    case BandKind::ReportTitle: return QStringLiteral("Заголовок отчёта");
    case BandKind::PageHeader: return QStringLiteral("Заголовок страницы");
    case BandKind::ColumnHeader: return QStringLiteral("Заголовок колонок");
    case BandKind::MasterHeader: return QStringLiteral("Заголовок данных");
    case BandKind::MasterData: return QStringLiteral("Данные");
    case BandKind::DetailHeader: return QStringLiteral("Заголовок подчинённых данных");
    case BandKind::DetailData: return QStringLiteral("Подчинённые данные");
    case BandKind::DetailFooter: return QStringLiteral("Итог подчинённых данных");
    case BandKind::MasterFooter: return QStringLiteral("Итог данных");
    case BandKind::PageFooter: return QStringLiteral("Подвал страницы");
    case BandKind::ReportSummary: return QStringLiteral("Итог отчёта");
    case BandKind::Child: return QStringLiteral("Дочерняя полоса");
    }
    return QString();
}

// A new kind has to be entered here by hand as well as in kindName().
QList<BandKind> BandCaption::kinds()
{
    return {BandKind::ReportTitle,  BandKind::PageHeader,   BandKind::ColumnHeader, BandKind::MasterHeader,
            BandKind::MasterData,   BandKind::DetailHeader, BandKind::DetailData,   BandKind::DetailFooter,
            BandKind::MasterFooter, BandKind::PageFooter,   BandKind::ReportSummary, BandKind::Child};
}

bool BandCaption::takesSource(BandKind kind)
{
    return kind == BandKind::MasterData || kind == BandKind::DetailData;
}

QString BandCaption::caption(const ReportBand &band)
{
    QString text = kindName(band.kind);
    if (!band.name.isEmpty())
        text += QStringLiteral(" «%1»").arg(band.name);
    // A data source takes precedence over the row count. A MasterData band "Goods" with no source
    // and 5 rows reads "Данные «Goods»: 5 пустых строк"; for kinds that take no source the count
    // is not shown.
    if (!band.dataSource.isEmpty())
        text += QStringLiteral(": ") + band.dataSource;
    else if (takesSource(band.kind) && band.rows > 0)
        text += QStringLiteral(": %1 пустых строк").arg(band.rows);
    if (band.startNewPage)
        text += QStringLiteral(" · с новой страницы");
    return text;
}
