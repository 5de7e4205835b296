#pragma once

#include <QString>
#include <QStringList>

// The statement of the card list qCardGrid, and who may change which part of it. Its
// lines are "Select *", the source line "from qCardGrid", the card filter's selection
// line "Where " + selection when a filter is set, and the ordering line
// "Order By " + field, which is always last. The sort changes only the ordering, the
// filter only the selection; each keeps what the other set. The price tags select the
// goods of exactly the listed cards by copying every line but the first.
class CardListStatement
{
public:
    // Every card, ordered by number: the list as the data module first opens it.
    CardListStatement();
    // Read back from the lines a list holds; a line is known by how it begins, not by
    // where it stands.
    explicit CardListStatement(const QStringList &lines);

    QStringList lines() const;

    // The text after "Where "; empty when no filter is set.
    QString selection() const { return selection_; }
    void setSelection(const QString &selection);
    // The field after "Order By ".
    QString ordering() const { return ordering_; }
    void setOrdering(const QString &field);

    // What the price-tag query puts inside "(Select ID" … ")": the source line, the
    // selection line when there is one and the ordering line.
    QStringList priceTagLines() const;

private:
    QString source_;
    QString selection_;
    QString ordering_;
};
