# The spreadsheet helper: reaches a running LibreOffice Calc through UNO for the host. The host
# starts it with Debian's python3 (python3-uno) and speaks line-delimited JSON with it over its
# standard input and output, one request line, one answer line:
#
#   {"op": "connect", "pipe": NAME}       -> {"ok": true, "state": "connected" | "no-application"
#                                                              | "no-workbook" | "no-sheet"}
#   {"op": "set", "row": R, "col": C, "text": S}    the cell as typing S would set it
#   {"op": "get", "row": R, "col": C}      -> {"ok": true, "type": "empty" | "number" | "text"
#                                                   | "boolean" | "date", "value": V}
#   {"op": "color", "row": R, "col": C, "rgb": N}   fill colour $RRGGBB, -1 for none
#   {"op": "release"}                      drops the application, workbook and sheet
#   {"op": "load", "path": P} / {"op": "store", "path": P}   open a workbook (hidden) in the
#                                          connected application / save the workbook (tools, tests)
#
# A failure answers {"ok": false, "error": TEXT}. Rows and columns count from 1. It never starts
# Calc: the user starts it accepting connections on the pipe (the orvantis-calc launcher).

import json
import sys

try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException
    from com.sun.star.util.NumberFormat import LOGICAL, DATE, TIME, DATETIME, PERCENT
    from com.sun.star.lang import Locale
    IMPORT_ERROR = None
except ImportError as error:  # answered on every request, so the host can say what is missing
    IMPORT_ERROR = "python3-uno is not available to %s (%s)" % (sys.executable, error)

application = None
workbook = None
sheet = None
# The bridge to each pipe's Calc, kept while it lives: a script asking again and again while no
# workbook is open must not pay for a new bridge each time.
contexts = {}


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def is_spreadsheet(component):
    return component is not None and hasattr(component, "supportsService") and \
        component.supportsService("com.sun.star.sheet.SpreadsheetDocument")


def active_workbook(desktop):
    current = desktop.getCurrentComponent()
    if is_spreadsheet(current):
        return current
    # A hidden or headless Calc has no current component: take the first open workbook.
    components = desktop.getComponents().createEnumeration()
    while components.hasMoreElements():
        component = components.nextElement()
        if is_spreadsheet(component):
            return component
    return None


def desktop_of(context):
    return context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)


def connect(request):
    global application, workbook, sheet
    # What an earlier connection found is forgotten: only this one's answer counts.
    application = workbook = sheet = None
    pipe = request["pipe"]
    if pipe in contexts:
        try:
            application = desktop_of(contexts[pipe])
        except Exception:  # that Calc has gone; look for a new one below
            del contexts[pipe]
    if application is None:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        try:
            contexts[pipe] = resolver.resolve(
                "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except NoConnectException:
            return {"state": "no-application"}
        application = desktop_of(contexts[pipe])
    workbook = active_workbook(application)
    if workbook is None:
        return {"state": "no-workbook"}
    controller = workbook.getCurrentController()
    sheet = controller.getActiveSheet() if controller is not None else None
    if sheet is None and workbook.getSheets().getCount() > 0:
        sheet = workbook.getSheets().getByIndex(0)
    return {"state": "connected" if sheet is not None else "no-sheet"}


def cell(request):
    if sheet is None:
        raise RuntimeError("No sheet is connected")
    return sheet.getCellByPosition(int(request["col"]) - 1, int(request["row"]) - 1)


# Every UNO call is a round trip to Calc: the number formats and the kind of each format key
# are asked for once per workbook.
format_cache = {"workbook": None, "formats": None, "types": {}}


def number_formats():
    if format_cache["workbook"] is not workbook:
        format_cache.update(workbook=workbook, formats=workbook.getNumberFormats(), types={})
    return format_cache["formats"]


def format_type(target):
    key = target.getPropertyValue("NumberFormat")
    formats = number_formats()
    types = format_cache["types"]
    if key not in types:
        types[key] = formats.getByKey(key).getPropertyValue("Type")
    return types[key]


def standard_format(kind):
    return number_formats().getStandardFormat(kind, Locale("en", "US", ""))


def set_cell(request):
    text = request["text"]
    target = cell(request)
    # setFormula reads the text as Calc's input line does (numbers, dates, formulas, a leading
    # apostrophe); the cell's format then follows what was recognised, as typing sets it.
    target.setFormula(text)
    kind = typed_format(text.strip())
    if kind is not None and target.getType().value == "VALUE":
        target.setPropertyValue("NumberFormat", standard_format(kind))
    return {}


def typed_format(stripped):
    """The format typing gives a text that Calc may read as a value; None for plain numbers and
    for texts that cannot be a Boolean, percentage, date or time."""
    if stripped.upper() in ("TRUE", "FALSE"):
        return LOGICAL
    if stripped.endswith("%"):
        return PERCENT
    try:
        float(stripped.replace(",", ""))
        return None
    except ValueError:
        pass
    if not stripped[:1].isdigit():
        return None
    if ":" in stripped:
        return DATETIME if ("/" in stripped or "-" in stripped) else TIME
    return DATE


def get_cell(request):
    target = cell(request)
    kind = target.getType().value
    if kind == "EMPTY":
        return {"type": "empty", "value": None}
    text_result = kind == "FORMULA" and (
        target.getPropertyValue("FormulaResultType2") == 2 or target.getError() != 0)
    if kind == "TEXT" or text_result:
        return {"type": "text", "value": target.getString()}
    value = target.getValue()
    shown = format_type(target)
    if shown & LOGICAL:
        return {"type": "boolean", "value": value != 0}
    if shown & (DATE | TIME):
        return {"type": "date", "value": value}
    return {"type": "number", "value": value}


def set_color(request):
    target = cell(request)
    rgb = int(request["rgb"])
    if rgb < 0:
        target.setPropertyValue("IsCellBackgroundTransparent", True)
    else:
        target.setPropertyValue("CellBackColor", rgb)
    return {}


def release(request):
    global application, workbook, sheet
    sheet = workbook = application = None
    return {}


def load(request):
    global workbook, sheet
    if application is None:
        raise RuntimeError("No spreadsheet application is connected")
    url = uno.systemPathToFileUrl(request["path"])
    workbook = application.loadComponentFromURL(url, "_blank", 0, (prop("Hidden", True),))
    if workbook is None:
        raise RuntimeError("Calc could not open %s" % request["path"])
    sheet = workbook.getSheets().getByIndex(0)
    return {}


def store(request):
    if workbook is None:
        raise RuntimeError("No workbook is connected")
    url = uno.systemPathToFileUrl(request["path"])
    flat = request["path"].lower().endswith(".fods")
    name = "OpenDocument Spreadsheet Flat XML" if flat else "calc8"
    workbook.storeToURL(url, (prop("FilterName", name), prop("Overwrite", True)))
    return {}


OPERATIONS = {"connect": connect, "set": set_cell, "get": get_cell, "color": set_color,
              "release": release, "load": load, "store": store}


def answer(reply):
    sys.stdout.write(json.dumps(reply) + "\n")
    sys.stdout.flush()


def main():
    for line in sys.stdin:
        if not line.strip():
            continue
        try:
            if IMPORT_ERROR:
                raise RuntimeError(IMPORT_ERROR)
            request = json.loads(line)
            reply = OPERATIONS[request["op"]](request)
            reply["ok"] = True
        except Exception as error:  # every failure goes back to the host as its answer
            message = getattr(error, "Message", "") or str(error)
            reply = {"ok": False, "error": "%s: %s" % (type(error).__name__, message)}
        answer(reply)


main()
