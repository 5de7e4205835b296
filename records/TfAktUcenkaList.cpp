/*
 * Shows the markdown acts above and the rows of the current act below. The upper pane works on the
 * shared act list, while the lower one has a data set of its own, selected by the current act's
 * date. A data change in the upper pane, a report click and a showing by the program all lead to
 * readActRows, which fetches the rows again. The report object is given that same lower data set,
 * so the rows have to be current before it is called.
 */
#include "TfAktUcenkaList.h"

#include "DataGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "DateSerial.h"
#include "Field.h"
#include "MarkdownActReport.h"
#include "Parameter.h"
#include "SharedModules.h"
#include "SlotGuard.h"
#include "TFrameM.h"

#include <QApplication>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int lowerTitleLines = 4;

} // namespace

TfAktUcenkaList::TfAktUcenkaList(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Акты об уценке..."));
    resize(900, 600);
    auto *layout = new QVBoxLayout(this);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    layout->addWidget(Splitter1);
    // The order is fixed: the lower pane takes its connection from the upper pane's data set, and
    // the report needs the lower data set.
    createUpperPane();
    createLowerPane();
    rAktUcenka = new MarkdownActReport(spAktUcenka, this);
    FrameM1->_Navigator->setOnClick(FrameM1->_Report, guarded([this](QObject *sender) { FrameM1_ReportClick(sender); }));
    FrameM1->_Navigator->setOnClick(FrameM1->_Edit, guarded([this](QObject *sender) { FrameM1_EditClick(sender); }));
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);
}

void TfAktUcenkaList::createUpperPane()
{
    FrameM1 = new TFrameM(Splitter1);
    FrameM1->setObjectName(QStringLiteral("FrameM1"));
    FrameM1->setDataSet(SharedModules::dataset(SharedQuery::qAktUcenka));
    FrameM1->gbMain->setTitle(QStringLiteral("Акты об уценке"));
    FrameM1->NameForm->setText(QStringLiteral("fAktUcenka"));
    FrameM1->NameLocateForm->setText(QStringLiteral("fLocateDoc"));
    FrameM1->_g->setColumns({{QStringLiteral("Nom"), 10, QStringLiteral("№")},
                             {QStringLiteral("DateZ"), 18, QStringLiteral("Дата")}});
    FrameM1->_sb->setText(1, QStringLiteral("Сортировка: год, №"));
    FrameM1->_Report->show();
    FrameM1->_Edit->show();
    // The handler reaches spAktUcenka, which createLowerPane makes only afterwards, so no data
    // change may be raised in between.
    FrameM1->OnDataChange = [this](Field *field) { FrameM1_dsDataChange(field); };
}

void TfAktUcenkaList::createLowerPane()
{
    const Dataset *acts = FrameM1->dataSet();
    // The rows are read over the same connection as the acts; without an act list the data set
    // gets none.
    spAktUcenka = new Dataset(acts ? acts->connection() : nullptr, this);
    spAktUcenka->setObjectName(QStringLiteral("spAktUcenka"));
    spAktUcenka->setSql({QStringLiteral("Select *"), QStringLiteral("From rAktUcenka")});
    spAktUcenka->addParam(QStringLiteral("pDate"), FieldType::Date);
    dsAktUcenka = new DataSource(this);
    dsAktUcenka->setObjectName(QStringLiteral("dsAktUcenka"));
    dsAktUcenka->setDataSet(spAktUcenka);

    wwDBGrid1 = new DataGrid(Splitter1);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setDataSource(dsAktUcenka);
    wwDBGrid1->setTitleLines(lowerTitleLines);
    wwDBGrid1->setColumns({
        {QStringLiteral("Card_Id"), 5, QStringLiteral("Учетная~карточка:~№"), true},
        {QStringLiteral("Card_DateZ"), 5, QStringLiteral("Учетная~карточка:~дата"), true},
        {QStringLiteral("Card_Name"), 30, QStringLiteral("Учетная~карточка:~ФИО комитента"), true},
        {QStringLiteral("Name"), 30, QStringLiteral("Наименование товара"), true},
        {QStringLiteral("Opis"), 20, QStringLiteral("Описание"), true},
        {QStringLiteral("Art"), 10, QStringLiteral("Артикул"), true},
    });
    wwDBGrid1->setColor(QApplication::palette().color(QPalette::Active, QPalette::ToolTipBase));
}

// The frame's own work, then the rows of the act now current.
void TfAktUcenkaList::FrameM1_dsDataChange(Field *field)
{
    FrameM1->_dsDataChange(field);
    readActRows();
}

// A markdown saved from the main window while the list was open belongs to the act of
// its date: the act printed holds what the database holds.
void TfAktUcenkaList::FrameM1_ReportClick(QObject *sender)
{
    FrameM1->_ReportClick(sender);
    readActRows();
    // Comes last, so that the report meets the rows just read for the current act.
    rAktUcenka->FrameM1_ReportClick();
}

void TfAktUcenkaList::readActRows()
{
    // Closing first makes the open run the query again with the new date, and fetches fresh rows
    // even when the date is the same as before.
    spAktUcenka->close();
    spAktUcenka->paramByName(QStringLiteral("pDate"))->setValue(currentActDate());
    spAktUcenka->open();
}

// Markdowns saved while the list was hidden show when it is shown again.
void TfAktUcenkaList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, as when a minimised window is
    // restored, and reads nothing. A missing or closed act list has no current act to read rows
    // for.
    if (!event->spontaneous() && FrameM1->dataSet() && FrameM1->dataSet()->isActive())
        readActRows();
}

void TfAktUcenkaList::FrameM1_EditClick(QObject *sender)
{
    // The frame's own handling goes first here too, before the report object gets its turn.
    FrameM1->_EditClick(sender);
    rAktUcenka->FrameM1_EditClick();
}

// The act's DateZ as a date and time; an empty list gives day 0 (30 December 1899).
QVariant TfAktUcenkaList::currentActDate() const
{
    const Dataset *acts = FrameM1->dataSet();
    // A missing, closed or empty list, or one without a DateZ column, gives no field. The next
    // line treats that like a null date, so pDate gets day 0 instead of keeping the date of the
    // act shown before.
    const Field *date = acts && acts->isActive() && !acts->isEmpty() ? acts->findField(QStringLiteral("DateZ")) : nullptr;
    return date && !date->isNull() ? date->asDateTime() : DateSerial::toDateTime(0.0);
}
