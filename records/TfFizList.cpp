/*
 * Builds the consignor list as a variant of the shared reference-book window. The base constructor
 * makes the frame, binds it to qFiz and sizes the window from the column list; the body then
 * adjusts the grid and adds a closing bar, so it can rely on FrameM1 and the window layout already
 * being there.
 */
#include "TfFizList.h"

#include "DataSource.h"
#include "Dataset.h"
#include "SlotGuard.h"
#include "TFrameM.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfFizList::TfFizList(QWidget *parent)
    : TfSpravList(QStringLiteral("Физические лица"), QString(), SharedQuery::qFiz, QStringLiteral("fFiz"),
                  {
                      {QStringLiteral("Name"), 40, QStringLiteral("Фамилия Имя Отчество")},
                      {QStringLiteral("DR"), 10, QStringLiteral("Дата~рождения")},
                      {QStringLiteral("Pasp_S"), 5, QStringLiteral("Паспорт:~серия")},
                      {QStringLiteral("Pasp_N"), 6, QStringLiteral("Паспорт:~номер")},
                      {QStringLiteral("lGorod"), 20, QStringLiteral("Город")},
                      {QStringLiteral("lStreet"), 20, QStringLiteral("Улица")},
                      {QStringLiteral("Dom"), 5, QStringLiteral("Дом")},
                      {QStringLiteral("Kv"), 10, QStringLiteral("Квартира")},
                  },
                  parent)
{
    FrameM1->_g->setFixedColumns(1);
    FrameM1->_g->setTitleLines(2);
    FrameM1->_g->setTitleAlignment(Qt::AlignCenter);
    // Replaces the sorting text that the base constructor put into the same panel.
    FrameM1->_sb->setText(1, QStringLiteral("Сортировка: ФИО"));
    createCloseBar();
}

void TfFizList::createCloseBar()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    bClose = new QPushButton(QStringLiteral("Закрыть"), Panel1);
    bClose->setObjectName(QStringLiteral("bClose"));
    // Qt makes push buttons in a dialog auto-default; without this, Enter could press the button
    // and close the list.
    bClose->setAutoDefault(false);
    bClose->setMinimumWidth(100);
    QFont bold = bClose->font();
    bold.setBold(true);
    bClose->setFont(bold);
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addStretch(1);
    bar->addWidget(bClose);
    // Added after the frame, which has the only stretch in the layout, so the bar keeps its height
    // at the foot.
    windowLayout()->addWidget(Panel1);
    connect(bClose, &QPushButton::clicked, this, guarded(this, &TfFizList::bCloseClick));
}

void TfFizList::bCloseClick()
{
    close();
}
