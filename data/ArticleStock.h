#pragma once

#include <QtGlobal>

#include <optional>

class Connection;

// The kept stock of one article (its TovarSum row) as it stands at the moment of a save,
// read inside the save's write transaction. On a server the row is locked as it is read,
// so another workstation's movement of the same article waits until this save ends and
// then sees what it wrote; on the file the write transaction already holds the file's
// write lock. Two tills selling the last unit at once thus cannot both see it in stock.
class ArticleStock
{
public:
    struct Figures
    {
        int quantity = 0; // KolTek
        double price = 0; // CenaTek
    };

    // Throws SqlError outside a transaction: the figures would be stale at once.
    static std::optional<Figures> atSave(Connection &connection, qint64 article);
};
