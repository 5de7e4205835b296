#pragma once

#include <QtGlobal>

// How an engine delivers one value of a result row, whatever the engine: the storage
// classes of the file database, which the server's types are mapped onto.
enum class StorageClass : quint8 { Null, Integer, Real, Text, Blob };
