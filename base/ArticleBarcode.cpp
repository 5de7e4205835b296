/*
 * Converts an article's key to a thirteen-digit code and a scanned text back to the key. Both
 * directions use checkDigit(), so they agree on the last digit.
 */
#include "ArticleBarcode.h"

namespace {

const QString storePrefix = QStringLiteral("20");
constexpr int codeLength = 13;

bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

ArticleBarcode::ArticleBarcode(const QString &scanned) : code_(scanned.trimmed())
{
    // This test must come first: the next one reads the thirteenth character and needs digits
    // throughout.
    if (code_.size() != codeLength || !allDigits(code_))
        reading_ = Reading::NotThirteenDigits;
    else if (code_[12].digitValue() != checkDigit(code_))
        reading_ = Reading::WrongCheckDigit;
    else if (!code_.startsWith(storePrefix))
        reading_ = Reading::NotInStore;
    else {
        reading_ = Reading::Article;
        article_ = code_.mid(2, 10).toLongLong();
    }
}

QString ArticleBarcode::ofArticle(qint64 article)
{
    if (article < 0 || article > largestArticle)
        return QString();
    const QString digits = storePrefix + QString::number(article).rightJustified(10, QLatin1Char('0'));
    return digits + QString::number(checkDigit(digits));
}

// From the left, the odd places weigh 1 and the even places 3; the check digit brings
// the sum up to a multiple of ten.
int ArticleBarcode::checkDigit(const QString &digits)
{
    int sum = 0;
    for (int i = 0; i < 12 && i < digits.size(); ++i)
        sum += digits[i].digitValue() * (i % 2 ? 3 : 1);
    // For 200000000125 the sum is 2 + 1*3 + 2 + 5*3 = 22, which gives 8. The outer remainder turns
    // 10 into 0 when the sum already ends in 0.
    return (10 - sum % 10) % 10;
}
