#pragma once

#include "TApplication.h"

#include <QTest>

// The program's own application object, with its Russian texts and formats, in place of
// the plain one of QTEST_MAIN.
#define VELMAR_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TApplication app(argc, argv);                                                              \
        TApplication::setTitle(QStringLiteral("Велмар"));                                          \
        TApplication::installRussianUi();                                                          \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
