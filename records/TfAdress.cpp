/*
 * Builds a window of two list panes through one helper, createPane, which binds each to a shared
 * data set and gives it a title, a dialog name and a single name column. Nothing here links the
 * streets to the city; that is left to the shared data.
 */
#include "TfAdress.h"

#include "DataSource.h"
#include "Dataset.h"
#include "SharedModules.h"
#include "TFrameM.h"

#include <QSplitter>
#include <QVBoxLayout>

TfAdress::TfAdress(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Адреса (города и улицы)"));
    resize(980, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1);

    // The splitter must exist by now, as it is the parent of both panes, and the order of these
    // calls puts the cities on the left.
    FrameM1 = createPane("FrameM1", QStringLiteral("Города"), SharedQuery::qGorod, QStringLiteral("fGorod"), 40);
    FrameM2 = createPane("FrameM2", QStringLiteral("Улицы"), SharedQuery::qStreet, QStringLiteral("fStreet"), 30);
    // The sizes add up to the window's 980 pixels; the splitter fits them to the room left by
    // margins and handle.
    Splitter1->setSizes({540, 440});
}

TFrameM *TfAdress::createPane(const char *name, const QString &title, SharedQuery::Name query,
                              const QString &dialogName, int nameWidth)
{
    auto *pane = new TFrameM(Splitter1);
    pane->setObjectName(QLatin1String(name));
    pane->setDataSet(SharedModules::dataset(query));
    pane->gbMain->setTitle(title);
    pane->NameForm->setText(dialogName);
    pane->_g->setColumns({{QStringLiteral("Name"), nameWidth, QStringLiteral("Наименование")}});
    pane->_sb->setText(1, QStringLiteral("Сортировка: наименование"));
    pane->setBarOnLeft(true);
    Splitter1->addWidget(pane);
    return pane;
}
