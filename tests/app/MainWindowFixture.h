#pragma once

#include "ApplicationComponents.h"
#include "ShellFixture.h"

#include <QString>
#include <QVariant>

#include <memory>

class Dataset;
class TForm1;
class TFrameM;

// The main window started on a small store, as the program starts it: the database
// chosen in fPath, every shared query opened, the window shown and active.
//
// The cards, in number order, and their goods (KolTek in brackets):
//   1 СИДОРОВ  open:   article 1 ЧАСЫ НАСТЕННЫЕ (3: one sale, one return, one markdown),
//                      article 2 ВАЗА ХРУСТАЛЬ (0)                      -> in stock
//   2 АНДРЕЕВ  closed: article 3 ШУБА НОРКОВАЯ (0)                      -> all sold
//   3 БОРИСОВА open:   article 4 ВАЗА СИНЯЯ (-1), article 5 ЧАСЫ НАРУЧНЫЕ (4) -> oversold
//   4 ВОЛКОВ   open:   no goods
//   5 ГРОМОВ   open:   article 6 ШУБА ЛИСЬЯ (1, no movements)
class MainWindowFixture
{
public:
    MainWindowFixture();
    ~MainWindowFixture();

    TForm1 *form1() const { return form1_; }
    Dataset *cards() const;
    Dataset *goods() const;
    Dataset *query(const char *name) const;

    // Runs statements on a connection of its own, behind the datasets' backs.
    void exec(const QString &sql) const;
    // Sets the constant RefreshCard and re-reads the constants.
    void setRefreshCard(bool on) const;

    // Makes a card current, then (when article is not 0) one of its articles.
    void moveTo(int card, int article = 0) const;
    int currentId(const Dataset *dataSet) const;

    // A window registered among the program's components under name.
    template<class T>
    T *create(const char *name) const
    {
        auto *window = new T;
        window->setObjectName(QLatin1String(name));
        ApplicationComponents::add(window);
        return window;
    }

private:
    void fillStore() const;
    void start();

    std::unique_ptr<ShellFixture> shell_;
    TForm1 *form1_ = nullptr;
};
