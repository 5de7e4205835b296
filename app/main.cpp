// Velmar: bookkeeping of a consignment store.
#include "ProgramEntry.h"
#include "TApplication.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    ProgramEntry entry;
    return entry.run();
}
