#include "TfProizList.h"

TfProizList::TfProizList(QWidget *parent)
    : TfSpravList(QStringLiteral("Изготовители"), QStringLiteral("Изготовители"), QStringLiteral("qProiz"),
                  QStringLiteral("fProiz"),
                  {
                   {QStringLiteral("Name"), 50, QStringLiteral("Наименование")},
                  },
                  parent)
{
}
