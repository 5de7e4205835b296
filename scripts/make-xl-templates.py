#!/usr/bin/python3
"""Makes the workbook templates of the acts in dist/xlReports (Debian's python3-openpyxl).

    /usr/bin/python3 scripts/make-xl-templates.py [folder]

The templates are committed; run this again after changing it. The same script always
gives the same cells, styles and names (docs/xlsx-templates.md describes the placeholders).
"""
import datetime
import os
import sys
import zipfile

import openpyxl
from openpyxl.styles import Alignment, Border, Font, Side
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.properties import PageSetupProperties

FONT = "Arial"
THIN = Side(style="thin")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
# Russian separators whatever the viewer's language: 8 435,00.
# (A quoted space keeps the figures off the right line; an indent does not work for
# numbers in every spreadsheet program.)
MONEY = '[$-419]#,##0.00" "'
COUNT = '0" "'
UNDERLINE = Border(bottom=THIN)
FIXED_TIME = datetime.datetime(2026, 1, 1)


def save(book, path):
    """Saves with fixed dates in the document and in the archive, so the file is the same each time."""
    book.properties.creator = "Велмар"
    book.properties.created = book.properties.modified = FIXED_TIME
    book.save(path)
    with zipfile.ZipFile(path) as archive:
        parts = [(info.filename, archive.read(info.filename)) for info in archive.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in parts:
            info = zipfile.ZipInfo(name, date_time=FIXED_TIME.timetuple()[:6])
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data)


def put(sheet, address, value, size=10, bold=False, align="left", wrap=False, box=False, fmt=None,
        valign="center", indent=None):
    cell = sheet[address]
    cell.value = value
    cell.font = Font(name=FONT, size=size, bold=bold)
    # Text in a boxed cell keeps off the lines.
    if indent is None:
        indent = 1 if box and align == "left" else 0
    cell.alignment = Alignment(horizontal=align, vertical=valign, wrap_text=wrap, indent=indent)
    if box:
        cell.border = BOX
    if fmt:
        cell.number_format = fmt
    return cell


def line(sheet, row, first, last, value, **style):
    """A text across the columns first..last of one row (merged)."""
    put(sheet, f"{first}{row}", value, **style)
    if first != last:
        sheet.merge_cells(f"{first}{row}:{last}{row}")


def boxed_row(sheet, row, columns):
    for column in columns:
        sheet[f"{column}{row}"].border = BOX


def signature(sheet, row, label, label_columns, line_columns, name_columns, name):
    """A signature: the role, a line to sign on and the name, with captions beneath."""
    line(sheet, row, label_columns[0], label_columns[1], label, valign="bottom")
    for first, last, text, caption in ((line_columns[0], line_columns[1], None, "(подпись)"),
                                       (name_columns[0], name_columns[1], name, "(фамилия, инициалы)")):
        line(sheet, row, first, last, text, align="center", valign="bottom")
        for column in range(ord(first), ord(last) + 1):
            sheet[f"{chr(column)}{row}"].border = UNDERLINE
        line(sheet, row + 1, first, last, caption, size=7, align="center", valign="top")
    sheet.row_dimensions[row].height = 22


def page(sheet, last_column, last_row, title_rows=None):
    sheet.page_setup.paperSize = sheet.PAPERSIZE_A4
    sheet.page_setup.orientation = "portrait"
    sheet.page_setup.fitToWidth = 1
    sheet.page_setup.fitToHeight = 0
    sheet.sheet_properties.pageSetUpPr = PageSetupProperties(fitToPage=True)
    sheet.page_margins.left = sheet.page_margins.right = 0.5
    sheet.page_margins.top = sheet.page_margins.bottom = 0.6
    sheet.print_options.horizontalCentered = True
    sheet.print_area = f"A1:{last_column}{last_row}"
    if title_rows:
        sheet.print_title_rows = title_rows
    sheet.sheet_view.showGridLines = False


def widths(sheet, sizes):
    for column, size in sizes.items():
        sheet.column_dimensions[column].width = size


def return_act(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Акт"
    widths(sheet, {"A": 5, "B": 24, "C": 22, "D": 12, "E": 7, "F": 8, "G": 12, "H": 13})
    line(sheet, 1, "A", "H", "[qConst.Predpriyatie]", bold=True)
    line(sheet, 3, "A", "H", "АКТ № [qDVozvrat.NomAkt]", size=14, bold=True, align="center")
    line(sheet, 4, "A", "H", "о снятии товара с продажи и возврате его комитенту", size=11, bold=True,
         align="center")
    line(sheet, 5, "A", "H", "от [qDVozvrat.DateZ]", size=11, align="center")
    line(sheet, 7, "A", "H", "Учетная карточка комитента № [Id] от [DateZ]")
    line(sheet, 8, "A", "H", "Комитент: ________________________________________________")
    line(sheet, 9, "A", "H", "Настоящий акт составлен в том, что нижеуказанный товар, принятый на комиссию, "
                             "снят с продажи и возвращен комитенту.", wrap=True, valign="top")
    sheet.row_dimensions[9].height = 27
    headers = ["№", "Наименование товара", "Описание", "Артикул", "Ед. изм.", "Кол-во", "Цена, руб.",
               "Сумма, руб."]
    for column, text in zip("ABCDEFGH", headers):
        put(sheet, f"{column}11", text, bold=True, align="center", wrap=True, box=True)
    sheet.row_dimensions[11].height = 27
    put(sheet, "A12", 1, align="center", box=True, valign="top")
    put(sheet, "B12", "[qTovar.Name]", wrap=True, box=True, valign="top")
    put(sheet, "C12", "[qTovar.Opis]", wrap=True, box=True, valign="top")
    put(sheet, "D12", "[qTovar.Art]", align="center", box=True, valign="top")
    put(sheet, "E12", "[qTovar.lEdIzm]", align="center", box=True, valign="top")
    put(sheet, "F12", "[qDVozvrat.Kol]", align="right", box=True, fmt=COUNT, valign="top")
    put(sheet, "G12", "[qDVozvrat.Cena]", align="right", box=True, fmt=MONEY, valign="top")
    put(sheet, "H12", "[qDVozvrat.vKolCena]", align="right", box=True, fmt=MONEY, valign="top")
    # Merged cells do not grow with their text: room for amounts that take two lines.
    line(sheet, 14, "A", "H", "Цена за единицу: [Sum1]", wrap=True, valign="top")
    line(sheet, 15, "A", "H", "Всего на сумму: [Sum2]", bold=True, wrap=True, valign="top")
    sheet.row_dimensions[14].height = 26
    sheet.row_dimensions[15].height = 26
    signature(sheet, 18, "Товар сдал, товаровед", "AB", "CC", "DF", "[qConst.Tovaroved]")
    signature(sheet, 21, "Товар получил, комитент", "AB", "CC", "DF", None)
    signature(sheet, 24, "Бухгалтер", "AB", "CC", "DF", "[qConst.Buhgalter]")
    line(sheet, 27, "A", "B", "М. П.")
    page(sheet, "H", 27)
    save(book, path)


def markdown_act(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Акт"
    widths(sheet, {"A": 5, "B": 9, "C": 11, "D": 22, "E": 20, "F": 7, "G": 11, "H": 10, "I": 11, "J": 12})
    line(sheet, 1, "A", "J", "[qConst.Predpriyatie]", bold=True)
    line(sheet, 3, "A", "J", "АКТ № [qAktUcenka.Nom]", size=14, bold=True, align="center")
    line(sheet, 4, "A", "J", "об уценке товаров, принятых на комиссию", size=11, bold=True, align="center")
    line(sheet, 5, "A", "J", "от [qAktUcenka.DateZ]", size=11, align="center")
    line(sheet, 7, "A", "J", "Комиссия в составе товароведа [qConst.Tovaroved] и бухгалтера [qConst.Buhgalter] "
                             "с согласия комитентов произвела уценку следующих товаров:", wrap=True, valign="top")
    sheet.row_dimensions[7].height = 27
    headers = ["№ п/п", "Учетная карточка №", "Артикул", "Наименование товара", "Описание", "Кол-во",
               "Цена до уценки, руб.", "Уценка, руб.", "Цена после уценки, руб.", "Сумма уценки, руб."]
    for column, text in zip("ABCDEFGHIJ", headers):
        put(sheet, f"{column}9", text, bold=True, align="center", wrap=True, box=True)
    sheet.row_dimensions[9].height = 40
    put(sheet, "A10", "=ROW()-9", align="center", box=True, valign="top")
    put(sheet, "B10", "[q.Card_Id]", align="center", box=True, valign="top")
    put(sheet, "C10", "[q.Art]", align="center", box=True, valign="top")
    put(sheet, "D10", "[q.Name]", wrap=True, box=True, valign="top")
    put(sheet, "E10", "[q.Opis]", wrap=True, box=True, valign="top")
    put(sheet, "F10", "[q.Kol]", align="right", box=True, fmt=COUNT, valign="top")
    put(sheet, "G10", "[q.Cena]", align="right", box=True, fmt=MONEY, valign="top")
    put(sheet, "H10", "[q.Minus]", align="right", box=True, fmt=MONEY, valign="top")
    put(sheet, "I10", "[q.CenaPosle]", align="right", box=True, fmt=MONEY, valign="top")
    put(sheet, "J10", "=F10*H10", align="right", box=True, fmt=MONEY, valign="top")
    line(sheet, 11, "A", "E", "Итого:", bold=True, align="right", indent=1)
    boxed_row(sheet, 11, "ABCDEFGHIJ")
    put(sheet, "F11", "=SUM(F10:F10)", bold=True, align="right", box=True, fmt=COUNT)
    put(sheet, "J11", "=SUM(J10:J10)", bold=True, align="right", box=True, fmt=MONEY)
    for column in "GHI":
        sheet[f"{column}11"].border = BOX
    line(sheet, 13, "A", "J", "Комиссия:", bold=True)
    signature(sheet, 15, "Руководитель", "AC", "DD", "EE", None)
    signature(sheet, 18, "Товаровед", "AC", "DD", "EE", "[qConst.Tovaroved]")
    signature(sheet, 21, "Бухгалтер", "AC", "DD", "EE", "[qConst.Buhgalter]")
    line(sheet, 24, "A", "C", "М. П.")
    page(sheet, "J", 24, title_rows="$9:$9")
    book.defined_names.append(DefinedName("Range1", attr_text="'Акт'!$A$10:$J$10"))
    save(book, path)


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "dist", "xlReports")
    os.makedirs(folder, exist_ok=True)
    return_act(os.path.join(folder, "Акт о снятии товара с продажи (однострочный).xlsx"))
    markdown_act(os.path.join(folder, "Акт об уценке.xlsx"))
