#include "ChangesElsewhere.h"

#include "Connection.h"
#include "Dataset.h"
#include "Field.h"
#include "SlotGuard.h"
#include "StatusPanelBar.h"
#include "TForm1.h"
#include "TFrameM.h"

#include <utility>

namespace {

// How long notices wait while the user is busy in a dialog or an edit.
constexpr int busyRetryMs = 500;

} // namespace

ChangesElsewhere::ChangesElsewhere(TForm1 *window, Connection *connection) : QObject(window), window_(window)
{
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, guarded(this, &ChangesElsewhere::follow));
    connect(connection, &Connection::changedElsewhere, this, &ChangesElsewhere::noticesCame);
    if (Dataset *cards = window_->cardPane()->dataSet()) {
        connect(cards, &Dataset::afterOpen, this,
                [this] { window_->cardPane()->_sb->setText(TForm1::cardChangesPanel, QString()); });
    }
}

// A burst of notices (several sales committed at once) is followed once.
void ChangesElsewhere::noticesCame(const QList<ChangeNotice> &notices)
{
    for (const ChangeNotice &notice : notices) {
        if (!notice.card.isNull())
            cards_.insert(notice.card.toLongLong());
    }
    window_->cardPane()->_sb->setText(TForm1::cardChangesPanel, note());
    if (!timer_.isActive())
        timer_.start(0);
}

void ChangesElsewhere::follow()
{
    if (cards_.isEmpty())
        return;
    if (window_->userBusy()) {
        timer_.start(busyRetryMs);
        return;
    }
    refreshCards();
}

void ChangesElsewhere::refreshCards()
{
    Dataset *cardList = window_->cardPane()->dataSet();
    const QSet<qint64> cards = std::exchange(cards_, {});
    if (!cardList || !cardList->isActive())
        return;
    // The current card's row last: its data change re-reads the goods and movements.
    const QVariant current = cardList->isEmpty() ? QVariant() : cardList->fieldByName(QStringLiteral("Id"))->value();
    for (qint64 card : cards) {
        if (current.isNull() || card != current.toLongLong())
            cardList->refreshRow(QStringLiteral("Id"), card);
    }
    if (!current.isNull() && cards.contains(current.toLongLong()) && !cardList->refreshCurrentRow(QStringLiteral("Id")))
        window_->OpenCardGoods();
}
