#pragma once

class Connection;
class Dataset;
class Statement;

// One run of a dataset's prepared statement: binds its ":Name" markers from the dataset's
// parameters (a marker without a parameter binds null), lets param('Name') of the saved
// queries read the same values while it runs, and leaves the statement reset and the
// connection without parameters when it ends, by error or not.
class StatementRun
{
public:
    StatementRun(Connection &connection, Statement &statement, const Dataset &dataSet);
    ~StatementRun();
    StatementRun(const StatementRun &) = delete;
    StatementRun &operator=(const StatementRun &) = delete;

    // One step; true while it delivers a row. Throws SqlError.
    bool step();

private:
    void end();

    Connection &connection_;
    Statement &statement_;
};
