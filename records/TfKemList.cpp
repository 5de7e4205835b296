/*
 * Configures the shared list window over qKem: a single 80-character name column, with fKem as the
 * record dialog.
 */
#include "TfKemList.h"

TfKemList::TfKemList(QWidget *parent)
    : TfSpravList(QStringLiteral("Кем выдан паспорт"), QStringLiteral("Кем выдан паспорт"), SharedQuery::qKem,
                  QStringLiteral("fKem"),
                  {
                   {QStringLiteral("Name"), 80, QStringLiteral("Наименование")},
                  },
                  parent)
{
}
