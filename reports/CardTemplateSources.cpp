/*
 * Describes to the report designer which sources and fields a card template can use, and under
 * which captions. build() calls source() for each dataset, and source() asks label() for the
 * caption of each field. The aliases are the same eight names that CardPrints registers on its
 * report, so a field picked in the designer is found again at printing; an alias changed in one
 * place must be changed in the other. Captions are for display, while the field names go through
 * as the dataset gives them.
 */
#include "CardTemplateSources.h"

#include "Dataset.h"
#include "Field.h"
#include "TDMSprav.h"

#include <QHash>

namespace {

// Captions of the columns that the data module leaves unlabelled, as the grids title
// them; "alias.field" where one source reads a name differently.
const QHash<QString, QString> &captions()
{
    // Built at the first call and shared afterwards. Keys must be in lower case, because label()
    // lowers both the alias and the field before looking them up; a key with a capital letter
    // would not be found.
    static const QHash<QString, QString> table{
        {QStringLiteral("id"), QStringLiteral("Код записи")},
        {QStringLiteral("id_card"), QStringLiteral("Номер карточки")},
        {QStringLiteral("id_tovar"), QStringLiteral("Код товара")},
        {QStringLiteral("name"), QStringLiteral("Наименование")},
        {QStringLiteral("opis"), QStringLiteral("Описание")},
        {QStringLiteral("art"), QStringLiteral("Артикул")},
        {QStringLiteral("kol1"), QStringLiteral("Поступление: кол-во")},
        {QStringLiteral("cena1"), QStringLiteral("Поступление: цена")},
        {QStringLiteral("kol1cena1"), QStringLiteral("Поступление: сумма")},
        {QStringLiteral("procent"), QStringLiteral("% комиссионного вознаграждения")},
        {QStringLiteral("ledizm"), QStringLiteral("Ед. изм.")},
        {QStringLiteral("koltek"), QStringLiteral("Кол-во текущее")},
        {QStringLiteral("cenatek"), QStringLiteral("Цена текущая")},
        {QStringLiteral("sumpkol"), QStringLiteral("Продано: кол-во")},
        {QStringLiteral("sumpkolcena"), QStringLiteral("Продано: сумма")},
        {QStringLiteral("sumvkol"), QStringLiteral("Возврат: кол-во")},
        {QStringLiteral("sumvkolcena"), QStringLiteral("Возврат: сумма")},
        {QStringLiteral("summinus"), QStringLiteral("Уценка (всего)")},
        {QStringLiteral("datez"), QStringLiteral("Дата")},
        {QStringLiteral("datev"), QStringLiteral("Дата закрытия")},
        {QStringLiteral("kol"), QStringLiteral("Количество")},
        {QStringLiteral("cena"), QStringLiteral("Цена")},
        {QStringLiteral("pkolcena"), QStringLiteral("Сумма")},
        {QStringLiteral("vkolcena"), QStringLiteral("Сумма")},
        {QStringLiteral("nomakt"), QStringLiteral("№ акта")},
        {QStringLiteral("minus"), QStringLiteral("Сумма уценки")},
        {QStringLiteral("cenaposle"), QStringLiteral("Цена после уценки")},
        {QStringLiteral("predpriyatie"), QStringLiteral("Предприятие")},
        {QStringLiteral("buhgalter"), QStringLiteral("Бухгалтер")},
        {QStringLiteral("tovaroved"), QStringLiteral("Товаровед")},
        {QStringLiteral("dscard.id"), QStringLiteral("Код товара")},
        {QStringLiteral("dscenniki.id"), QStringLiteral("Код товара")},
        {QStringLiteral("dscenniki.datez"), QStringLiteral("Дата карточки")},
        {QStringLiteral("qcardgrid.id"), QStringLiteral("Номер карточки")},
        {QStringLiteral("qcardgrid.name"), QStringLiteral("ФИО комитента")},
        {QStringLiteral("qcardgrid.datez"), QStringLiteral("Дата карточки")},
        {QStringLiteral("qcardgrid.isdatev"), QStringLiteral("Карточка закрыта")},
        {QStringLiteral("qcardgrid.id_fiz"), QStringLiteral("Код комитента")},
        {QStringLiteral("qcardgrid.max"), QStringLiteral("Наибольший остаток")},
        {QStringLiteral("qcardgrid.min"), QStringLiteral("Наименьший остаток")},
    };
    return table;
}

} // namespace

// Picks a caption in four steps: the declared label, the caption for "alias.field", the caption
// for the field alone, and last the field name itself. For example, "Id" without a label gives
// "Код товара" in dsCard through "dscard.id", but "Код записи" in qFiz, which has no entry of its
// own and falls back to "id".
QString CardTemplateSources::label(const QString &alias, const QString &field, const QString &declared)
{
    // A label equal to the field name counts as undeclared, so "Cena" labelled "Cena" still
    // becomes "Цена". In a real label "~" is replaced by a space.
    if (!declared.isEmpty() && declared != field)
        return QString(declared).replace(QLatin1Char('~'), QLatin1Char(' '));
    const QString key = field.toLower();
    return captions().value(alias.toLower() + QLatin1Char('.') + key, captions().value(key, field));
}

DesignerSources::Source CardTemplateSources::source(const char *alias, const QString &caption, const Dataset *dataSet,
                                                    bool forBands)
{
    // The field list starts empty and is filled below in the dataset's own order. A dataset that
    // has no fields at this moment yields a source without fields.
    DesignerSources::Source source{QLatin1String(alias), caption, {}, forBands};
    for (const Field *field : dataSet->fields())
        source.fields.push_back({field->fieldName(), label(source.alias, field->fieldName(), field->displayLabel())});
    return source;
}

// Sources passed with true supply rows for bands; the last three, passed with false, stand for one
// current record each: the card, its consignor and the store's constants.
DesignerSources CardTemplateSources::build(TDMSprav *module, Dataset *priceTags)
{
    DesignerSources sources;
    sources.add(source("dsCard", QStringLiteral("Товары карточки"), module->qTovarTek, true));
    sources.add(source("dsDProdano", QStringLiteral("Продажи товара"), module->qDProdano, true));
    sources.add(source("dsDVozvrat", QStringLiteral("Возвраты товара"), module->qDVozvrat, true));
    sources.add(source("dsDUcenka", QStringLiteral("Уценки товара"), module->qDUcenka, true));
    // The price-tag rows are the goods with their card's date; before the first price
    // tags are printed their query is not open, so its fields are the goods' ones.
    DesignerSources::Source tags = source("dsCenniki", QStringLiteral("Ценники: товары списка карточек"),
                                          priceTags->fields().isEmpty() ? module->qTovarTek : priceTags, true);
    // The goods lack the date that the price tag statement takes from Card, so it is added by hand
    // to keep the field list the same before and after the first print. With no declared label it
    // is captioned "Дата карточки", from "dscenniki.datez".
    if (priceTags->fields().isEmpty())
        tags.fields.push_back({QStringLiteral("DateZ"), label(tags.alias, QStringLiteral("DateZ"), QString())});
    // Added after the extra field, so that the list receives the completed source.
    sources.add(tags);
    sources.add(source("qCardGrid", QStringLiteral("Текущая карточка"), module->qCardGrid, false));
    sources.add(source("qFiz", QStringLiteral("Комитент карточки"), module->qFiz, false));
    sources.add(source("qConst", QStringLiteral("Магазин (константы)"), module->qConst, false));
    return sources;
}
