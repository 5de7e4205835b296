#pragma once

#include "TApplication.h"

#include <QLocale>
#include <QTest>

// The program's application object with its Russian formats (money in roubles, dates
// as DD.MM.YYYY), in place of the plain one of QTEST_MAIN.
#define BROWSE_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TApplication app(argc, argv);                                                              \
        TApplication::setTitle(QStringLiteral("Велмар"));                                          \
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));                           \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
