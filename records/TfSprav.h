#pragma once

#include "SharedQuery.h"
#include "TFormM.h"

class TwwDBEdit;

// The record dialog of a reference book whose record is a name and nothing else
// (cities, streets, passport authorities, nomenclature, units, manufacturers): one
// required upper-case field over the book's query of the shared data module. A lookup
// combo named after the book adds its missing names through the dialog "f" + that name.
class TfSprav : public TFormM
{
    Q_OBJECT

public:
    TwwDBEdit *wwDBEdit1; // Name

protected:
    // The caption, the query of DMSprav that the dialog edits, and how many characters
    // the name field shows.
    TfSprav(const QString &caption, SharedQuery::Name query, int nameChars, QWidget *parent);
};
