/*
 * Hands out the build's VELMAR_VERSION string literal as a QString.
 */
#include "ProgramVersion.h"

QString ProgramVersion::number()
{
    return QStringLiteral(VELMAR_VERSION);
}
