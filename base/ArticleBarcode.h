#pragma once

#include <QString>

// The barcode of an article on its price tag: an EAN-13 in the in-store range, "20",
// the article's key in ten digits and the EAN check digit (article 125 is
// 2000000001258). Outside the store nothing uses the 20 prefix, so a scanner reads it
// as the store's own code. The price tags print it; a scan is read back to the key.
class ArticleBarcode
{
public:
    // What a scanned text is.
    enum class Reading {
        Article,          // a code of the store: article() is the key
        NotThirteenDigits,
        WrongCheckDigit,
        NotInStore,       // a valid EAN-13 of another range: it names no article
    };

    explicit ArticleBarcode(const QString &scanned);

    Reading reading() const { return reading_; }
    bool isArticle() const { return reading_ == Reading::Article; }
    // The article's key; 0 unless the code is the store's.
    qint64 article() const { return article_; }
    // The scanned text without the blanks around it.
    QString code() const { return code_; }

    // The code of an article; empty for a key that ten digits cannot hold.
    static QString ofArticle(qint64 article);
    // The EAN check digit of the first twelve digits of a code of digits.
    static int checkDigit(const QString &digits);

    static constexpr qint64 largestArticle = 9999999999LL;

private:
    QString code_;
    Reading reading_ = Reading::NotThirteenDigits;
    qint64 article_ = 0;
};
