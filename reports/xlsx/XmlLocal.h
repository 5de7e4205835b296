#pragma once

#include <QByteArray>

#include <pugixml.hpp>

#include <string>

// The parts of a workbook name their elements with or without a namespace prefix
// ("row" or "x:row"); these helpers find them by their local name.
class XmlLocal
{
public:
    static const char *localName(pugi::xml_node node);
    static bool is(pugi::xml_node node, const char *name);
    static pugi::xml_node child(pugi::xml_node parent, const char *name);
    static pugi::xml_node next(pugi::xml_node node, const char *name);
    // The qualified name for a new element beside the given one ("x:" + name).
    static std::string sameNamespace(pugi::xml_node beside, const char *name);

    // Appends text escaped for XML: an attribute's value (quotes too) or an element's text.
    static void appendEscaped(std::string &xml, const char *text, bool attribute);

    // The part's text as pugixml reads it: whitespace-only text kept, declaration kept.
    static unsigned parseOptions();

    // About the most memory pugixml takes for the part's tree: its copy of the text, a
    // node for each tag or text (each ends before a '<') and an attribute for each '='.
    // A part of tiny elements ("<x/>" over and over) takes sixteen times its size.
    static qint64 treeSize(const QByteArray &xml);
};
