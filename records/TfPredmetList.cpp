/*
 * Configures the shared list window over qPredmet: name and article number, 60 characters
 * together, with fPredmet as the record dialog.
 */
#include "TfPredmetList.h"

TfPredmetList::TfPredmetList(QWidget *parent)
    : TfSpravList(QStringLiteral("Номенклатура товаров"), QStringLiteral("Номенклатура товаров"), SharedQuery::qPredmet,
                  QStringLiteral("fPredmet"),
                  {
                   {QStringLiteral("Name"), 50, QStringLiteral("Наименование")},
                   {QStringLiteral("Art"), 10, QStringLiteral("Артикул")},
                  },
                  parent)
{
}
