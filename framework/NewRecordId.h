#pragma once

#include <QtGlobal>

class Dataset;
class Field;

// Keys of new rows: the greatest key of the edited table plus one, read through the
// scratch query at the moment the row is appended ("Select Max(id) as MaxID" over the
// From line of the edited dataset). Only a field named id of an integer type is
// the program's to fill.
class NewRecordId
{
public:
    // The edited dataset's id field if the program fills it, else null.
    static Field *keyField(const Dataset *edited);
    // The greatest id of the table behind edited; 0 for a table without rows.
    static qint64 greatest(const Dataset *edited);
    static qint64 next(const Dataset *edited) { return greatest(edited) + 1; }
};
