#!/usr/bin/python3
"""Reads a saved spreadsheet back as other programs do and prints what it holds as JSON.

  sheet_reader.py xlsx FILE       cells (type, value, cached value, number format, bold,
                                  alignment, shrink to fit), frozen pane, filter range, column
                                  widths, page setup, properties (openpyxl)
  sheet_reader.py csv FILE        the rows (Python's csv module), and whether the file starts
                                  with a byte-order mark
  sheet_reader.py recalc FILE ROW...
                                  the sheet with those rows hidden and no cached values (saved
                                  again by openpyxl), recalculated by LibreOffice headless and
                                  written by it as CSV: the rows as LibreOffice shows them

A missing reader (python3-openpyxl, LibreOffice) is an error, never a skip.
"""
import csv
import datetime
import json
import os
import shutil
import subprocess
import sys
import tempfile


def plain(value):
    if isinstance(value, (datetime.datetime, datetime.date)):
        return value.strftime("%Y-%m-%d")
    return value


def read_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path)
    cached = openpyxl.load_workbook(path, data_only=True).worksheets[0]
    sheet = book.worksheets[0]
    rows = []
    for row in sheet.iter_rows():
        rows.append([{
            "type": cell.data_type,
            "value": plain(cell.value),
            "cached": plain(cached.cell(cell.row, cell.column).value),
            "format": cell.number_format,
            "bold": bool(cell.font is not None and cell.font.b),
            "align": cell.alignment.horizontal,
            "shrink": bool(cell.alignment.shrink_to_fit),
        } for cell in row])
    widths = {}
    for letter, dimension in sheet.column_dimensions.items():
        if dimension.width:
            widths[letter] = dimension.width
    props = book.properties
    return {
        "sheet": sheet.title,
        "rows": rows,
        "freeze": sheet.freeze_panes,
        "autofilter": sheet.auto_filter.ref,
        "widths": widths,
        "print": {"orientation": sheet.page_setup.orientation,
                  "paper": sheet.page_setup.paperSize,
                  "fitToPage": bool(sheet.sheet_properties.pageSetUpPr is not None
                                    and sheet.sheet_properties.pageSetUpPr.fitToPage),
                  # Attributes left out have the file format's defaults: 1 page wide and tall.
                  "fitWidth": 1 if sheet.page_setup.fitToWidth is None
                  else int(sheet.page_setup.fitToWidth),
                  "fitHeight": 1 if sheet.page_setup.fitToHeight is None
                  else int(sheet.page_setup.fitToHeight),
                  "titles": sheet.print_title_rows},
        "properties": {"title": props.title, "subject": props.subject,
                       "creator": props.creator, "description": props.description},
    }


def read_csv(path):
    with open(path, "rb") as raw:
        data = raw.read()
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    return {"bom": data.startswith(b"\xef\xbb\xbf"),
            "crlf": data.count(b"\r\n") == data.count(b"\n") and data.count(b"\n") > 0,
            "rows": rows}


def recalc(path, hidden):
    import openpyxl

    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if soffice is None:
        raise SystemExit("LibreOffice (libreoffice-calc-nogui) is not installed")
    work = tempfile.mkdtemp(prefix="sheet-recalc-")
    try:
        book = openpyxl.load_workbook(path)
        for row in hidden:
            book.worksheets[0].row_dimensions[row].hidden = True
        # openpyxl keeps formulas and drops their cached values: what LibreOffice shows is what
        # it calculated.
        copy = os.path.join(work, "recalc.xlsx")
        book.save(copy)
        env = dict(os.environ, HOME=work)
        subprocess.run([soffice, "--headless", "--norestore",
                        "-env:UserInstallation=file://" + work + "/profile",
                        "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
                        "--outdir", work, copy],
                       check=True, env=env, stdout=subprocess.DEVNULL, timeout=240)
        with open(os.path.join(work, "recalc.csv"), encoding="utf-8", newline="") as f:
            return {"rows": list(csv.reader(f))}
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "xlsx":
        result = read_xlsx(path)
    elif mode == "csv":
        result = read_csv(path)
    elif mode == "recalc":
        result = recalc(path, [int(r) for r in sys.argv[3:]])
    else:
        raise SystemExit("unknown mode " + mode)
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
