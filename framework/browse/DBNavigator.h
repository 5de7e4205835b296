#pragma once

#include "Dataset.h"
#include "NavigatorGlyphs.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>

class DataSource;

// The command bar of a list: twenty buttons of 25 by 25 pixels in a fixed order. The
// movement and bookmark buttons act on the dataset of the data source and are enabled
// by its position; every other button does what the handler bound to it does. Hidden
// buttons leave no gap; the bar wraps onto further rows when it is too narrow, or
// stands as one column.
class DBNavigator : public QWidget
{
    Q_OBJECT

public:
    using ClickHandler = std::function<void(QObject *sender)>;

    explicit DBNavigator(QWidget *parent = nullptr);

    void setDataSource(DataSource *dataSource);
    DataSource *dataSource() const;

    QToolButton *_N;
    QToolButton *_U;
    QToolButton *_D;
    QToolButton *_nbLocate;
    QToolButton *_nbCloseOpen;
    QToolButton *wwNavButton4;  // first record
    QToolButton *wwNavButton6;  // prior record
    QToolButton *wwNavButton7;  // next record
    QToolButton *wwNavButton9;  // last record
    QToolButton *wwNavButton10; // remember the position
    QToolButton *wwNavButton11; // go to the remembered position
    QToolButton *_nbFilter;
    QToolButton *_Report;
    QToolButton *_Edit;
    QToolButton *_nbLock;
    QToolButton *_nb1;
    QToolButton *_nb2;
    QToolButton *_ID;
    QToolButton *_UpdateID;
    QToolButton *_Info;

    // In bar order.
    const QList<QToolButton *> &buttons() const { return buttons_; }
    void moveButton(QToolButton *button, int position);
    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return orientation_; }
    // At most this many buttons in a row (0: as many as the width takes).
    void setMaxButtonsPerRow(int count);

    // The handler of a button's click; a host may bind its own in place of the frame's.
    void setOnClick(QToolButton *button, ClickHandler handler);
    ClickHandler onClick(QToolButton *button) const { return handlers_.value(button); }
    // Runs the handler bound to the button now, if any.
    void click(QToolButton *button, QObject *sender);

    // The built-in actions of the movement and bookmark buttons.
    void first();
    void prior();
    void next();
    void last();
    void setBookmark();
    void gotoBookmark();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    static constexpr int buttonSize = 25;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *makeButton(const char *name, const QString &hint, NavigatorGlyphs::Glyph glyph, bool shown);
    QToolButton *makeSpare(const char *name);
    void makeMovementButtons();
    void arrange();
    int layOut(int width, bool place) const;
    QList<QToolButton *> shownButtons() const;
    void updateEnabling();
    Dataset *dataSet() const;

    QList<QToolButton *> buttons_;
    QHash<QToolButton *, ClickHandler> handlers_;
    QPointer<DataSource> dataSource_;
    Qt::Orientation orientation_ = Qt::Horizontal;
    int maxPerRow_ = 0;
    QPointer<Dataset> bookmarkOwner_;
    Dataset::Bookmark bookmark_;
};
