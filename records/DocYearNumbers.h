#pragma once

#include <QDate>
#include <QString>

class Dataset;
class SqlError;

// The numbers of year-numbered documents: a number runs from 1 within the calendar year
// G of the document's date, and the pair is unique. Read through the scratch query from
// the documents' list source, its From line ("from qAktUcenka").
class DocYearNumbers
{
public:
    DocYearNumbers(Dataset *scratch, const QString &fromLine);

    // The greatest number of the year plus one; 1 for a year without documents.
    int next(int year) const;
    // Whether another document of the year has the number; the document id itself does
    // not count.
    bool taken(int year, qint64 number, qint64 id) const;

    // Whether the database refused a save because the year already has the number
    // (the unique index on year and number).
    static bool isTakenNumberRefusal(const SqlError &error);

    // The year a date gives its document; an empty date is day 0, 30 December 1899.
    static int yearOf(const QDate &date);

private:
    Dataset *scratch_;
    QString fromLine_;
};
