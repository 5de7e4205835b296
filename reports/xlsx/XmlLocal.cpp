/*
 * Finds elements by the name after any namespace prefix, and holds the shared rules for naming,
 * escaping, parsing and sizing a part's XML. child() and next() together walk the like-named
 * children of a parent, passing over other elements, and return an empty node at the end, which
 * stops a loop.
 */
#include "XmlLocal.h"

#include <cstring>

const char *XmlLocal::localName(pugi::xml_node node)
{
    const char *name = node.name();
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool XmlLocal::is(pugi::xml_node node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(localName(node), name) == 0;
}

pugi::xml_node XmlLocal::child(pugi::xml_node parent, const char *name)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling())
        if (is(node, name))
            return node;
    return {};
}

pugi::xml_node XmlLocal::next(pugi::xml_node node, const char *name)
{
    for (node = node.next_sibling(); node; node = node.next_sibling())
        if (is(node, name))
            return node;
    return {};
}

std::string XmlLocal::sameNamespace(pugi::xml_node beside, const char *name)
{
    const char *full = beside.name();
    const char *colon = std::strchr(full, ':');
    // The copied length includes the colon: beside "x:row" the name "c" becomes "x:c".
    return colon ? std::string(full, size_t(colon - full + 1)) + name : std::string(name);
}

void XmlLocal::appendEscaped(std::string &xml, const char *text, bool attribute)
{
    for (const char *c = text; *c; ++c) {
        switch (*c) {
        case '&':
            xml += "&amp;";
            break;
        case '<':
            xml += "&lt;";
            break;
        case '>':
            xml += "&gt;";
            break;
        case '"':
            xml += attribute ? "&quot;" : "\"";
            break;
        // A parser turns a bare carriage return into a line feed, so it is written as a reference
        // in element text too. Line feeds and tabs need that just in attributes, where they would
        // be read back as spaces.
        case '\r':
            xml += "&#13;";
            break;
        case '\n':
            xml += attribute ? "&#10;" : "\n";
            break;
        case '\t':
            xml += attribute ? "&#9;" : "\t";
            break;
        default:
            xml += *c;
        }
    }
}

unsigned XmlLocal::parseOptions()
{
    // The last option keeps whitespace-only text when it is the sole child of its element: the
    // space in "<t> </t>" survives, while indentation between elements is dropped.
    return pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;
}

qint64 XmlLocal::treeSize(const QByteArray &xml)
{
    constexpr qint64 nodeSize = sizeof(void *) * 8;
    constexpr qint64 attributeSize = sizeof(void *) * 5;
    // With 8-byte pointers a node counts 64 bytes and an attribute 40, so the ten characters of <a
    // b="1"/> come to 10 + 64 + 40 = 114.
    return xml.size() + nodeSize * xml.count('<') + attributeSize * xml.count('=');
}
