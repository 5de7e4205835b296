#include "TfLocateDoc.h"

#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "SharedModules.h"
#include "UpperCaseValidator.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QLineEdit>

TfLocateDoc::TfLocateDoc(QWidget *parent) : TfLocate(parent)
{
    qG = new Dataset(nullptr, this);
    qG->setObjectName(QStringLiteral("qG"));
    dsG = new DataSource(this);
    dsG->setObjectName(QStringLiteral("dsG"));
    dsG->setDataSet(qG);

    cbG = new QComboBox(this);
    cbG->setObjectName(QStringLiteral("cbG"));
    cbG->setEditable(true);
    cbG->setInsertPolicy(QComboBox::NoInsert);
    cbG->lineEdit()->setValidator(new UpperCaseValidator(cbG));
    cbG->completer()->setCompletionMode(QCompleter::PopupCompletion);
    cbG->setFixedWidth(80);

    // The column list narrows to make room for the year on the first row.
    grid_->removeWidget(cbField);
    grid_->addWidget(cbField, 0, 1);
    grid_->addWidget(cbG, 0, 2);
    setTabOrder(cbField, cbG);
    setTabOrder(cbG, eValue);
    previewKeysOf(cbG);
    connect(cbG, &QComboBox::activated, this, [this] { cbGCloseUp(); });
    FormCreate();
}

void TfLocateDoc::FormCreate()
{
    attachConnection();
}

// The years are read on the connection of the scratch query.
void TfLocateDoc::attachConnection()
{
    if (const Dataset *query1 = SharedModules::dataset(QStringLiteral("DmSqlAdd"), QStringLiteral("Query1")))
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
    qG->addSql(searched ? searched->sql().value(1) : QString());
    qG->addSql(QStringLiteral("Order By G"));
    qG->open();
    qG->last();
    fillYears();
    chosenYear_ = qG->isEmpty() ? QString() : qG->fieldByName(QStringLiteral("G"))->asString();
    cbG->setEditText(chosenYear_);
}

void TfLocateDoc::fillYears()
{
    cbG->clear();
    const Field *year = qG->fieldByName(QStringLiteral("G"));
    for (int row = 0; row < qG->recordCount(); ++row)
        cbG->addItem(year->displayTextAt(row));
}

void TfLocateDoc::eValueChange()
{
    const QString year = cbG->currentText();
    if (year.isEmpty())
        return TfLocate::eValueChange();
    const Field *field = selectedField();
    if (eValue->text().isEmpty() || !field)
        return;
    searchFor(QStringLiteral("G;") + field->fieldName(), QVariantList{year, eValue->text()});
}

void TfLocateDoc::cbGCloseUp()
{
    if (cbG->currentText() != chosenYear_)
        eValue->clear();
    chosenYear_ = cbG->currentText();
}
