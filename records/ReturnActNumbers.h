#pragma once

class Dataset;

// The numbers of the one-line return acts: they run from 1 within each calendar year of
// the return date, over every return of every article and card (the returns table
// itself). Read through the scratch query.
class ReturnActNumbers
{
public:
    explicit ReturnActNumbers(Dataset *scratch);

    // The greatest act number of the year plus one; 1 for a year without numbered acts.
    int next(int year) const;

private:
    Dataset *scratch_;
};
