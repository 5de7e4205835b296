/*
 * Turns a pugixml parse result into one line for the user: a Russian reason chosen by status, then
 * the position and pugixml's own description.
 */
#include "XmlReason.h"

QString XmlReason::of(const pugi::xml_parse_result &result)
{
    // pugixml counts the offset from 0, the message from 1, so an error at the very first
    // character is shown as position 1.
    return QStringLiteral("%1 (позиция %2: %3)")
        .arg(russian(result.status))
        .arg(qlonglong(result.offset) + 1)
        .arg(QString::fromUtf8(result.description()));
}

QString XmlReason::russian(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_out_of_memory:
        return QStringLiteral("не хватает памяти");
    case pugi::status_bad_start_element:
        return QStringLiteral("испорчен открывающий тег");
    case pugi::status_bad_end_element:
        return QStringLiteral("испорчен закрывающий тег");
    // pugixml gives this status both for crossed tags and for a text that ends with elements still
    // open, hence the double wording.
    case pugi::status_end_element_mismatch:
        return QStringLiteral("теги не закрыты или закрыты не по порядку");
    case pugi::status_bad_attribute:
        return QStringLiteral("испорчен атрибут");
    case pugi::status_bad_pcdata:
        return QStringLiteral("испорчен текст");
    case pugi::status_bad_comment:
        return QStringLiteral("испорчен комментарий");
    case pugi::status_bad_cdata:
        return QStringLiteral("испорчен раздел CDATA");
    case pugi::status_bad_doctype:
        return QStringLiteral("испорчено объявление типа документа");
    case pugi::status_bad_pi:
        return QStringLiteral("испорчено объявление XML");
    case pugi::status_no_document_element:
        return QStringLiteral("нет ни одного элемента");
    // Statuses without a wording of their own end here; the English description added by of()
    // still tells them apart.
    default:
        return QStringLiteral("разметка XML нарушена");
    }
}
