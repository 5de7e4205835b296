#include "EngineStatement.h"

EngineStatement::~EngineStatement() = default;
