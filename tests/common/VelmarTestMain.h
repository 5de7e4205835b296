#pragma once

#include "Modals.h"
#include "TApplication.h"
#include "UnsyncedDatabases.h"

#include <QCoreApplication>
#include <QTest>

// The program's own application object, with its Russian texts and formats, in place of
// the plain one of QTEST_MAIN. A modal window that the test does not expect fails it at
// once (Modals.h); the test's databases skip the flushes to disk.
#define VELMAR_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TApplication app(argc, argv);                                                              \
        TApplication::setTitle(QStringLiteral("Велмар"));                                          \
        TApplication::installRussianUi();                                                          \
        UnsyncedDatabases::install();                                                              \
        Modals::failOnUnexpected();                                                                \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// For tests without windows, in place of QTEST_GUILESS_MAIN.
#define VELMAR_GUILESS_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QCoreApplication app(argc, argv);                                                          \
        UnsyncedDatabases::install();                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
