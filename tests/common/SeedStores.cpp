/*
 * Builds the SQL text that fills a fresh test database; nothing is run here, the caller executes
 * the returned script. Rows carry explicit ids and later INSERTs refer to them, so a changed id
 * must be followed through the rest of its script. The scripts give the same ids to different
 * rows, so they are alternatives for one database, not layers.
 */
#include "SeedStores.h"

namespace SeedStores
{
QString smallStore()
{
    // Article 1 has 5 pieces, 2 sold and 1 returned, which leaves 2, the quantity of its markdown
    // row. Card 3 has no goods, and the second consignor has NULL in Id_Kem and Kv. Sorted by name
    // the cities come as ids 2, 3, 1, so a name order can be told from an id order.
    return QStringLiteral(R"(
        INSERT INTO Gorod (id, Name) VALUES (1, 'ЯРОСЛАВЛЬ'), (2, 'АБАКАН'),
            (3, 'ВЕЛИКИЙ УСТЮГ ВОЛОГОДСКОЙ ОБЛАСТИ');
        INSERT INTO Street (ID, Id_Gorod, Name) VALUES
            (1, 1, 'СОВЕТСКАЯ'), (2, 1, 'КИРОВА'), (3, 3, 'ЛЕНИНА');
        INSERT INTO Kem (id, Name) VALUES (1, 'ОВД КИРОВСКОГО РАЙОНА');
        INSERT INTO Fiz (id, Name, DR, Pasp_S, Pasp_N, Id_Kem, ID_Gorod, ID_Street, Dom, Kv) VALUES
            (1, 'ИВАНОВ ИВАН ИВАНОВИЧ', 25000, '7801', '123456', 1, 1, 2, '5', 12),
            (2, 'ПЕТРОВА АННА СЕРГЕЕВНА', 27000, '7802', '654321', NULL, 3, 3, '1А', NULL);
        INSERT INTO Predmet (id, Name) VALUES (1, 'ШУБА'), (2, 'ВАЗА'), (3, 'ЧАСЫ');
        INSERT INTO Card (ID, id_Fiz, DateZ, DateV) VALUES
            (1, 1, 45000, NULL), (2, 2, 45010, 45100), (3, 1, 45020, NULL);
        INSERT INTO Tovar (Id, Id_Card, Id_Predmet, Opis, Art, ID_EdIzm, Kol1, Cena1, Procent) VALUES
            (1, 1, 3, 'НАСТЕННЫЕ', 'A-1', 1, 5, 100, 20),
            (2, 1, 1, 'НОРКОВАЯ', 'A-2', 1, 1, 5000, 20),
            (3, 2, 2, 'ХРУСТАЛЬ', 'B-1', 1, 2, 300, 15);
        INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (1, 1, 45030, 2, 100);
        INSERT INTO DVozvrat (ID, ID_Tovar, DateZ, Kol, Cena, NomAkt) VALUES (1, 1, 45040, 1, 100, 1);
        INSERT INTO DUcenka (ID, ID_Tovar, DateZ, Kol, Cena, Minus) VALUES (1, 1, 45050, 2, 100, 10);
        INSERT INTO AktUcenka (Id, Nom, DateZ) VALUES (1, 1, 45050);
    )");
}

QString fiveCards()
{
    // For article 1, 5 less 1 sold and 1 returned leaves 3, again its markdown quantity. Articles
    // 2 and 3 are sold out, while 5 and 6 have no movements. Consignors sorted by name come as ids
    // 2, 3, 4, 5, 1.
    return QStringLiteral(R"(
        INSERT INTO Fiz (id, Name) VALUES
            (1, 'СИДОРОВ'), (2, 'АНДРЕЕВ'), (3, 'БОРИСОВА'), (4, 'ВОЛКОВ'), (5, 'ГРОМОВ');
        INSERT INTO Predmet (id, Name) VALUES (1, 'ЯЩИК'), (2, 'ШУБА'), (3, 'ЧАСЫ');
        INSERT INTO Card (ID, id_Fiz, DateZ, DateV) VALUES
            (1, 1, 45000, NULL), (2, 2, 45010, 45100), (3, 3, 45020, NULL),
            (4, 4, 45030, NULL), (5, 5, 45040, NULL);
        INSERT INTO Tovar (Id, Id_Card, Id_Predmet, Opis, Art, ID_EdIzm, Kol1, Cena1, Procent) VALUES
            (1, 1, 3, 'НАСТЕННЫЕ', 'A-1', 1, 5, 100, 20),
            (2, 1, 1, 'ХРУСТАЛЬ', 'A-2', 1, 2, 300, 20),
            (3, 2, 2, 'НОРКОВАЯ', 'B-1', 1, 1, 5000, 20),
            (4, 3, 1, 'СИНЯЯ', 'C-1', 1, 1, 250.5, 20),
            (5, 3, 3, 'НАРУЧНЫЕ', 'C-2', 1, 4, 1200, 20),
            (6, 5, 2, 'ЛИСЬЯ', 'E-1', 1, 1, 7000, 20);
        INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES
            (1, 1, 45050, 1, 100), (2, 2, 45050, 2, 300), (3, 3, 45060, 1, 5000), (4, 4, 45070, 2, 250.5);
        INSERT INTO DVozvrat (ID, ID_Tovar, DateZ, Kol, Cena, NomAkt) VALUES (1, 1, 45080, 1, 100, 1);
        INSERT INTO DUcenka (ID, ID_Tovar, DateZ, Kol, Cena, Minus) VALUES (1, 1, 45090, 3, 100, 10);
    )");
}

QString threeCities()
{
    // The two literals join into one text, so the semicolon ending the first keeps the statements
    // apart.
    return QStringLiteral("INSERT INTO Gorod (id, Name) VALUES (1, 'МОСКВА'), (2, 'ТВЕРЬ'), (3, 'КЛИН');"
                          "INSERT INTO Fiz (id, Name, ID_Gorod) VALUES (1, 'ИВАНОВ ИВАН', 1);");
}
}
