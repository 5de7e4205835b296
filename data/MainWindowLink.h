#pragma once

// What the shared data module asks of the main window after goods or movements change.
// The main window implements it and hands itself to TDMSprav::setMainWindow.
class MainWindowLink
{
public:
    virtual ~MainWindowLink() = default;

    // Re-reads the card list when the constant RefreshCard is on, keeping the current
    // card and article.
    virtual void RefreshCardGrid() = 0;
    // Re-reads the goods of the current card, keeping the current article.
    virtual void OpenCardGoods() = 0;
};
