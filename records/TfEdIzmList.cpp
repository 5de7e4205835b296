/*
 * Sets up the shared reference list for units of measure: one Name column over qEdIzm, with fEdIzm
 * passed by name.
 */
#include "TfEdIzmList.h"

TfEdIzmList::TfEdIzmList(QWidget *parent)
    : TfSpravList(QStringLiteral("Единицы измерения"), QStringLiteral("Единицы измерения"), SharedQuery::qEdIzm,
                  QStringLiteral("fEdIzm"),
                  {
                   {QStringLiteral("Name"), 50, QStringLiteral("Наименование")},
                  },
                  parent)
{
}
