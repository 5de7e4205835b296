#pragma once

#include "PreparedReport.h"
#include "ReportTemplate.h"

#include <QString>
#include <QStringList>

// Small templates built in code for the engine's tests: bands and text objects in a
// line each, and the texts of a prepared page read back in the order they fall.
namespace ReportFixture {

ReportObject text(const QString &content, double y = 0, double height = 5, double x = 0, double width = 50);
ReportBand band(BandKind kind, double height, const QString &source = QString(), std::vector<ReportObject> objects = {});
// A band holding one text object as tall as the band.
ReportBand textBand(BandKind kind, double height, const QString &content, const QString &source = QString());
// A page 100 mm high, 10 mm margins all round: 80 mm for the bands.
ReportTemplate smallPage();

// The texts of a page from top to bottom (left to right on one line).
QStringList textsOf(const PreparedPage &page);
// The texts of every page, a page a list.
QList<QStringList> textsOf(const PreparedReport &report);
// The item of a page whose text is exactly this; null when there is none.
const ReportObject *itemWithText(const PreparedPage &page, const QString &text);

} // namespace ReportFixture
