#pragma once

#include <QByteArray>
#include <QString>

// Database files for the tests of copies and of opening: a small store of the program,
// its checksum, and the ways a file goes wrong.
namespace StoreFiles {

// An empty program database at path with n cities, so that it spans many pages.
void makeStore(const QString &path, int cities = 2000);
// The number of cities in the file at path.
int cities(const QString &path);
QByteArray checksum(const QString &path);
// Overwrites the cell pointers of the root page of the cities' table (an interior page
// once the table spans pages): a damage that quick_check finds.
void damage(const QString &path);
// Overwrites the page header of the schema's own table on page 1: a damage that
// reading the schema finds.
void damageSchema(const QString &path);
// Sets the file's user_version.
void setVersion(const QString &path, int version);

} // namespace StoreFiles
