/*
 * Defines the virtual destructor through which concrete loaders are destroyed.
 */
#include "EngineBulkLoad.h"

EngineBulkLoad::~EngineBulkLoad() = default;
