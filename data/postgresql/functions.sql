-- The functions that the program's SQL relies on, on a PostgreSQL server: what the file
-- engine's connection registers (data/access/SqlFunctions). Day numbers are days since
-- 30 December 1899, the time as the fraction. The program's like, which ignores letter
-- case for Cyrillic as well as Latin text, is the server's ILIKE (the statement turns one
-- into the other), in a database whose character type is C.UTF-8.

CREATE OR REPLACE FUNCTION year(d double precision) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    RETURN extract(year FROM date '1899-12-30' + floor(d)::integer)::integer;

CREATE OR REPLACE FUNCTION month(d double precision) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    RETURN extract(month FROM date '1899-12-30' + floor(d)::integer)::integer;

-- The parameter of the running dataset (a day number in every saved query that reads
-- one): the session's setting velmar.<name>, which the engine sets before a statement
-- runs; null when the dataset has no such parameter.
CREATE OR REPLACE FUNCTION param(name text) RETURNS double precision
    LANGUAGE sql STABLE PARALLEL SAFE
    RETURN nullif(current_setting('velmar.' || lower(name), true), '')::double precision;

-- group_concat(x [, separator]) of the file's dialect, which the program's statements
-- use to list numbers in one text ("4, 5, 9"): the values in the order they come,
-- nulls left out, a comma between them unless told otherwise.
CREATE OR REPLACE FUNCTION group_concat_step(list text, item anyelement, separator text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT CASE WHEN item IS NULL THEN list WHEN list IS NULL THEN item::text
                      ELSE list || separator || item::text END $$;

CREATE OR REPLACE FUNCTION group_concat_step(list text, item anyelement) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT group_concat_step(list, item, ',') $$;

CREATE OR REPLACE AGGREGATE group_concat(anyelement, text) (SFUNC = group_concat_step, STYPE = text);
CREATE OR REPLACE AGGREGATE group_concat(anyelement) (SFUNC = group_concat_step, STYPE = text);
