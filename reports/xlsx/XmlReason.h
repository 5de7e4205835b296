#pragma once

#include <QString>

#include <pugixml.hpp>

// Why pugixml could not read a part, worded in Russian with the place in the part and
// pugixml's own English text in parentheses.
class XmlReason
{
public:
    static QString of(const pugi::xml_parse_result &result);

private:
    static QString russian(pugi::xml_parse_status status);
};
