-- The program's rights on its store for the role that the workstations connect as (the
-- clerk), named in the session's setting velmar.clerk: it reads and writes the rows of
-- every table, edits through the saved queries, takes keys from the sequences (and moves
-- them past a key given by hand, the <table>_keys triggers), and runs the schema's
-- functions; it reads the schema's version and does not write it. It owns nothing, so it
-- cannot drop, alter or make a table; the schema stays the owner's, who runs this
-- (velmar-dbtool --grant-to) and the upgrade steps.
DO $$
DECLARE
    clerk text := current_setting('velmar.clerk');
BEGIN
    -- Nobody but the owner makes objects in the store's schema (the server's default
    -- since version 15; said again for an older server).
    REVOKE CREATE ON SCHEMA public FROM PUBLIC;
    EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %I', current_database(), clerk);
    EXECUTE format('GRANT USAGE ON SCHEMA public TO %I', clerk);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %I', clerk);
    -- The schema's version is the owner's to write, in the upgrade steps (a store made
    -- before version 4 has its table from the upgrade, which gives the same rights).
    IF to_regclass('schemaversion') IS NOT NULL THEN
        EXECUTE format('REVOKE INSERT, UPDATE, DELETE ON schemaversion FROM %I', clerk);
    END IF;
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %I', clerk);
    EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA public TO %I', clerk);
    -- Tables, sequences and functions that later upgrade steps of the owner make.
    EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA public '
                   'GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %I', clerk);
    EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA public '
                   'GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO %I', clerk);
END $$;
