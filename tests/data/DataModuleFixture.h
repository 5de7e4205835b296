#pragma once

#include "DataSource.h"
#include "MainWindowLink.h"
#include "TDMSprav.h"
#include "TestDatabase.h"

#include <QObject>
#include <QStringList>

#include <memory>

// What the main window does with the shared data module, as far as the module's tests
// need it: its card pane re-reads the goods of the current card on every data change of
// the card list, and it answers the module's calls (recorded in calls).
class StandInMainWindow : public QObject, public MainWindowLink
{
    Q_OBJECT

public:
    explicit StandInMainWindow(TDMSprav &module);

    void RefreshCardGrid() override;
    void OpenCardGoods() override;

    QStringList calls;

private:
    void openCardGoods();

    TDMSprav &module_;
    DataSource cardPane_;
};

// A small store opened by a fresh DMSprav, with the stand-in main window attached and a
// log of every query opening: "qStreet(2)" is qStreet opened with its parameter at 2.
class DataModuleFixture
{
public:
    DataModuleFixture();
    ~DataModuleFixture();

    TestDatabase db;
    std::unique_ptr<TDMSprav> module;
    std::unique_ptr<StandInMainWindow> mainWindow;
    QStringList openings;
};
