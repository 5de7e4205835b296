#include "TestDatabase.h"

#include "DatabaseFactory.h"
#include "Statement.h"

TestDatabase::TestDatabase() : path_(folder_.filePath(QStringLiteral("Velmar.db")))
{
    DatabaseFactory::createEmpty(path_);
    connection_ = std::make_unique<Connection>();
    connection_->open(path_);
}

void TestDatabase::exec(const QString &sql)
{
    connection_->execute(sql);
}

QVariant TestDatabase::scalar(const QString &sql)
{
    Statement statement(connection_->handle(), sql);
    return statement.step() ? statement.value(0) : QVariant();
}

void TestDatabase::fillSmallStore()
{
    exec(QStringLiteral(R"(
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
    )"));
}
