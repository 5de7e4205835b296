/*
 * Adds a year to the column search. Each opening lists the distinct G values of the searched
 * list's source and starts on the last of them. Typing then searches by year and column together,
 * or falls back to the base search when the year text is empty. FormShow needs a connection on qG,
 * so it asks again when construction found none.
 */
#include "TfLocateDoc.h"

#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "SharedModules.h"
#include "YearLookupCombo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

TfLocateDoc::TfLocateDoc(QWidget *parent) : TfLocate(parent)
{
    qG = new Dataset(nullptr, this);
    qG->setObjectName(QStringLiteral("qG"));
    dsG = new DataSource(this);
    dsG->setObjectName(QStringLiteral("dsG"));
    dsG->setDataSet(qG);

    cbG = new YearLookupCombo(this);
    cbG->setObjectName(QStringLiteral("cbG"));
    cbG->setLookupTable(qG);
    cbG->setLookupField(QStringLiteral("G"));
    cbG->addColumn(QStringLiteral("G"), 10, QStringLiteral("G"));
    cbG->setUpperCase(true);
    cbG->setAutoDropDown(true);
    cbG->setShowMatchText(true);
    cbG->setFixedWidth(80);

    // The column list narrows to make room for the year on the first row.
    grid_->removeWidget(cbField);
    grid_->addWidget(cbField, 0, 1);
    grid_->addWidget(cbG, 0, 2);
    setTabOrder(cbField, cbG);
    setTabOrder(cbG, eValue);
    previewKeysOf(cbG);
    connect(cbG, &YearLookupCombo::closedUp, this, &TfLocateDoc::cbGCloseUp);
    FormCreate();
}

void TfLocateDoc::FormCreate()
{
    attachConnection();
}

// The years are read on the connection of the scratch query.
void TfLocateDoc::attachConnection()
{
    if (const Dataset *query1 = SharedModules::findQuery1())
        qG->setConnection(query1->connection());
}

// Opens on the latest year that has documents.
void TfLocateDoc::FormShow()
{
    if (!qG->connection())
        attachConnection();
    const Dataset *searched = searchedDataSet();
    qG->close();
    qG->clearSql();
    qG->addSql(QStringLiteral("Select Distinct G"));
    // The second line of the searched statement serves as the From clause here, so it must name
    // the whole source.
    qG->addSql(searched ? searched->sql().value(1) : QString());
    qG->addSql(QStringLiteral("Order By G"));
    qG->open();
    qG->last();
    cbG->setKeyValue(qG->isEmpty() ? QVariant() : qG->fieldByName(QStringLiteral("G"))->value());
    chosenYear_ = cbG->text();
}

void TfLocateDoc::eValueChange()
{
    const QString year = cbG->text();
    if (year.isEmpty())
        return TfLocate::eValueChange();
    const Field *field = selectedField();
    if (eValue->text().isEmpty() || !field)
        return;
    // Names and values pair up by position: year 2024 and text 15 look for G=2024 and the chosen
    // field=15.
    searchFor(QStringLiteral("G;") + field->fieldName(), QVariantList{year, eValue->text()});
}

void TfLocateDoc::cbGCloseUp()
{
    // Choosing the same year again keeps the typed text.
    if (cbG->text() != chosenYear_)
        eValue->clear();
    chosenYear_ = cbG->text();
}
