/*
 * Runs the entry and saving of a stock movement for the dialogs derived from it. The constructor
 * makes the shared controls, and the derived constructors place them with addColumn. On showing, a
 * new movement is filled from the current article; on OK, money is rounded, departures from the
 * stock are put to the user, and the base save runs with a check hooked into the dataset's write.
 * That check and the OK handler talk through two members: answered_ holds what the user accepted,
 * foundAtSave_ what the check has just found. A new finding aborts the write and sends the handler
 * round again.
 */
#include "TfDMovement.h"

#include "ArticleStock.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "Kopecks.h"
#include "ProgramClock.h"
#include "SharedModules.h"
#include "TApplication.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBSpinEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>


namespace {

const QString confirmCaption = QStringLiteral("Подтверждение");

// The money a user types into a movement.
const QStringList typedMoney = {QStringLiteral("Cena"), QStringLiteral("Minus")};

// The question that puts a departure to the user.
QString question(MovementCheck::Departure departure)
{
    // Price leaves the switch and takes the return below it, so the function has a result on that
    // path too.
    switch (departure) {
    case MovementCheck::Departure::Markdown:
        return QStringLiteral("Неправильно введена сумма уценки!\nСохранить?");
    case MovementCheck::Departure::Quantity:
        return QStringLiteral("Неправильно введено количество!\nСохранить?");
    case MovementCheck::Departure::Price:
        break;
    }
    return QStringLiteral("Неправильно введена цена!\nСохранить?");
}

// The line under a question asked again at the save: the stock as it is in store now.
QString stockNow(MovementCheck::Departure departure, const MovementCheck::Stock &now)
{
    if (departure == MovementCheck::Departure::Quantity)
        return QStringLiteral("Текущий остаток: %1").arg(now.quantity);
    // A price of 1234.5 is shown as "1234,50". A markdown departure gets this line as well, since
    // only quantity is handled above.
    return QStringLiteral("Текущая цена: %1").arg(QString::number(now.price, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
}

bool sameStock(const MovementCheck::Stock &a, const MovementCheck::Stock &b)
{
    // Prices are compared as kopecks, so a tiny difference between two doubles does not count as a
    // changed stock.
    return a.quantity == b.quantity && Kopecks::of(a.price) == Kopecks::of(b.price);
}

int widthOf(const QWidget *control, const QString &sample)
{
    return control->fontMetrics().horizontalAdvance(sample) + 36; // room for frame and button
}

} // namespace

TfDMovement::TfDMovement(const QString &caption, SharedQuery::Name query, QWidget *parent)
    : TFormM(parent), columns_(new QGridLayout(_p1))
{
    setWindowTitle(caption);
    _ds->setDataSet(SharedModules::dataset(query));
    columns_->setContentsMargins(16, 14, 16, 10);
    columns_->setHorizontalSpacing(16);
    columns_->setVerticalSpacing(3);

    DateZ = new TwwDBDateTimePicker(_p1);
    DateZ->setObjectName(QStringLiteral("DateZ"));
    DateZ->setDataSource(_ds);
    DateZ->setDataField(QStringLiteral("DateZ"));
    DateZ->setFixedWidth(widthOf(DateZ, QStringLiteral("00.00.0000")));
    Kol = makeCountEdit(QStringLiteral("Kol"), QStringLiteral("Kol"));
    Cena = makeMoneyEdit(QStringLiteral("Cena"), QStringLiteral("Cena"));
}

TwwDBSpinEdit *TfDMovement::makeCountEdit(const QString &name, const QString &fieldName)
{
    auto *edit = new TwwDBSpinEdit(_p1);
    edit->setObjectName(name);
    edit->setDecimals(0);
    edit->setIncrement(1);
    edit->setDataSource(_ds);
    edit->setDataField(fieldName);
    edit->setFixedWidth(widthOf(edit, QStringLiteral("000000")));
    return edit;
}

TwwDBEdit *TfDMovement::makeMoneyEdit(const QString &name, const QString &fieldName)
{
    auto *edit = new TwwDBEdit(_p1);
    edit->setObjectName(name);
    edit->setDataSource(_ds);
    edit->setDataField(fieldName);
    edit->setFixedWidth(widthOf(edit, QStringLiteral("000 000,00 ₽")));
    return edit;
}

QLabel *TfDMovement::addColumn(const QString &caption, QWidget *control, QWidget *beside)
{
    // Columns are numbered in the order of the calls, so the order of addColumn in a derived
    // constructor decides both the layout and the tab order.
    const int column = columnsUsed_++;
    auto *label = new QLabel(caption, _p1);
    label->setBuddy(control);
    columns_->addWidget(label, 0, column, Qt::AlignLeft | Qt::AlignBottom);
    // The fields in the order of their columns, then the buttons.
    if (lastField_)
        setTabOrder(lastField_, control);
    // Repeated for each column, so the last one added ends up before the buttons. A sale gives
    // DateZ, Kol, Cena, OK, Cancel.
    setTabOrder(control, _bOK);
    setTabOrder(_bOK, _bCancel);
    lastField_ = control;
    if (!beside) {
        columns_->addWidget(control, 1, column, Qt::AlignLeft);
        return label;
    }
    auto *pair = new QHBoxLayout;
    pair->setSpacing(2);
    pair->addWidget(control);
    pair->addWidget(beside);
    pair->addStretch(1);
    columns_->addLayout(pair, 1, column);
    return label;
}

void TfDMovement::FormShow()
{
    // The base goes first: prefilling writes into fields of the edited row, and IsNew is read only
    // after the base has run.
    TFormM::FormShow();
    if (IsNew)
        prefillNew();
    // The date has the focus as the first field: typing replaces it.
    DateZ->selectAll();
}

// The questions come before the base save (and so before its required fields), against
// the stock the dialog read; the save itself checks again against the stock in store and
// may ask again, as often as another till changes the stock meanwhile.
void TfDMovement::_bOKClick()
{
    // Rounding comes before the questions, so that the figures checked are the same ones that are
    // saved.
    keepMoneyToKopecks();
    if (!IsNew) {
        TFormM::_bOKClick();
        return;
    }
    const MovementCheck::Stock read = stock();
    const QList<MovementCheck::Departure> asked = departures(read);
    if (!departuresConfirmed(asked, std::nullopt))
        return;
    // Recorded even when nothing was asked. An empty list then means that any departure found at
    // the save is still unanswered.
    answered_ = Answered{asked, read};
    Dataset *edited = editedDataSet();
    edited->setWriteCheck([this] { checkStockAtSave(); });
    // Removes the check on every way out, an exception included, so that later writes of this
    // dataset do not call back into this dialog.
    const auto uncheck = qScopeGuard([edited] { edited->setWriteCheck({}); });
    // Say 4 pieces are sold from a stock of 5, and another till then takes 2. The check finds 3 in
    // store and aborts, and the question is asked with 3 as the stock. After Yes the save is tried
    // again and passes if the stock is still 3; at 2 it asks once more. The loop ends when a pass
    // finds nothing new or the user says No.
    for (;;) {
        foundAtSave_.reset();
        TFormM::_bOKClick();
        if (!foundAtSave_ || !departuresConfirmed(foundAtSave_->departures, foundAtSave_->stock))
            break;
        // Replaces the earlier answers instead of adding to them: a Yes counts only for the stock
        // named in its question.
        answered_ = foundAtSave_;
    }
    answered_.reset();
}

void TfDMovement::checkStockAtSave()
{
    Dataset *edited = editedDataSet();
    const QVariant article = edited->fieldByName(QStringLiteral("ID_Tovar"))->value();
    // Without an article or a connection there is no stock to compare with, so the write goes on
    // unchecked.
    if (article.isNull() || !edited->connection())
        return;
    // An article deleted meanwhile has no stock: the write's own refusal names that.
    const std::optional<ArticleStock::Figures> figures = ArticleStock::atSave(*edited->connection(),
                                                                              article.toLongLong());
    if (!figures)
        return;
    MovementCheck::Stock now;
    now.quantity = figures->quantity;
    now.price = Kopecks::rounded(figures->price);
    const QList<MovementCheck::Departure> found = departures(now);
    if (found.isEmpty() || answeredFor(found, now))
        return;
    // Must be stored before the throw: the exception carries no data, and the OK handler reads the
    // finding from here.
    foundAtSave_ = Answered{found, now};
    throw StockChanged();
}

bool TfDMovement::answeredFor(const QList<MovementCheck::Departure> &departures,
                              const MovementCheck::Stock &stock) const
{
    // Any change of quantity or price voids the earlier answers, even a change in the movement's
    // favour.
    if (!answered_ || !sameStock(answered_->stock, stock))
        return false;
    // The found departures may be fewer than those answered: a Yes to quantity and price also
    // covers quantity alone.
    for (MovementCheck::Departure departure : departures) {
        if (!answered_->departures.contains(departure))
            return false;
    }
    return true;
}

bool TfDMovement::explainedSaveFailure(std::exception_ptr failure)
{
    try {
        // Rethrowing is how the type behind the pointer is recognised. StockChanged counts as
        // explained because the OK handler asks the question itself; other failures go to the
        // base.
        std::rethrow_exception(failure);
    } catch (const StockChanged &) {
        return true;
    } catch (...) {
        return TFormM::explainedSaveFailure(failure);
    }
}

// Kopecks divided by 100 give the same double as the two-decimal text the edit shows.
void TfDMovement::keepMoneyToKopecks()
{
    Dataset *edited = editedDataSet();
    if (!edited->isEditing())
        return;
    for (const QString &name : typedMoney) {
        // Minus is not a field of every movement, hence the search that may find nothing. An empty
        // amount is skipped and stays empty instead of becoming 0.
        Field *money = edited->findField(name);
        if (!money || money->isNull())
            continue;
        const double rounded = Kopecks::rounded(money->asFloat());
        // Writes only a value that really changes: 99.999 becomes 100, while 99.5 is left
        // untouched.
        if (rounded != money->asFloat())
            money->setAsFloat(rounded);
    }
}

void TfDMovement::copyFromArticle(const QString &articleField, const QString &movementField)
{
    editedDataSet()->fieldByName(movementField)->setValue(articleValue(articleField));
}

void TfDMovement::setToday(const QString &movementField)
{
    editedDataSet()->fieldByName(movementField)->setAsDate(ProgramClock::today());
}

MovementCheck::Entry TfDMovement::entry() const
{
    const Dataset *edited = editedDataSet();
    const Field *markdown = edited->findField(QStringLiteral("Minus"));
    MovementCheck::Entry entry;
    entry.quantity = edited->fieldByName(QStringLiteral("Kol"))->asInteger();
    entry.price = edited->fieldByName(QStringLiteral("Cena"))->asFloat();
    // A movement without the Minus field counts as having no markdown.
    entry.markdown = markdown ? markdown->asFloat() : 0.0;
    return entry;
}

MovementCheck::Stock TfDMovement::stock() const
{
    MovementCheck::Stock stock;
    // A null from articleValue converts to 0, so with no current article the stock reads as 0
    // pieces at price 0.
    stock.quantity = articleValue(QStringLiteral("KolTek")).toInt();
    stock.price = articleValue(QStringLiteral("CenaTek")).toDouble();
    return stock;
}

QVariant TfDMovement::articleValue(const QString &fieldName) const
{
    const Dataset *goods = SharedModules::dataset(SharedQuery::qTovarTek);
    if (!goods || !goods->isActive() || goods->isEmpty())
        return QVariant();
    return goods->fieldByName(fieldName)->value();
}

void TfDMovement::prefillNew()
{
    copyFromArticle(QStringLiteral("KolTek"), QStringLiteral("Kol"));
    copyFromArticle(QStringLiteral("CenaTek"), QStringLiteral("Cena"));
    setToday(QStringLiteral("DateZ"));
}

QList<MovementCheck::Departure> TfDMovement::departures(const MovementCheck::Stock &stock) const
{
    return MovementCheck::goodsLeaving(entry(), stock);
}

QWidget *TfDMovement::controlOf(MovementCheck::Departure departure) const
{
    // The cast gives both branches a common type, as the two controls are of different classes. A
    // departure other than price lands on Kol, so a dialog with a further field must override
    // this.
    return departure == MovementCheck::Departure::Price ? static_cast<QWidget *>(Cena) : Kol;
}

bool TfDMovement::departuresConfirmed(const QList<MovementCheck::Departure> &departures,
                                      const std::optional<MovementCheck::Stock> &now)
{
    // Stops at the first No, leaving later questions unasked. An empty list counts as confirmed.
    for (MovementCheck::Departure departure : departures) {
        QString text = question(departure);
        if (now)
            text += QLatin1Char('\n') + stockNow(departure, *now);
        const auto answer = TApplication::messageBox(text, confirmCaption, QMessageBox::Question,
                                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            controlOf(departure)->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}
