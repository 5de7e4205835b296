-- Database of the consignment store "Велмар".
-- Run by the sqlite3 shell (or velmar-dbtool) on a new file to make an empty database.
--
-- Dates are day numbers: days since 30 December 1899, the time of day as the fraction
-- (day 0 is Julian day 2415018.5). Money is REAL; every derived amount is rounded to
-- whole kopecks where it is derived.
-- The tables TovarSum, CardSum and FizSum hold derived totals, kept by the triggers at
-- the end of this file; the program never writes them.

PRAGMA foreign_keys = ON;
PRAGMA user_version = 4;

BEGIN;

-- Reference books -------------------------------------------------------------------

CREATE TABLE Gorod (
    id   INTEGER PRIMARY KEY CHECK (id BETWEEN -2147483648 AND 2147483647),
    Name TEXT CHECK (length(Name) <= 50)
) STRICT;

CREATE TABLE Street (
    ID       INTEGER PRIMARY KEY CHECK (ID BETWEEN -2147483648 AND 2147483647),
    Id_Gorod INTEGER REFERENCES Gorod (id) CHECK (Id_Gorod BETWEEN -2147483648 AND 2147483647),
    Name     TEXT CHECK (length(Name) <= 50)
) STRICT;
CREATE INDEX Street_Id_Gorod ON Street (Id_Gorod);

CREATE TABLE Kem (
    id   INTEGER PRIMARY KEY CHECK (id BETWEEN -2147483648 AND 2147483647),
    Name TEXT CHECK (length(Name) <= 100)
) STRICT;

CREATE TABLE Predmet (
    id   INTEGER PRIMARY KEY CHECK (id BETWEEN -2147483648 AND 2147483647),
    Name TEXT CHECK (length(Name) <= 100),
    Art  TEXT CHECK (length(Art) <= 30)
) STRICT;

CREATE TABLE EdIzm (
    id   INTEGER PRIMARY KEY CHECK (id BETWEEN -2147483648 AND 2147483647),
    Name TEXT CHECK (length(Name) <= 20)
) STRICT;

CREATE TABLE Proiz (
    id   INTEGER PRIMARY KEY CHECK (id BETWEEN -2147483648 AND 2147483647),
    Name TEXT CHECK (length(Name) <= 100)
) STRICT;

CREATE TABLE Fiz (
    id        INTEGER PRIMARY KEY CHECK (id BETWEEN -2147483648 AND 2147483647),
    Name      TEXT CHECK (length(Name) <= 50),
    DR        REAL,
    Pasp_S    TEXT CHECK (length(Pasp_S) <= 10),
    Pasp_N    TEXT CHECK (length(Pasp_N) <= 6),
    Kogda     REAL,
    Id_Kem    INTEGER REFERENCES Kem (id) CHECK (Id_Kem BETWEEN -2147483648 AND 2147483647),
    ID_Gorod  INTEGER REFERENCES Gorod (id) CHECK (ID_Gorod BETWEEN -2147483648 AND 2147483647),
    ID_Street INTEGER REFERENCES Street (ID) CHECK (ID_Street BETWEEN -2147483648 AND 2147483647),
    Dom       TEXT CHECK (length(Dom) <= 10),
    Kv        INTEGER CHECK (Kv BETWEEN -32768 AND 32767)
) STRICT;
CREATE INDEX Fiz_Name ON Fiz (Name);
CREATE INDEX Fiz_Id_Kem ON Fiz (Id_Kem);
CREATE INDEX Fiz_ID_Gorod ON Fiz (ID_Gorod);
CREATE INDEX Fiz_ID_Street ON Fiz (ID_Street);

-- Cards, goods and movements --------------------------------------------------------

CREATE TABLE Card (
    ID     INTEGER PRIMARY KEY CHECK (ID BETWEEN -2147483648 AND 2147483647),
    id_Fiz INTEGER REFERENCES Fiz (id) CHECK (id_Fiz BETWEEN -2147483648 AND 2147483647),
    DateZ  REAL,
    DateV  REAL
) STRICT;
CREATE INDEX Card_id_Fiz ON Card (id_Fiz);
CREATE INDEX Card_DateZ ON Card (DateZ);

CREATE TABLE Tovar (
    Id         INTEGER PRIMARY KEY CHECK (Id BETWEEN -2147483648 AND 2147483647),
    Id_Card    INTEGER REFERENCES Card (ID) CHECK (Id_Card BETWEEN -2147483648 AND 2147483647),
    Id_Predmet INTEGER REFERENCES Predmet (id) CHECK (Id_Predmet BETWEEN -2147483648 AND 2147483647),
    Opis       TEXT CHECK (length(Opis) <= 255),
    Art        TEXT CHECK (length(Art) <= 30),
    Id_Proiz   INTEGER REFERENCES Proiz (id) CHECK (Id_Proiz BETWEEN -2147483648 AND 2147483647),
    ID_EdIzm   INTEGER REFERENCES EdIzm (id) CHECK (ID_EdIzm BETWEEN -2147483648 AND 2147483647),
    Kol1       INTEGER CHECK (Kol1 BETWEEN -2147483648 AND 2147483647),
    Cena1      REAL CHECK (Cena1 BETWEEN -999999999.99 AND 999999999.99),
    Procent    REAL
) STRICT;
CREATE INDEX Tovar_Id_Card ON Tovar (Id_Card);
CREATE INDEX Tovar_Id_Predmet ON Tovar (Id_Predmet);
CREATE INDEX Tovar_Id_Proiz ON Tovar (Id_Proiz);
CREATE INDEX Tovar_ID_EdIzm ON Tovar (ID_EdIzm);

CREATE TABLE DProdano (
    ID       INTEGER PRIMARY KEY CHECK (ID BETWEEN -2147483648 AND 2147483647),
    ID_Tovar INTEGER REFERENCES Tovar (Id) CHECK (ID_Tovar BETWEEN -2147483648 AND 2147483647),
    DateZ    REAL,
    Kol      INTEGER CHECK (Kol BETWEEN -2147483648 AND 2147483647),
    Cena     REAL CHECK (Cena BETWEEN -999999999.99 AND 999999999.99)
) STRICT;
CREATE INDEX DProdano_ID_Tovar ON DProdano (ID_Tovar);
CREATE INDEX DProdano_DateZ ON DProdano (DateZ);

CREATE TABLE DVozvrat (
    ID       INTEGER PRIMARY KEY CHECK (ID BETWEEN -2147483648 AND 2147483647),
    ID_Tovar INTEGER REFERENCES Tovar (Id) CHECK (ID_Tovar BETWEEN -2147483648 AND 2147483647),
    DateZ    REAL,
    Kol      INTEGER CHECK (Kol BETWEEN -2147483648 AND 2147483647),
    Cena     REAL CHECK (Cena BETWEEN -999999999.99 AND 999999999.99),
    NomAkt   INTEGER CHECK (NomAkt BETWEEN -2147483648 AND 2147483647)
) STRICT;
CREATE INDEX DVozvrat_ID_Tovar ON DVozvrat (ID_Tovar);
CREATE INDEX DVozvrat_DateZ ON DVozvrat (DateZ);

CREATE TABLE DUcenka (
    ID       INTEGER PRIMARY KEY CHECK (ID BETWEEN -2147483648 AND 2147483647),
    ID_Tovar INTEGER REFERENCES Tovar (Id) CHECK (ID_Tovar BETWEEN -2147483648 AND 2147483647),
    DateZ    REAL,
    Kol      INTEGER CHECK (Kol BETWEEN -2147483648 AND 2147483647),
    Cena     REAL CHECK (Cena BETWEEN -999999999.99 AND 999999999.99),
    Minus    REAL CHECK (Minus BETWEEN -999999999.99 AND 999999999.99)
) STRICT;
CREATE INDEX DUcenka_ID_Tovar ON DUcenka (ID_Tovar);
CREATE INDEX DUcenka_DateZ ON DUcenka (DateZ);

-- G is the calendar year of the act's day; an act's number is unique within its year.
CREATE TABLE AktUcenka (
    Id    INTEGER PRIMARY KEY CHECK (Id BETWEEN -2147483648 AND 2147483647),
    Nom   INTEGER CHECK (Nom BETWEEN -2147483648 AND 2147483647),
    DateZ REAL,
    G     INTEGER GENERATED ALWAYS AS (CAST(strftime('%Y', DateZ + 2415018.5) AS INTEGER)) VIRTUAL
) STRICT;
CREATE INDEX AktUcenka_DateZ ON AktUcenka (DateZ);
CREATE UNIQUE INDEX AktUcenka_G_Nom ON AktUcenka (G, Nom);

-- Payouts to consignors, numbered within their year as the markdown acts are.
CREATE TABLE Vyplata (
    Id     INTEGER PRIMARY KEY CHECK (Id BETWEEN -2147483648 AND 2147483647),
    Id_Fiz INTEGER NOT NULL REFERENCES Fiz (id) CHECK (Id_Fiz BETWEEN -2147483648 AND 2147483647),
    DateZ  REAL NOT NULL,
    Nom    INTEGER NOT NULL CHECK (Nom BETWEEN -2147483648 AND 2147483647),
    Summa  REAL NOT NULL CHECK (Summa > 0 AND Summa <= 999999999.99),
    Prim   TEXT CHECK (length(Prim) <= 100),
    G      INTEGER GENERATED ALWAYS AS (CAST(strftime('%Y', DateZ + 2415018.5) AS INTEGER)) VIRTUAL
) STRICT;
CREATE INDEX Vyplata_Id_Fiz ON Vyplata (Id_Fiz);
CREATE INDEX Vyplata_DateZ ON Vyplata (DateZ);
CREATE UNIQUE INDEX Vyplata_G_Nom ON Vyplata (G, Nom);

-- Constants and reference descriptions ----------------------------------------------

CREATE TABLE Const (
    Predpriyatie   TEXT CHECK (length(Predpriyatie) <= 255),
    Buhgalter      TEXT CHECK (length(Buhgalter) <= 100),
    Tovaroved      TEXT CHECK (length(Tovaroved) <= 100),
    Fiz_ID_Gorod   INTEGER REFERENCES Gorod (id) CHECK (Fiz_ID_Gorod BETWEEN -2147483648 AND 2147483647),
    Tovar_Id_Proiz INTEGER REFERENCES Proiz (id) CHECK (Tovar_Id_Proiz BETWEEN -2147483648 AND 2147483647),
    Tovar_Id_EdIzm INTEGER REFERENCES EdIzm (id) CHECK (Tovar_Id_EdIzm BETWEEN -2147483648 AND 2147483647),
    Tovar_Kol1     INTEGER CHECK (Tovar_Kol1 BETWEEN -2147483648 AND 2147483647),
    Tovar_Procent  REAL CHECK (Tovar_Procent BETWEEN 1 AND 100),
    RefreshCard    INTEGER NOT NULL DEFAULT 1 CHECK (RefreshCard IN (0, 1))
) STRICT;
CREATE INDEX Const_Fiz_ID_Gorod ON Const (Fiz_ID_Gorod);
CREATE INDEX Const_Tovar_Id_Proiz ON Const (Tovar_Id_Proiz);
CREATE INDEX Const_Tovar_Id_EdIzm ON Const (Tovar_Id_EdIzm);

CREATE TABLE "References" (
    Master    TEXT NOT NULL CHECK (length(Master) <= 50),
    Detail    TEXT NOT NULL CHECK (length(Detail) <= 50),
    DetailRus TEXT CHECK (length(DetailRus) <= 100),
    DetailSQL TEXT CHECK (length(DetailSQL) <= 50),
    Id_Master TEXT NOT NULL CHECK (length(Id_Master) <= 50)
) STRICT;

-- Derived stock totals (kept by triggers) -------------------------------------------

-- One row per article: its movement totals, and its current quantity and price that
-- follow from them, kept so that the card filter finds them through an index.
CREATE TABLE TovarSum (
    Id_Tovar    INTEGER PRIMARY KEY,
    SumPKol     INTEGER NOT NULL DEFAULT 0,
    SumPKolCena REAL NOT NULL DEFAULT 0,
    SumVKol     INTEGER NOT NULL DEFAULT 0,
    SumVKolCena REAL NOT NULL DEFAULT 0,
    SumMinus    REAL NOT NULL DEFAULT 0,
    SumUcenka   REAL NOT NULL DEFAULT 0,
    KolTek      INTEGER NOT NULL DEFAULT 0,
    CenaTek     REAL NOT NULL DEFAULT 0,
    SumKomissiya REAL NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX TovarSum_KolTek ON TovarSum (KolTek);
CREATE INDEX TovarSum_CenaTek ON TovarSum (CenaTek);

-- One row per card that has articles: the extremes of their current quantities.
CREATE TABLE CardSum (
    Id_Card INTEGER PRIMARY KEY,
    KolMax  INTEGER,
    KolMin  INTEGER
) STRICT;

-- One row per consignor: what was sold of the goods of all the consignor's cards, the
-- store's commission on it, what is due to the consignor, what was paid out and what is
-- still owed (Saldo = KVyplate - Vyplacheno).
CREATE TABLE FizSum (
    Id_Fiz     INTEGER PRIMARY KEY,
    Prodano    REAL NOT NULL DEFAULT 0,
    Komissiya  REAL NOT NULL DEFAULT 0,
    KVyplate   REAL NOT NULL DEFAULT 0,
    Vyplacheno REAL NOT NULL DEFAULT 0,
    Saldo      REAL NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX FizSum_Saldo ON FizSum (Saldo);

-- Saved queries ----------------------------------------------------------------------

-- The goods of a card come in the order of their names, as the goods pane shows them.
CREATE VIEW qTovarTek AS
SELECT t.Id AS Id,
       t.Id_Card AS Id_Card,
       p.Name AS Name,
       t.Opis AS Opis,
       t.Art AS Art,
       t.Kol1 AS Kol1,
       t.Cena1 AS Cena1,
       t.Procent AS Procent,
       e.Name AS lEdIzm,
       round(t.Kol1 * t.Cena1, 2) AS Kol1Cena1,
       s.KolTek AS KolTek,
       s.CenaTek AS CenaTek,
       s.SumPKol AS SumPKol,
       s.SumPKolCena AS SumPKolCena,
       s.SumVKol AS SumVKol,
       s.SumVKolCena AS SumVKolCena,
       s.SumMinus AS SumMinus
FROM Tovar t
JOIN TovarSum s ON s.Id_Tovar = t.Id
LEFT JOIN Predmet p ON p.id = t.Id_Predmet
LEFT JOIN EdIzm e ON e.id = t.ID_EdIzm
ORDER BY p.Name, t.Id;

CREATE VIEW qCardGrid AS
SELECT c.ID AS ID,
       (c.DateV IS NOT NULL) AS IsDateV,
       f.Name AS Name,
       c.DateZ AS DateZ,
       c.DateV AS DateV,
       c.id_Fiz AS ID_Fiz,
       s.KolMax AS Max,
       s.KolMin AS Min
FROM Card c
LEFT JOIN Fiz f ON f.id = c.id_Fiz
LEFT JOIN CardSum s ON s.Id_Card = c.ID;

CREATE VIEW qDProdano AS
SELECT ID, ID_Tovar, DateZ, Kol, Cena, round(Kol * Cena, 2) AS pKolCena
FROM DProdano;

CREATE VIEW qDVozvrat AS
SELECT ID, ID_Tovar, DateZ, Kol, Cena, NomAkt, round(Kol * Cena, 2) AS vKolCena
FROM DVozvrat;

CREATE VIEW qDUcenka AS
SELECT ID, ID_Tovar, DateZ, Kol, Cena, Minus, round(Cena - Minus, 2) AS CenaPosle
FROM DUcenka;

CREATE VIEW qAktUcenka AS
SELECT Id, Nom, DateZ, G
FROM AktUcenka;

CREATE VIEW qVyplata AS
SELECT Id, Id_Fiz, DateZ, Nom, Summa, Prim, G
FROM Vyplata;

-- The consignors with their settlement: sold, commission, due, paid and owed; Dolg is
-- 1 when the store owes the consignor money.
CREATE VIEW qFizSaldo AS
SELECT f.id AS Id,
       f.Name AS Name,
       f.Pasp_S AS Pasp_S,
       f.Pasp_N AS Pasp_N,
       coalesce(s.Prodano, 0) AS Prodano,
       coalesce(s.Komissiya, 0) AS Komissiya,
       coalesce(s.KVyplate, 0) AS KVyplate,
       coalesce(s.Vyplacheno, 0) AS Vyplacheno,
       coalesce(s.Saldo, 0) AS Saldo,
       (coalesce(s.Saldo, 0) > 0) AS Dolg
FROM Fiz f
LEFT JOIN FizSum s ON s.Id_Fiz = f.id;

-- Every sale with its consignor and what it brings each side: Summa = Kol x Cena, the
-- commission Komissiya = Summa x Procent / 100 rounded to the kopeck (a half kopeck
-- up), and KVyplate = Summa - Komissiya, due to the consignor. Counted in whole kopecks
-- so that a half kopeck is exactly a half.
CREATE VIEW qFizProdano AS
SELECT d.ID AS ID,
       c.id_Fiz AS Id_Fiz,
       d.DateZ AS DateZ,
       c.ID AS Card_Id,
       t.Id AS Tovar_Id,
       t.Art AS Art,
       p.Name AS Name,
       d.Kol AS Kol,
       d.Cena AS Cena,
       round(d.Kol * d.Cena, 2) AS Summa,
       t.Procent AS Procent,
       round(round(round(d.Kol * d.Cena * 100) * coalesce(t.Procent, 0) / 100) / 100, 2) AS Komissiya,
       round((round(d.Kol * d.Cena * 100)
              - round(round(d.Kol * d.Cena * 100) * coalesce(t.Procent, 0) / 100)) / 100, 2) AS KVyplate
FROM Card c
JOIN Tovar t ON t.Id_Card = c.ID
JOIN DProdano d ON d.ID_Tovar = t.Id
LEFT JOIN Predmet p ON p.id = t.Id_Predmet;

-- Articles with their card, for the goods receipt report.
CREATE VIEW qTovar AS
SELECT t.Id AS Id,
       t.Id_Card AS Id_Card,
       c.DateZ AS Card_DateZ,
       f.Name AS Card_Name,
       p.Name AS Name,
       t.Opis AS Opis,
       t.Art AS Art,
       pr.Name AS Proiz,
       e.Name AS EdIzm,
       t.Kol1 AS Kol1,
       t.Cena1 AS Cena1,
       round(t.Kol1 * t.Cena1, 2) AS Kol1Cena1,
       t.Procent AS Procent
FROM Tovar t
LEFT JOIN Card c ON c.ID = t.Id_Card
LEFT JOIN Fiz f ON f.id = c.id_Fiz
LEFT JOIN Predmet p ON p.id = t.Id_Predmet
LEFT JOIN Proiz pr ON pr.id = t.Id_Proiz
LEFT JOIN EdIzm e ON e.id = t.ID_EdIzm;

-- The markdown rows of one act: the markdowns made on the act's day (parameter pDate).
CREATE VIEW rAktUcenka AS
SELECT u.ID AS ID,
       u.ID_Tovar AS ID_Tovar,
       u.DateZ AS DateZ,
       c.ID AS Card_Id,
       c.DateZ AS Card_DateZ,
       f.Name AS Card_Name,
       p.Name AS Name,
       t.Opis AS Opis,
       t.Art AS Art,
       e.Name AS EdIzm,
       u.Kol AS Kol,
       u.Cena AS Cena,
       u.Minus AS Minus,
       round(u.Cena - u.Minus, 2) AS CenaPosle,
       round(u.Kol * u.Cena, 2) AS SumDo,
       round(u.Kol * (u.Cena - u.Minus), 2) AS SumPosle,
       round(u.Kol * u.Minus, 2) AS SumUcenki
FROM DUcenka u
JOIN Tovar t ON t.Id = u.ID_Tovar
LEFT JOIN Card c ON c.ID = t.Id_Card
LEFT JOIN Fiz f ON f.id = c.id_Fiz
LEFT JOIN Predmet p ON p.id = t.Id_Predmet
LEFT JOIN EdIzm e ON e.id = t.ID_EdIzm
WHERE u.DateZ >= CAST(param('pDate') AS INTEGER)
  AND u.DateZ < CAST(param('pDate') AS INTEGER) + 1
ORDER BY c.ID, p.Name, u.ID;

-- The rows of the goods report in no order: every article of the cards dated within the
-- period pDate1..pDate2 (both days included), with its movements, its stock and the
-- commission earned; the stock and the current price are the kept ones of TovarSum, as
-- in qTovarTek. The consignor is looked up once per card (Fiz before Tovar), and
-- the two reports below read it without a sort of their own: a card's articles come
-- together, cards in the order of the index Card_DateZ.
CREATE VIEW rTORows AS
SELECT c.ID AS Card_Id,
       c.DateZ AS Card_DateZ,
       f.Name AS Card_Name,
       t.Id AS Tovar_Id,
       p.Name AS Name,
       t.Opis AS Opis,
       t.Art AS Art,
       e.Name AS EdIzm,
       t.Kol1 AS Kol1,
       t.Cena1 AS Cena1,
       round(t.Kol1 * t.Cena1, 2) AS Kol1Cena1,
       s.SumPKol AS SumPKol,
       s.SumPKolCena AS SumPKolCena,
       s.SumVKol AS SumVKol,
       s.SumVKolCena AS SumVKolCena,
       s.SumMinus AS SumMinus,
       s.SumUcenka AS SumUcenka,
       s.KolTek AS KolTek,
       s.CenaTek AS CenaTek,
       round(s.KolTek * s.CenaTek, 2) AS SumTek,
       t.Procent AS Procent,
       round(s.SumPKolCena * coalesce(t.Procent, 0) / 100, 2) AS Komissiya,
       round(s.SumPKolCena - round(s.SumPKolCena * coalesce(t.Procent, 0) / 100, 2), 2)
           AS KVyplate
FROM Card c
LEFT JOIN Fiz f ON f.id = c.id_Fiz
JOIN Tovar t ON t.Id_Card = c.ID
JOIN TovarSum s ON s.Id_Tovar = t.Id
LEFT JOIN Predmet p ON p.id = t.Id_Predmet
LEFT JOIN EdIzm e ON e.id = t.ID_EdIzm
WHERE c.DateZ >= CAST(param('pDate1') AS INTEGER)
  AND c.DateZ < CAST(param('pDate2') AS INTEGER) + 1;

-- The goods report: rTORows by card date and number, a card's goods in the order they
-- were received (the order of the indexes read, so no sort).
CREATE VIEW rTO AS
SELECT * FROM rTORows
ORDER BY Card_DateZ, Card_Id, Tovar_Id;

-- The goods totals report: the goods report totalled per card, in the order of the cards'
-- dates. The period's totals are the workbook's formulas.
CREATE VIEW rTOSum AS
SELECT Card_Id, Card_DateZ, Card_Name, count(*) AS Articles,
       sum(Kol1) AS Kol1, round(sum(Kol1Cena1), 2) AS Kol1Cena1,
       sum(SumPKol) AS SumPKol, round(sum(SumPKolCena), 2) AS SumPKolCena,
       sum(SumVKol) AS SumVKol, round(sum(SumVKolCena), 2) AS SumVKolCena,
       round(sum(SumUcenka), 2) AS SumUcenka,
       sum(KolTek) AS KolTek, round(sum(SumTek), 2) AS SumTek,
       round(sum(Komissiya), 2) AS Komissiya, round(sum(KVyplate), 2) AS KVyplate
FROM rTORows
GROUP BY Card_DateZ, Card_Id
ORDER BY Card_DateZ, Card_Id;

-- The movement queries are edited through: each change goes to its one table.

CREATE TRIGGER qDProdano_Insert INSTEAD OF INSERT ON qDProdano BEGIN
    INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena)
    VALUES (new.ID, new.ID_Tovar, new.DateZ, new.Kol, new.Cena);
END;
CREATE TRIGGER qDProdano_Update INSTEAD OF UPDATE ON qDProdano BEGIN
    UPDATE DProdano SET ID = new.ID, ID_Tovar = new.ID_Tovar, DateZ = new.DateZ,
                        Kol = new.Kol, Cena = new.Cena
    WHERE ID = old.ID;
END;
CREATE TRIGGER qDProdano_Delete INSTEAD OF DELETE ON qDProdano BEGIN
    DELETE FROM DProdano WHERE ID = old.ID;
END;

CREATE TRIGGER qDVozvrat_Insert INSTEAD OF INSERT ON qDVozvrat BEGIN
    INSERT INTO DVozvrat (ID, ID_Tovar, DateZ, Kol, Cena, NomAkt)
    VALUES (new.ID, new.ID_Tovar, new.DateZ, new.Kol, new.Cena, new.NomAkt);
END;
CREATE TRIGGER qDVozvrat_Update INSTEAD OF UPDATE ON qDVozvrat BEGIN
    UPDATE DVozvrat SET ID = new.ID, ID_Tovar = new.ID_Tovar, DateZ = new.DateZ,
                        Kol = new.Kol, Cena = new.Cena, NomAkt = new.NomAkt
    WHERE ID = old.ID;
END;
CREATE TRIGGER qDVozvrat_Delete INSTEAD OF DELETE ON qDVozvrat BEGIN
    DELETE FROM DVozvrat WHERE ID = old.ID;
END;

CREATE TRIGGER qDUcenka_Insert INSTEAD OF INSERT ON qDUcenka BEGIN
    INSERT INTO DUcenka (ID, ID_Tovar, DateZ, Kol, Cena, Minus)
    VALUES (new.ID, new.ID_Tovar, new.DateZ, new.Kol, new.Cena, new.Minus);
END;
CREATE TRIGGER qDUcenka_Update INSTEAD OF UPDATE ON qDUcenka BEGIN
    UPDATE DUcenka SET ID = new.ID, ID_Tovar = new.ID_Tovar, DateZ = new.DateZ,
                       Kol = new.Kol, Cena = new.Cena, Minus = new.Minus
    WHERE ID = old.ID;
END;
CREATE TRIGGER qDUcenka_Delete INSTEAD OF DELETE ON qDUcenka BEGIN
    DELETE FROM DUcenka WHERE ID = old.ID;
END;

-- Derived totals ---------------------------------------------------------------------
-- An article's totals are recounted from its own movements (a handful of rows through
-- the ID_Tovar indexes), so they never drift; its card's extremes are recounted from the
-- card's articles.

CREATE VIEW TovarSumRecount AS
SELECT Id_Tovar, SumPKol, SumPKolCena, SumVKol, SumVKolCena, SumMinus, SumUcenka,
       coalesce(Kol1, 0) - SumPKol - SumVKol AS KolTek,
       round(coalesce(Cena1, 0) - SumMinus, 2) AS CenaTek,
       SumKomissiya
FROM (
SELECT t.Id AS Id_Tovar,
       t.Kol1 AS Kol1,
       t.Cena1 AS Cena1,
       (SELECT coalesce(sum(Kol), 0) FROM DProdano WHERE ID_Tovar = t.Id) AS SumPKol,
       (SELECT round(coalesce(sum(round(Kol * Cena, 2)), 0), 2)
          FROM DProdano WHERE ID_Tovar = t.Id) AS SumPKolCena,
       (SELECT coalesce(sum(Kol), 0) FROM DVozvrat WHERE ID_Tovar = t.Id) AS SumVKol,
       (SELECT round(coalesce(sum(round(Kol * Cena, 2)), 0), 2)
          FROM DVozvrat WHERE ID_Tovar = t.Id) AS SumVKolCena,
       (SELECT round(coalesce(sum(Minus), 0), 2) FROM DUcenka WHERE ID_Tovar = t.Id) AS SumMinus,
       (SELECT round(coalesce(sum(round(Kol * Minus, 2)), 0), 2)
          FROM DUcenka WHERE ID_Tovar = t.Id) AS SumUcenka,
       -- each sale's commission in whole kopecks, as qFizProdano counts it
       (SELECT round(coalesce(sum(round(round(Kol * Cena * 100) * coalesce(t.Procent, 0) / 100)), 0) / 100, 2)
          FROM DProdano WHERE ID_Tovar = t.Id) AS SumKomissiya
FROM Tovar t);

CREATE VIEW CardSumRecount AS
SELECT t.Id_Card AS Id_Card,
       max(s.KolTek) AS KolMax,
       min(s.KolTek) AS KolMin
FROM Tovar t JOIN TovarSum s ON s.Id_Tovar = t.Id
GROUP BY t.Id_Card;

-- A consignor's settlement from the kept totals of the articles of the consignor's cards
-- and from the payouts.
CREATE VIEW FizSumRecount AS
SELECT Id_Fiz, Prodano, Komissiya, round(Prodano - Komissiya, 2) AS KVyplate, Vyplacheno,
       round(Prodano - Komissiya - Vyplacheno, 2) AS Saldo
FROM (
SELECT f.id AS Id_Fiz,
       (SELECT round(coalesce(sum(s.SumPKolCena), 0), 2)
          FROM Card c JOIN Tovar t ON t.Id_Card = c.ID JOIN TovarSum s ON s.Id_Tovar = t.Id
         WHERE c.id_Fiz = f.id) AS Prodano,
       (SELECT round(coalesce(sum(s.SumKomissiya), 0), 2)
          FROM Card c JOIN Tovar t ON t.Id_Card = c.ID JOIN TovarSum s ON s.Id_Tovar = t.Id
         WHERE c.id_Fiz = f.id) AS Komissiya,
       (SELECT round(coalesce(sum(Summa), 0), 2) FROM Vyplata WHERE Id_Fiz = f.id) AS Vyplacheno
FROM Fiz f);

-- Recount requests: a row inserted here recounts one article, card or consignor and is
-- dropped again, so every trigger below states only which one changed.
CREATE TABLE RecountTovar (Id_Tovar INTEGER) STRICT;
CREATE TABLE RecountCard (Id_Card INTEGER) STRICT;
CREATE TABLE RecountFiz (Id_Fiz INTEGER) STRICT;

CREATE TRIGGER RecountTovar_Do AFTER INSERT ON RecountTovar BEGIN
    INSERT OR REPLACE INTO TovarSum
        (Id_Tovar, SumPKol, SumPKolCena, SumVKol, SumVKolCena, SumMinus, SumUcenka, KolTek, CenaTek,
         SumKomissiya)
    SELECT Id_Tovar, SumPKol, SumPKolCena, SumVKol, SumVKolCena, SumMinus, SumUcenka, KolTek, CenaTek,
           SumKomissiya
    FROM TovarSumRecount WHERE Id_Tovar = new.Id_Tovar;
    INSERT INTO RecountCard (Id_Card) SELECT Id_Card FROM Tovar WHERE Id = new.Id_Tovar;
    DELETE FROM RecountTovar;
END;

CREATE TRIGGER RecountCard_Do AFTER INSERT ON RecountCard BEGIN
    DELETE FROM CardSum WHERE Id_Card = new.Id_Card;
    INSERT INTO CardSum (Id_Card, KolMax, KolMin)
    SELECT Id_Card, KolMax, KolMin FROM CardSumRecount WHERE Id_Card = new.Id_Card;
    INSERT INTO RecountFiz (Id_Fiz) SELECT id_Fiz FROM Card WHERE ID = new.Id_Card;
    DELETE FROM RecountCard;
END;

CREATE TRIGGER RecountFiz_Do AFTER INSERT ON RecountFiz BEGIN
    INSERT OR REPLACE INTO FizSum (Id_Fiz, Prodano, Komissiya, KVyplate, Vyplacheno, Saldo)
    SELECT Id_Fiz, Prodano, Komissiya, KVyplate, Vyplacheno, Saldo
    FROM FizSumRecount WHERE Id_Fiz = new.Id_Fiz;
    DELETE FROM RecountFiz;
END;

CREATE TRIGGER Fiz_Insert AFTER INSERT ON Fiz BEGIN
    INSERT INTO RecountFiz (Id_Fiz) VALUES (new.id);
END;
CREATE TRIGGER Fiz_Update AFTER UPDATE OF id ON Fiz BEGIN
    DELETE FROM FizSum WHERE Id_Fiz = old.id;
    INSERT INTO RecountFiz (Id_Fiz) VALUES (new.id);
END;
CREATE TRIGGER Fiz_Delete AFTER DELETE ON Fiz BEGIN
    DELETE FROM FizSum WHERE Id_Fiz = old.id;
END;

CREATE TRIGGER Card_Update AFTER UPDATE OF ID, id_Fiz ON Card BEGIN
    INSERT INTO RecountFiz (Id_Fiz) VALUES (old.id_Fiz);
    INSERT INTO RecountFiz (Id_Fiz) VALUES (new.id_Fiz);
END;

CREATE TRIGGER Vyplata_Insert AFTER INSERT ON Vyplata BEGIN
    INSERT INTO RecountFiz (Id_Fiz) VALUES (new.Id_Fiz);
END;
CREATE TRIGGER Vyplata_Update AFTER UPDATE OF Id_Fiz, Summa ON Vyplata BEGIN
    INSERT INTO RecountFiz (Id_Fiz) VALUES (old.Id_Fiz);
    INSERT INTO RecountFiz (Id_Fiz) VALUES (new.Id_Fiz);
END;
CREATE TRIGGER Vyplata_Delete AFTER DELETE ON Vyplata BEGIN
    INSERT INTO RecountFiz (Id_Fiz) VALUES (old.Id_Fiz);
END;

CREATE TRIGGER Tovar_Insert AFTER INSERT ON Tovar BEGIN
    INSERT INTO RecountTovar (Id_Tovar) VALUES (new.Id);
END;
CREATE TRIGGER Tovar_Update AFTER UPDATE OF Id, Id_Card, Kol1, Cena1, Procent ON Tovar BEGIN
    DELETE FROM TovarSum WHERE Id_Tovar = old.Id AND old.Id <> new.Id;
    INSERT INTO RecountTovar (Id_Tovar) VALUES (new.Id);
    INSERT INTO RecountCard (Id_Card) VALUES (old.Id_Card);
END;
CREATE TRIGGER Tovar_Delete AFTER DELETE ON Tovar BEGIN
    DELETE FROM TovarSum WHERE Id_Tovar = old.Id;
    INSERT INTO RecountCard (Id_Card) VALUES (old.Id_Card);
END;

CREATE TRIGGER Card_Delete AFTER DELETE ON Card BEGIN
    DELETE FROM CardSum WHERE Id_Card = old.ID;
    INSERT INTO RecountFiz (Id_Fiz) VALUES (old.id_Fiz);
END;

CREATE TRIGGER DProdano_Insert AFTER INSERT ON DProdano BEGIN
    INSERT INTO RecountTovar (Id_Tovar) VALUES (new.ID_Tovar);
END;
CREATE TRIGGER DProdano_Update AFTER UPDATE OF ID_Tovar, Kol, Cena ON DProdano BEGIN
    INSERT INTO RecountTovar (Id_Tovar) VALUES (old.ID_Tovar);
    INSERT INTO RecountTovar (Id_Tovar) VALUES (new.ID_Tovar);
END;
CREATE TRIGGER DProdano_Delete AFTER DELETE ON DProdano BEGIN
    INSERT INTO RecountTovar (Id_Tovar) VALUES (old.ID_Tovar);
END;

CREATE TRIGGER DVozvrat_Insert AFTER INSERT ON DVozvrat BEGIN
    INSERT INTO RecountTovar (Id_Tovar) VALUES (new.ID_Tovar);
END;
CREATE TRIGGER DVozvrat_Update AFTER UPDATE OF ID_Tovar, Kol, Cena ON DVozvrat BEGIN
    INSERT INTO RecountTovar (Id_Tovar) VALUES (old.ID_Tovar);
    INSERT INTO RecountTovar (Id_Tovar) VALUES (new.ID_Tovar);
END;
CREATE TRIGGER DVozvrat_Delete AFTER DELETE ON DVozvrat BEGIN
    INSERT INTO RecountTovar (Id_Tovar) VALUES (old.ID_Tovar);
END;

CREATE TRIGGER DUcenka_Insert AFTER INSERT ON DUcenka BEGIN
    INSERT INTO RecountTovar (Id_Tovar) VALUES (new.ID_Tovar);
END;
CREATE TRIGGER DUcenka_Update AFTER UPDATE OF ID_Tovar, Kol, Minus ON DUcenka BEGIN
    INSERT INTO RecountTovar (Id_Tovar) VALUES (old.ID_Tovar);
    INSERT INTO RecountTovar (Id_Tovar) VALUES (new.ID_Tovar);
END;
CREATE TRIGGER DUcenka_Delete AFTER DELETE ON DUcenka BEGIN
    INSERT INTO RecountTovar (Id_Tovar) VALUES (old.ID_Tovar);
END;

-- The rows every new database holds -------------------------------------------------

INSERT INTO EdIzm (id, Name) VALUES (1, 'ШТ'), (2, 'ПАРА'), (3, 'КОМПЛ'), (4, 'КГ'), (5, 'М');

INSERT INTO Const (Predpriyatie, Buhgalter, Tovaroved, Fiz_ID_Gorod, Tovar_Id_Proiz,
                   Tovar_Id_EdIzm, Tovar_Kol1, Tovar_Procent, RefreshCard)
VALUES ('ООО "Велмар"', '', '', NULL, NULL, 1, 1, 20, 1);

INSERT INTO "References" (Master, Detail, DetailRus, DetailSQL, Id_Master) VALUES
    ('Gorod',   'Fiz',      'Физические лица',         NULL,        'ID_Gorod'),
    ('Gorod',   'Street',   'Улицы',                   NULL,        'Id_Gorod'),
    ('Gorod',   'Const',    'Константы',               NULL,        'Fiz_ID_Gorod'),
    ('Street',  'Fiz',      'Физические лица',         NULL,        'ID_Street'),
    ('Kem',     'Fiz',      'Физические лица',         NULL,        'Id_Kem'),
    ('Fiz',     'Card',     'Карточки',                NULL,        'id_Fiz'),
    ('Fiz',     'Vyplata',  'Выплаты комитентам',      'qVyplata',  'Id_Fiz'),
    ('Card',    'Tovar',    'Товары',                  NULL,        'Id_Card'),
    ('Predmet', 'Tovar',    'Товары',                  NULL,        'Id_Predmet'),
    ('EdIzm',   'Tovar',    'Товары',                  NULL,        'ID_EdIzm'),
    ('EdIzm',   'Const',    'Константы',               NULL,        'Tovar_Id_EdIzm'),
    ('Proiz',   'Tovar',    'Товары',                  NULL,        'Id_Proiz'),
    ('Proiz',   'Const',    'Константы',               NULL,        'Tovar_Id_Proiz'),
    ('Tovar',   'DProdano', 'Продажи',                 'qDProdano', 'ID_Tovar'),
    ('Tovar',   'DVozvrat', 'Возвраты',                'qDVozvrat', 'ID_Tovar'),
    ('Tovar',   'DUcenka',  'Уценки',                  'qDUcenka',  'ID_Tovar');

COMMIT;
