#!/usr/bin/python3
"""Makes the workbook templates of the acts and the period reports in dist/xlReports (Debian's python3-openpyxl).

    /usr/bin/python3 scripts/make-xl-templates.py [folder]

The templates are committed; run this again after changing it. The same script always
gives the same cells, styles and names (docs/xlsx-templates.md describes the placeholders).
"""
import datetime
import os
import sys
import zipfile

import openpyxl
import openpyxl.utils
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
        valign="center", indent=None, shrink=False):
    cell = sheet[address]
    cell.value = value
    cell.font = Font(name=FONT, size=size, bold=bold)
    # Text in a boxed cell keeps off the lines.
    if indent is None:
        indent = 1 if box and align == "left" else 0
    cell.alignment = Alignment(horizontal=align, vertical=valign, wrap_text=wrap, indent=indent,
                               shrink_to_fit=shrink)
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


def page(sheet, last_column, last_row, title_rows=None, orientation="portrait"):
    sheet.page_setup.paperSize = sheet.PAPERSIZE_A4
    sheet.page_setup.orientation = orientation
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

DATE = "DD.MM.YYYY"
PERCENT = '0.##" "'
# A column of a period report: heading, group heading over it (or None), width, the
# cell of the data row, its format, and whether the totals row sums it.
TEXT, NUMBER = "left", "right"


def column(heading, width, value, fmt=None, total=False, group=None, align=None):
    return {"heading": heading, "width": width, "value": value, "fmt": fmt, "total": total, "group": group,
            "align": align or (NUMBER if fmt else TEXT)}


def letter(index):
    return openpyxl.utils.get_column_letter(index + 1)


def period_headings(sheet, columns, row):
    """Two heading rows: a group heading spans its columns; a column without one takes both rows."""
    index = 0
    while index < len(columns):
        group = columns[index]["group"]
        end = index
        while group and end + 1 < len(columns) and columns[end + 1]["group"] == group:
            end += 1
        if group:
            line(sheet, row, letter(index), letter(end), group, bold=True, align="center", wrap=True, box=True)
            boxed_row(sheet, row, [letter(i) for i in range(index, end + 1)])
            for i in range(index, end + 1):
                put(sheet, f"{letter(i)}{row + 1}", columns[i]["heading"], bold=True, align="center", wrap=True,
                    box=True)
        else:
            put(sheet, f"{letter(index)}{row}", columns[index]["heading"], bold=True, align="center", wrap=True,
                box=True)
            sheet.merge_cells(f"{letter(index)}{row}:{letter(index)}{row + 1}")
            sheet[f"{letter(index)}{row + 1}"].border = BOX
        index = end + 1
    sheet.row_dimensions[row].height = 15
    sheet.row_dimensions[row + 1].height = 40


def period_report(path, title, columns, orientation="landscape"):
    """A period report: the store, the title and the period, two frozen heading rows that
    print on every page, one data row (Range1, filled once per row of "q") and a totals row
    of formulas, then the signatures."""
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Отчет"
    widths(sheet, {letter(i): c["width"] for i, c in enumerate(columns)})
    last = letter(len(columns) - 1)
    line(sheet, 1, "A", last, "[qConst.Predpriyatie]", bold=True)
    line(sheet, 2, "A", last, title, size=14, bold=True, align="center")
    line(sheet, 3, "A", last, "за период с [pDate1] по [pDate2]", size=11, align="center")
    heading, data, totals = 5, 7, 8
    period_headings(sheet, columns, heading)
    # A text too long for its column is set smaller to fit: a row that wrapped would need
    # its height computed, which spreadsheet programs do not all do on opening, and the
    # second line would run over the row below.
    for i, c in enumerate(columns):
        value = c["value"].replace("{r}", str(data))
        put(sheet, f"{letter(i)}{data}", value, size=9, align=c["align"], shrink=c["align"] == TEXT, box=True,
            fmt=c["fmt"], valign="top")
    first_total = next(i for i, c in enumerate(columns) if c["total"])
    line(sheet, totals, "A", letter(first_total - 1), "Итого:", bold=True, align="right", indent=1)
    boxed_row(sheet, totals, [letter(i) for i in range(len(columns))])
    for i, c in enumerate(columns):
        if c["total"]:
            put(sheet, f"{letter(i)}{totals}", f"=SUM({letter(i)}{data}:{letter(i)}{data})", size=9, bold=True,
                align="right", box=True, fmt=c["fmt"])
    sign = totals + 3
    signature(sheet, sign, "Бухгалтер", "AC", "DD", "EE", "[qConst.Buhgalter]")
    signature(sheet, sign + 3, "Товаровед", "AC", "DD", "EE", "[qConst.Tovaroved]")
    sheet.freeze_panes = f"A{data}"
    page(sheet, last, sign + 4, title_rows=f"${heading}:${heading + 1}", orientation=orientation)
    sheet.oddFooter.center.text = "Страница &P из &N"
    book.defined_names.append(DefinedName("Range1", attr_text=f"'Отчет'!$A${data}:${last}${data}"))
    save(book, path)


def card_columns(number="Card_Id"):
    return [column("№ п/п", 5, "=ROW()-6", COUNT),
            column("№", 7, f"[q.{number}]", COUNT, group="Учетная карточка"),
            column("Дата", 10, "[q.Card_DateZ]", DATE, group="Учетная карточка", align="center"),
            column("Комитент", 28, "[q.Card_Name]", group="Учетная карточка")]


def goods_report(path):
    money = {"fmt": MONEY, "total": True}
    period_report(path, "ТОВАРНЫЙ ОТЧЕТ", card_columns() + [
        column("Наименование товара", 18, "[q.Name]"),
        column("Описание", 16, "[q.Opis]"),
        column("Артикул", 9, "[q.Art]"),
        column("Ед. изм.", 6, "[q.EdIzm]", align="center"),
        column("Кол-во", 7, "[q.Kol1]", COUNT, True, "Принято"),
        column("Цена, руб.", 10, "[q.Cena1]", MONEY, group="Принято"),
        column("Сумма, руб.", 11, "[q.Kol1Cena1]", group="Принято", **money),
        column("Кол-во", 7, "[q.SumPKol]", COUNT, True, "Продано"),
        column("Сумма, руб.", 11, "[q.SumPKolCena]", group="Продано", **money),
        column("Кол-во", 7, "[q.SumVKol]", COUNT, True, "Возвращено комитенту"),
        column("Сумма, руб.", 11, "[q.SumVKolCena]", group="Возвращено комитенту", **money),
        column("Уценка, руб.", 10, "[q.SumUcenka]", **money),
        column("Кол-во", 7, "[q.KolTek]", COUNT, True, "Остаток"),
        column("Цена, руб.", 10, "[q.CenaTek]", MONEY, group="Остаток"),
        column("Сумма, руб.", 11, "[q.SumTek]", group="Остаток", **money),
        column("%", 5, "[q.Procent]", PERCENT, group="Комиссия"),
        column("Сумма, руб.", 10, "[q.Komissiya]", group="Комиссия", **money),
        column("К выплате комитенту, руб.", 11, "[q.KVyplate]", **money),
    ])


def receipt_report(path):
    period_report(path, "ТОВАРНЫЙ ОТЧЕТ (ПРИХОД)", card_columns("Id_Card") + [
        column("Наименование товара", 22, "[q.Name]"),
        column("Описание", 20, "[q.Opis]"),
        column("Артикул", 10, "[q.Art]"),
        column("Изготовитель", 14, "[q.Proiz]"),
        column("Ед. изм.", 6, "[q.EdIzm]", align="center"),
        column("Кол-во", 7, "[q.Kol1]", COUNT, True),
        column("Цена, руб.", 10, "[q.Cena1]", MONEY),
        column("Сумма, руб.", 12, "[q.Kol1Cena1]", MONEY, True),
        column("%", 6, "[q.Procent]", PERCENT, group="Комиссия при продаже"),
        # Column L is the sum, M the percentage.
        column("Сумма, руб.", 14, "=ROUND(L{r}*M{r}/100,2)", MONEY, True, "Комиссия при продаже"),
    ])


def totals_report(path):
    money = {"fmt": MONEY, "total": True}
    period_report(path, "ТОВАРНЫЙ ОТЧЕТ (ИТОГИ)", card_columns() + [
        column("Позиций товара", 8, "[q.Articles]", COUNT, True),
        column("Кол-во", 7, "[q.Kol1]", COUNT, True, "Принято"),
        column("Сумма, руб.", 12, "[q.Kol1Cena1]", group="Принято", **money),
        column("Кол-во", 7, "[q.SumPKol]", COUNT, True, "Продано"),
        column("Сумма, руб.", 12, "[q.SumPKolCena]", group="Продано", **money),
        column("Кол-во", 7, "[q.SumVKol]", COUNT, True, "Возвращено комитенту"),
        column("Сумма, руб.", 12, "[q.SumVKolCena]", group="Возвращено комитенту", **money),
        column("Уценка, руб.", 11, "[q.SumUcenka]", **money),
        column("Кол-во", 7, "[q.KolTek]", COUNT, True, "Остаток"),
        column("Сумма, руб.", 12, "[q.SumTek]", group="Остаток", **money),
        column("Комиссия, руб.", 11, "[q.Komissiya]", **money),
        column("К выплате комитенту, руб.", 12, "[q.KVyplate]", **money),
    ])


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "dist", "xlReports")
    os.makedirs(folder, exist_ok=True)
    return_act(os.path.join(folder, "Акт о снятии товара с продажи (однострочный).xlsx"))
    markdown_act(os.path.join(folder, "Акт об уценке.xlsx"))
    goods_report(os.path.join(folder, "Товарный отчет.xlsx"))
    receipt_report(os.path.join(folder, "Товарный отчет (приход).xlsx"))
    totals_report(os.path.join(folder, "Товарный отчет (итоги).xlsx"))
