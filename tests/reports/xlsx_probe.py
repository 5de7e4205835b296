"""Independent reader and template maker for the workbook filler's tests (openpyxl).

    xlsx_probe.py make-template <path>     writes the small test template
    xlsx_probe.py make-unknown <path>      the template with an unknown placeholder
    xlsx_probe.py make-shared <path>       the template with its texts in the shared-strings
                                           part, as Excel and LibreOffice save them
    xlsx_probe.py make-two <path>          two named ranges on one sheet, one of two rows
    xlsx_probe.py make-<hostile> <path>    the template spoilt by someone set on breaking
                                           the filler (HOSTILE below)
    xlsx_probe.py dump <path>              prints the workbook as JSON
"""
import datetime
import json
import re
import struct
import sys
import zipfile

import openpyxl
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.pagebreak import Break


def make_template(path, unknown=False):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Акт"
    sheet["A1"] = "Акт № [act.Nom] от [act.DateZ]"
    sheet["A2"] = "[Store]"
    sheet["A3"] = "[act.DateZ]"
    sheet["A3"].number_format = "DD.MM.YYYY"
    sheet["B3"] = "[Count]"
    for column, title in zip("ABDEF", ["№", "Наименование", "Кол-во", "Цена", "Сумма"]):
        sheet[column + "5"] = title
    sheet["A6"] = "[q.N]"
    sheet["B6"] = "[q.Nope]" if unknown else "[q.Name]"
    sheet["D6"] = "[q.Kol]"
    sheet["E6"] = "[q.Cena]"
    sheet["E6"].number_format = "#,##0.00"
    sheet["F6"] = "=D6*E6"
    sheet.merge_cells("B6:C6")
    sheet.row_dimensions[6].height = 20
    sheet["A7"] = "Итого"
    sheet["F7"] = "=SUM(F6:F6)"
    sheet.merge_cells("A7:E7")
    sheet.row_dimensions[7].height = 30
    sheet["A9"] = "Подпись: [Boss]"
    sheet.merge_cells("A9:C9")
    sheet.row_breaks.append(Break(id=7))
    sheet.print_area = "A1:F10"
    book.defined_names.append(DefinedName("Range1", attr_text="'Акт'!$A$6:$F$6"))
    book.defined_names.append(DefinedName("Total", attr_text="'Акт'!$F$7"))
    book.save(path)


def make_two_ranges(path):
    """Range "Top" (rows 3-4) over its total (row 5), range "Bottom" (row 7) over its
    total (row 8), and a grand total (row 9); the formulas reach across both."""
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Список"
    sheet["A1"] = "[Store]"
    sheet["A3"] = "[q.N]"
    sheet["B3"] = "=A3*2"
    sheet["A4"] = "[q.Name]"
    sheet["B4"] = "=B3+$B$8"
    sheet["B5"] = "=SUM(B3:B4)"
    sheet["A7"] = "[r.N]"
    sheet["B7"] = "=A7+B$5"
    sheet["B8"] = "=SUM(B7:B7)"
    sheet["B9"] = "=B5+B8"
    book.defined_names.append(DefinedName("Top", attr_text="'Список'!$A$3:$B$4"))
    book.defined_names.append(DefinedName("Bottom", attr_text="'Список'!$A$7:$B$7"))
    book.save(path)


def anchor(kind, rows, name):
    corners = "".join("<xdr:%s><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row>"
                      "<xdr:rowOff>0</xdr:rowOff></xdr:%s>" % (corner, row, corner)
                      for corner, row in zip(("from", "to"), rows))
    size = '<xdr:ext cx="600000" cy="300000"/>' if kind == "oneCellAnchor" else ""
    return ('<xdr:%s>%s%s<xdr:sp macro="" textlink=""><xdr:nvSpPr><xdr:cNvPr id="%d" name="%s"/><xdr:cNvSpPr/>'
            '</xdr:nvSpPr><xdr:spPr><a:prstGeom prst="ellipse"><a:avLst/></a:prstGeom></xdr:spPr></xdr:sp>'
            '<xdr:clientData/></xdr:%s>' % (kind, corners, size, len(rows) + 1, name, kind))


DRAWING = ('<?xml version="1.0" encoding="UTF-8"?><xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/'
           'drawingml/2006/spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">'
           + anchor("twoCellAnchor", (8, 10), "Печать") + anchor("oneCellAnchor", (0,), "Логотип") + '</xdr:wsDr>')
ANCHOR_ROWS = re.compile(r"<xdr:(from|to)>.*?<xdr:row>(\d+)</xdr:row>")


INLINE = re.compile(r'<c ([^>]*?)t="inlineStr"([^>]*)><is><t[^>]*>(.*?)</t></is></c>')


def share_strings(path):
    """Moves the inline texts of the sheets into xl/sharedStrings.xml, and adds a shared
    formula (one text filled right over G7:H7) and a drawing (a stamp over rows 9 to 11, a
    logo on row 1) as Excel writes them."""
    with zipfile.ZipFile(path) as archive:
        parts = {info.filename: archive.read(info.filename) for info in archive.infolist()}
    texts = []

    def shared(match):
        texts.append(match.group(3))
        return '<c %st="s"%s><v>%d</v></c>' % (match.group(1), match.group(2), len(texts) - 1)

    for name in [name for name in parts if name.startswith("xl/worksheets/sheet")]:
        sheet = INLINE.sub(shared, parts[name].decode())
        sheet = re.sub(r'(<c r="F7"[^>]*>.*?</c>)', r'\1<c r="G7"><f t="shared" ref="G7:H7" si="0">F7*2</f></c>'
                       r'<c r="H7"><f t="shared" si="0"/></c>', sheet, count=1)
        sheet = sheet.replace("</worksheet>", '<drawing xmlns:r="http://schemas.openxmlformats.org/officeDocument/'
                                              '2006/relationships" r:id="rIdDrawing"/></worksheet>')
        parts[name] = sheet.encode()
    parts["xl/drawings/drawing1.xml"] = DRAWING.encode()
    parts["xl/worksheets/_rels/sheet1.xml.rels"] = (
        '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
        'relationships"><Relationship Id="rIdDrawing" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/drawing" Target="../drawings/drawing1.xml"/></Relationships>').encode()
    items = "".join('<si><t xml:space="preserve">%s</t></si>' % text for text in texts)
    parts["xl/sharedStrings.xml"] = (
        '<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'count="%d" uniqueCount="%d">%s</sst>' % (len(texts), len(texts), items)).encode()
    parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(
        b"</Relationships>",
        b'<Relationship Id="rIdShared" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
        b'sharedStrings" Target="sharedStrings.xml"/></Relationships>')
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(
        b"</Types>",
        b'<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.'
        b'spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/drawings/drawing1.xml" '
        b'ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/></Types>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in parts.items():
            archive.writestr(name, data)


SHEET = "xl/worksheets/sheet1.xml"
MB = 1 << 20


def read_parts(path):
    with zipfile.ZipFile(path) as archive:
        return {info.filename: archive.read(info.filename) for info in archive.infolist()}


def write_parts(path, parts, padded=None):
    """Writes the parts deflated; padded maps a part to the megabytes of a unit repeated
    ("spaces", or "<x/>" for a tree of tiny elements) streamed into it before its last
    closing tag (a few kilobytes on disk for each megabyte)."""
    padded = padded or {}
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name, data in parts.items():
            if name not in padded:
                archive.writestr(name, data)
                continue
            megabytes, unit = padded[name]
            cut = data.rfind(b"</")
            with archive.open(name, "w") as part:
                part.write(data[:cut])
                filler = unit * (MB // len(unit))
                for _ in range(megabytes):
                    part.write(filler)
                part.write(data[cut:])


def declare_size(path, name, size):
    """Makes the archive lie: the part's unpacked size in its local and central headers."""
    with zipfile.ZipFile(path) as archive:
        local = archive.getinfo(name).header_offset
    with open(path, "r+b") as file:
        data = bytearray(file.read())
        struct.pack_into("<I", data, local + 22, size)
        central = data.find(b"PK\x01\x02")
        while central >= 0:
            length = struct.unpack_from("<H", data, central + 28)[0]
            if data[central + 46:central + 46 + length] == name.encode():
                struct.pack_into("<I", data, central + 24, size)
            central = data.find(b"PK\x01\x02", central + 46)
        file.seek(0)
        file.write(data)


def move_row(sheet, old, new):
    """Row old of the sheet (its cells and merged cells) moved to row new."""
    sheet = sheet.replace('<row r="%d"' % old, '<row r="%d"' % new)
    return re.sub(r'([" :][A-Z]+)%d(?=[":])' % old, r"\g<1>%d" % new, sheet)


def make_hostile(path, kind):
    """The test template spoilt: parts unpacking beyond the limits (honestly declared or
    not), a sheet whose tree of tiny elements would take many times its size, rows and columns beyond the sheet, rows the filling would push off the sheet
    (the signature on row 1 048 570 under a range of ten rows, or the range itself
    there), a sheet cut short, and elements nested 200 000 deep."""
    make_template(path)
    parts = read_parts(path)
    sheet = parts[SHEET].decode()
    padded = {}
    if kind == "bomb" or kind == "lying-bomb":
        padded[SHEET] = (65, b" ")
    elif kind == "whole-bomb":
        for n in range(1, 4):
            parts["xl/media/filler%d.bin" % n] = b"<filler></filler>"
            padded["xl/media/filler%d.bin" % n] = (45, b" ")
    elif kind == "tiny-elements":
        padded[SHEET] = (16, b"<x/>")
    elif kind == "far-row":
        sheet = move_row(sheet, 9, 2000000399)
    elif kind == "far-column":
        sheet = sheet.replace(' r="A2"', ' r="XFE2"')
    elif kind == "low-signature":
        sheet = move_row(sheet, 9, 1048570)
    elif kind == "low-range":
        sheet = move_row(sheet, 6, 1048570)
        parts["xl/workbook.xml"] = parts["xl/workbook.xml"].replace(b"$A$6:$F$6", b"$A$1048570:$F$1048570")
    elif kind == "cut-sheet":
        sheet = sheet[:len(sheet) // 2]
    elif kind == "deep":
        depth = 200000
        sheet = sheet.replace("</worksheet>", "<extLst>" + "<x>" * depth + "</x>" * depth + "</extLst></worksheet>")
    parts[SHEET] = sheet.encode()
    write_parts(path, parts, padded)
    if kind == "lying-bomb":
        declare_size(path, SHEET, 4000)


HOSTILE = ["bomb", "lying-bomb", "whole-bomb", "tiny-elements", "far-row", "far-column", "low-signature", "low-range", "cut-sheet",
           "deep"]


def value_of(cell):
    value = cell.value
    if isinstance(value, datetime.datetime):
        return ["date", value.strftime("%Y-%m-%d %H:%M")]
    if isinstance(value, str) and value.startswith("="):
        return ["formula", value]
    return [type(value).__name__, value]


def dump(path):
    book = openpyxl.load_workbook(path)
    result = {"sheets": {}, "names": {}}
    for definition in book.defined_names.definedName:
        result["names"][definition.name] = definition.attr_text
    for sheet in book.worksheets:
        result["sheets"][sheet.title] = {
            "cells": {cell.coordinate: value_of(cell)
                      for row in sheet.iter_rows() for cell in row if cell.value is not None},
            "formats": {cell.coordinate: cell.number_format
                        for row in sheet.iter_rows() for cell in row if cell.value is not None},
            "merged": sorted(str(area) for area in sheet.merged_cells.ranges),
            "heights": {str(index): dimension.height
                        for index, dimension in sheet.row_dimensions.items() if dimension.height},
            "breaks": [brk.id for brk in sheet.row_breaks.brk],
            "printArea": sheet.print_area,
            "maxRow": sheet.max_row,
            "freeze": sheet.freeze_panes,
            "printTitles": sheet.print_title_rows,
            "paperSize": str(sheet.page_setup.paperSize),
        }
    with zipfile.ZipFile(path) as archive:
        drawings = [name for name in archive.namelist() if name.startswith("xl/drawings/drawing")]
        result["anchorRows"] = [int(row) for name in drawings
                                for _, row in ANCHOR_ROWS.findall(archive.read(name).decode())]
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    command, target = sys.argv[1], sys.argv[2]
    if command == "make-template":
        make_template(target)
    elif command == "make-unknown":
        make_template(target, unknown=True)
    elif command == "make-two":
        make_two_ranges(target)
    elif command == "make-shared":
        make_template(target)
        share_strings(target)
    elif command.startswith("make-") and command[5:] in HOSTILE:
        make_hostile(target, command[5:])
    else:
        dump(target)
