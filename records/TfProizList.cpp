/*
 * Configures the shared list window over qProiz: a single 50-character name column, with fProiz as
 * the record dialog.
 */
#include "TfProizList.h"

TfProizList::TfProizList(QWidget *parent)
    : TfSpravList(QStringLiteral("Изготовители"), QStringLiteral("Изготовители"), SharedQuery::qProiz,
                  QStringLiteral("fProiz"),
                  {
                   {QStringLiteral("Name"), 50, QStringLiteral("Наименование")},
                  },
                  parent)
{
}
