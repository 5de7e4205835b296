#pragma once

#include <QVariant>

class Dataset;

// The card on which an article was received, read through the scratch query: a scan
// names an article wherever it is, and the card list must be put on its card first.
class ArticleCardLookup
{
public:
    explicit ArticleCardLookup(Dataset *scratch);

    // The card's number; null when there is no article with that key.
    QVariant cardOf(qint64 article) const;

private:
    Dataset *scratch_;
};
