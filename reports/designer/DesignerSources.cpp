/*
 * Answers which data sources and fields a template may use and tests an object's text against
 * them. check parses the text and passes each field it reads to checkField, which looks the source
 * up through find; the first mistake ends the check with a ReportError.
 */
#include "DesignerSources.h"

#include "ReportError.h"
#include "ReportText.h"

const DesignerSources::Source *DesignerSources::find(const QString &alias) const
{
    for (const Source &source : sources_) {
        if (source.alias.compare(alias, Qt::CaseInsensitive) == 0)
            return &source;
    }
    return nullptr;
}

QStringList DesignerSources::bandSources() const
{
    QStringList aliases;
    for (const Source &source : sources_) {
        if (source.forBands)
            aliases.append(source.alias);
    }
    return aliases;
}

void DesignerSources::check(const QString &text) const
{
    // Parsing comes before the test for an empty list, so the text must parse even when no sources
    // are offered.
    const ReportText parsed = ReportText::parse(text);
    if (sources_.empty())
        return;
    for (const ReportExpression::FieldUse &use : parsed.fields())
        checkField(use.alias, use.field);
}

void DesignerSources::checkField(const QString &alias, const QString &field) const
{
    const Source *source = find(alias);
    if (!source)
        throw ReportError(QStringLiteral("Источник данных \"%1\" шаблону не предлагается.").arg(alias));
    const bool known = std::any_of(source->fields.begin(), source->fields.end(), [&field](const Field &offered) {
        return offered.name.compare(field, Qt::CaseInsensitive) == 0;
    });
    if (!known)
        throw ReportError(QStringLiteral("В источнике данных \"%1\" нет поля \"%2\".").arg(source->alias, field));
}
