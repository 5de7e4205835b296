#include "DemoStoreGenerator.h"

#include "SqliteHandle.h"

DemoStoreSize DemoStoreSize::small() { return {150, 400, 1200, 1500, 3, 12}; }
DemoStoreSize DemoStoreSize::large() { return {60000, 200000, 1000000, 1500000, 20, 24}; }

DemoStoreGenerator::DemoStoreGenerator(SqliteHandle &db, quint32 seed) : db_(db), random_(seed) {}

void DemoStoreGenerator::generate(const DemoStoreSize &, int) {}
