#pragma once

#include "TApplication.h"

#include <QLocale>
#include <QTest>

// The program's application object and its Russian formats, in place of QTEST_MAIN.
#define VELMAR_RECORDS_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TApplication app(argc, argv);                                                              \
        TApplication::setTitle(QStringLiteral("Велмар"));                                          \
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));                           \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
