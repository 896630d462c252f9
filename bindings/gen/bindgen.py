#!/usr/bin/env python3
"""Turns the binding tables (bindings/tables/*.tbl) into C++: per library a header with the
library class, its record wrappers and the declarations of every wrapper, and a source with
Init (the registrations in table order) and the mechanical wrappers.

Usage: bindgen.py OUTDIR TABLE...

A table is read line by line; '#' starts a remark. Header lines:

  library TatTypesLibrary "Types"        the library class and the name a uses clause gives
  include platform/rtl/geometry.h        a header the generated source needs
  using types                            record wrappers and types of another table
  load Classes                           a library that Init loads first (whose classes the
                                         members of this one take and give), as an imports
                                         clause would: its members are not reached by bare
                                         name unless the script names it in a uses clause
  enum TDuplicates                       a platform enumeration (read and given as Integer)
  type TColor int32_t                    a platform type read like an integer of that C++ type
  object TStrings                        a platform class that no row of this table registers
  record TRectWrapper TRect (Left: Integer; Top: Integer; Right: Integer; Bottom: Integer)
  wrapper TMessageWrapper TMessage       a record wrapper written by hand (its header included)
  dispatcher TatClassesDispatcher        the event dispatcher class whose handlers the
                                         adapters install (__ + event type name)
  dispatcher TatGridsDispatcher generic  a dispatcher class the generator declares itself; each
                                         adapter installs the event type's generic handler
  set TAnchors                           a platform set, given and taken as a 32-bit mask
  total classes 22 methods 146 props 47 consts 310 adapters 0
                                         what the library has in full; the rows below plus the
                                         missing ones must add up to it

Registration rows, in the order Init runs them:

  class TStringList                      DefineClass; members below belong to it
  class TCustomCanvas as TCanvas         ...whose wrappers reach the object as that C++ class
  missing SORT NAME...                   members (method, prop, const, adapter, class) this
                                         platform cannot offer yet: not registered, but listed
  missing class NAME methods N props M   a whole class missing, with its member counts
  missing members NAME methods N props M members counted together under one name
  routine|method|classmethod|ctor NAME (HINT) [-> KIND [TYPE]] [; OPTION]...
  prop NAME -> KIND TYPE [; OPTION]...
  const NAME = TYPE VALUE                AddConstant with a Variant of that type
  adapter TNotifyEvent                   DefineEventAdapter (adapter ns::TGetStrProc: a type
                                         of another namespace, registered by its bare name)
                                         Class, constant and adapter rows take "; extra" for
                                         one beyond the library's own list.

KIND is none, int, enum, var or class (class TYPE is the result class). Options:

  ref 0,2          by-reference arguments (SetVarArgs)
  defaults N       the last N arguments may be left out; the call passes only those given
  call EXPR        the call instead of the plain one: $args is the argument list, $0.. one
                   argument, O the object, C the platform class, L the library, M the machine
  hand             the wrapper is written by hand (declared here, defined elsewhere)
  pending          this platform has nothing to stand on yet: the wrapper says so clearly
  ro               a read-only property
  index (HINT)     an indexed property's indexes
  default          the property becomes its class's default property
  get EXPR / set EXPR   property accessors instead of O->Name() / O->SetName(v)
  extra            a row beyond the library's own list, standing in for a member this
                   platform's class does not publish; not counted against the totals
  untyped TYPE     untyped arguments (a message: "(Message)") are read and written back as
                   that record type, through its wrapper; never as raw storage
"""

import os
import re
import sys

INT_TYPES = {
    'Integer': 'int32_t', 'LongInt': 'int32_t', 'Cardinal': 'uint32_t', 'LongWord': 'uint32_t',
    'Word': 'uint16_t', 'Byte': 'uint8_t', 'SmallInt': 'int16_t', 'ShortInt': 'int8_t',
    'UINT': 'uint32_t', 'DWORD': 'uint32_t', 'THandle': 'int32_t', 'HMODULE': 'int32_t',
    'NativeInt': 'int32_t', 'NativeUInt': 'uint32_t', 'HWND': 'int32_t', 'WPARAM': 'int32_t',
    'LPARAM': 'int32_t', 'LRESULT': 'int32_t', 'HRESULT': 'int32_t', 'TThreadID': 'uint32_t',
    'Ordinal': 'int32_t', 'integer': 'int32_t', 'HMENU': 'int32_t', 'HDC': 'int32_t', 'ULONG': 'uint32_t', 'LCID': 'uint32_t', 'LANGID': 'uint16_t',
}
FLOAT_TYPES = {'Extended', 'Double', 'Single', 'Real'}
STRING_TYPES = {'string', 'String', 'TFileName', 'TCaption', 'PChar', 'PAnsiChar', 'PWideChar'}
STRICT_STRING_TYPES = {'AnsiString', 'WideString', 'UnicodeString', 'RawByteString'}
VARIANT_TYPES = {'Variant', 'OleVariant'}
VARIANT_CTOR = {
    'Byte': 'uint8_t', 'ShortInt': 'int8_t', 'SmallInt': 'int16_t', 'Word': 'uint16_t',
    'Integer': 'int32_t', 'LongWord': 'uint32_t', 'Cardinal': 'uint32_t', 'Int64': 'int64_t',
    'UInt64': 'uint64_t', 'Double': 'double', 'Single': 'float', 'Boolean': 'bool',
    'string': 'String', 'Currency': 'Currency',
}
KINDS = {'none': 'tkNone', 'int': 'tkInteger', 'enum': 'tkEnumeration', 'var': 'tkVariant',
         'class': 'tkClass', 'int64': 'tkInt64', 'float': 'tkFloat', 'string': 'tkString'}


class TableError(Exception):
    pass


class Types:
    """What every table declares, shared so that libraries can use each other's records."""

    def __init__(self):
        self.records = {}   # record type -> wrapper class
        self.enums = set()
        self.aliases = {}   # type -> C++ integer type
        self.objects = set()
        self.cpp = {}       # script class name -> C++ class name, where they differ
        self.sets = set()

    def cname(self, t):
        return self.cpp.get(t, t)

    def kind(self, t):
        if t in INT_TYPES or t in self.aliases:
            return 'int'
        if t in ('Int64', 'Largeint'):
            return 'int64'
        if t == 'UInt64':
            return 'uint64'
        if t in ('Boolean', 'BOOL', 'ByteBool', 'WordBool', 'LongBool'):
            return 'bool'
        if t in FLOAT_TYPES:
            return 'float'
        if t == 'TDateTime':
            return 'date'
        if t == 'Comp':
            return 'comp'
        if t == 'Currency':
            return 'currency'
        if t in STRING_TYPES:
            return 'string'
        if t in STRICT_STRING_TYPES:
            return 'strictstring'
        if t in ('Char', 'WideChar'):
            return 'char'
        if t == 'AnsiChar':
            return 'ansichar'
        if t in VARIANT_TYPES:
            return 'variant'
        if t == 'TSysCharSet':
            return 'charset'
        if t in self.records:
            return 'record'
        if t in self.sets:
            return 'set'
        if t in self.enums:
            return 'enum'
        if t in self.objects or t == 'TObject':
            return 'object'
        return None

    def ctype(self, t):
        k = self.kind(t)
        if k is None:
            raise TableError('unknown type ' + str(t))
        return {
            'int': 'int32_t', 'int64': 'int64_t', 'charset': 'String', 'comp': 'int64_t',
            'uint64': 'uint64_t', 'bool': 'bool', 'float': 'double', 'date': 'TDateTime',
            'currency': 'Currency', 'string': 'String', 'strictstring': 'String',
            'char': 'char16_t', 'ansichar': 'char', 'variant': 'Variant',
            'record': t, 'enum': t, 'set': t, 'object': self.cname(t) + '*',
        }[k]

    def read(self, t, src):
        """C++ expression reading argument src ('M, 3') or index ('index:2') as type t."""
        k = self.kind(t)
        if src.startswith('index:'):
            d = src.split(':')[1]
            if k == 'string':
                return 'binding::IndexString(M, %s)' % d
            return 'binding::IndexInteger(M, %s)' % d
        i = src
        if k == 'int':
            ct = INT_TYPES.get(t) or self.aliases.get(t)
            if ct == 'int32_t':
                return 'binding::ArgInteger(M, %s)' % i
            return 'static_cast<%s>(binding::ArgInteger(M, %s))' % (ct, i)
        if k == 'enum':
            return 'static_cast<%s>(binding::ArgInteger(M, %s))' % (t, i)
        if k == 'set':
            return 'binding::ArgSet<%s>(M, %s)' % (t, i)
        return {
            'int64': 'binding::ArgInt64(M, %s)', 'uint64': 'binding::ArgUInt64(M, %s)',
            'comp': 'binding::ArgComp(M, %s)',
            'bool': 'binding::ArgBoolean(M, %s)', 'float': 'binding::ArgFloat(M, %s)',
            'date': 'binding::ArgDateTime(M, %s)', 'currency': 'binding::ArgCurrency(M, %s)',
            'string': 'binding::ArgString(M, %s)',
            'strictstring': 'binding::ArgStrictString(M, %s)',
            'char': 'binding::ArgChar(M, %s)', 'ansichar': 'binding::ArgAnsiChar(M, %s)',
            'charset': 'binding::ArgCharSet(M, %s)',
            'variant': 'binding::ArgVariant(M, %s)',
            'record': 'binding::ArgRecord<' + str(self.records.get(t)) + '>(M, %s)',
            'object': 'binding::ArgObject<' + self.cname(t) + '>(M, %s)',
        }[k] % i

    def result(self, t, expr):
        """The script value of a platform value."""
        k = self.kind(t)
        if k in ('int', 'enum'):
            return 'Variant(int32_t(%s))' % expr
        if k == 'set':
            return 'binding::SetResult(%s)' % expr
        return {
            'int64': 'Variant(int64_t(%s))', 'uint64': 'Variant(uint64_t(%s))',
            'comp': 'Variant(double(%s))',
            'bool': 'Variant(bool(%s))', 'float': 'Variant(double(%s))',
            'date': 'binding::DateResult(%s)', 'currency': 'Variant(Currency(%s))',
            'string': 'Variant(String(%s))', 'strictstring': 'Variant(String(%s))',
            'char': 'binding::CharResult(%s)',
            'ansichar': 'binding::CharResult(char16_t(uint8_t(%s)))',
            'variant': 'Variant(%s)',
            'record': 'binding::RecordResult<' + str(self.records.get(t)) + '>(Scripter(), %s)',
            'object': 'ObjectToVar(%s)',
        }[k] % expr


def split_hint(hint):
    """[(name, type, default)] of a parameter hint."""
    items = []
    if not hint.strip():
        return items
    for item in hint.split(';'):
        default = None
        if '=' in item:
            item, default = item.split('=', 1)
            default = default.strip()
        if ':' in item:
            name, typ = item.split(':', 1)
        else:
            name, typ = item, ''
        items.append((name.strip(), typ.strip(), default))
    return items


# A hint may hold parenthesised defaults ("X: Integer = Low(Integer)"): one level of nesting.
ROW = re.compile(r'^(\w+)\s+([\w.]+)\s*(?:\(((?:[^()]|\([^()]*\))*)\))?\s*'
                 r'(?:->\s*(\w+)(?:\s+([\w*:]+))?)?\s*(;.*)?$')


class Row:
    def __init__(self, sort, name, hint, kind, rtype, options, cls, line):
        self.sort, self.name, self.hint = sort, name, hint or ''
        self.kind, self.rtype = kind or 'none', rtype
        self.options, self.cls, self.line = options, cls, line
        self.args = split_hint(self.hint)
        # An untyped argument (a message record, hint "Message") travels as the record named.
        if 'untyped' in options:
            self.args = [(n, t or options['untyped'], d) for n, t, d in self.args]
        self.wrapper = None


def parse_options(text):
    options = {}
    if not text:
        return options
    for part in re.split(r';\s*(?=(?:ref|defaults|call|hand|pending|ro|index|default|get|set|'
                         r'refuse|wrapper|extra|untyped)\b)', text.lstrip(';').strip()):
        part = part.strip()
        if not part:
            continue
        key, _, value = part.partition(' ')
        options[key] = value.strip()
    return options


class Table:
    def __init__(self, path, types):
        self.path = path
        self.stem = os.path.splitext(os.path.basename(path))[0]
        self.types = types
        self.library = None
        self.libname = None
        self.includes = []
        self.uses = []
        self.loads = []
        self.records = []   # (wrapper, record type, fields)
        self.dispatcher = None
        self.generic_dispatcher = False
        self.totals = None
        self.missing = []   # (sort, class, name)
        self.selfas = {}    # script class -> C++ class its wrappers reach the object as
        self.rows = []
        self.current = None

    def error(self, line, text):
        raise TableError('%s:%d: %s' % (self.path, line, text))

    def read(self):
        with open(self.path, encoding='utf-8') as f:
            lines = f.read().split('\n')
        for number, raw in enumerate(lines, 1):
            line = raw.split(' #', 1)[0].strip() if not raw.lstrip().startswith('#') else ''
            if not line:
                continue
            word, _, rest = line.partition(' ')
            rest = rest.strip()
            if word == 'library':
                self.library, name = rest.split(None, 1)
                self.libname = name.strip('"')
            elif word == 'include':
                self.includes.append(rest)
            elif word == 'dispatcher':
                parts = rest.split()
                self.dispatcher = parts[0]
                self.generic_dispatcher = parts[1:] == ['generic']
            elif word == 'set':
                self.types.sets.update(rest.split())
            elif word == 'total':
                parts = rest.split()
                self.totals = dict(zip(parts[0::2], (int(x) for x in parts[1::2])))
            elif word == 'missing':
                parts = rest.split()
                if parts[0] == 'members':
                    # Members of classes listed as missing, counted without their names.
                    counts = dict(zip(parts[2::2], (int(x) for x in parts[3::2])))
                    for sort, n in counts.items():
                        for k in range(n):
                            self.missing.append((sort.rstrip('s'), parts[1],
                                                 '%s #%d' % (sort.rstrip('s'), k + 1)))
                elif parts[0] == 'class' and len(parts) > 2:
                    counts = dict(zip(parts[2::2], (int(x) for x in parts[3::2])))
                    self.missing.append(('class', parts[1], parts[1]))
                    for sort, n in counts.items():
                        for k in range(n):
                            self.missing.append((sort.rstrip('s'), parts[1],
                                                 '%s #%d' % (sort.rstrip('s'), k + 1)))
                else:
                    for name in parts[1:]:
                        self.missing.append((parts[0], self.current or '', name))
            elif word == 'load':
                self.loads.append(rest)
            elif word == 'using':
                self.uses.append(rest)
            elif word == 'enum':
                self.types.enums.update(rest.split())
            elif word == 'type':
                t, ct = rest.split()
                self.types.aliases[t] = ct
            elif word == 'object':
                self.types.objects.update(rest.split())
            elif word == 'record':
                m = re.match(r'(\w+)\s+(\w+)\s*\((.*)\)(?:\s+keep\s+(.*))?$', rest)
                if not m:
                    self.error(number, 'bad record line')
                fields = split_hint(m.group(3))
                kept = (m.group(4) or '').split()
                self.records.append((m.group(1), m.group(2), fields, kept))
                self.types.records[m.group(2)] = m.group(1)
            elif word == 'wrapper':
                wrapper, rec = rest.split()
                self.types.records[rec] = wrapper
            elif word == 'class':
                rest, opts = extra_option(rest, number, self)
                if ' as ' in rest:
                    rest, _, alias = rest.partition(' as ')
                    rest = rest.strip()
                    self.selfas[rest] = alias.strip()
                self.current = rest
                if rest != self.library:
                    self.types.objects.add(rest)
                    if '::' in rest:
                        self.types.cpp[script_name(rest)] = rest
                        self.types.objects.add(script_name(rest))
                self.rows.append(Row('class', rest, '', None, None, opts, rest, number))
            elif word == 'const':
                rest, opts = extra_option(rest, number, self)
                m = re.match(r'(\w+)\s*=\s*(\w+)\s+(.*)$', rest)
                if not m:
                    self.error(number, 'bad constant')
                r = Row('const', m.group(1), '', None, m.group(2), dict(opts, value=m.group(3)),
                        self.current, number)
                self.rows.append(r)
            elif word == 'adapter':
                if not self.dispatcher:
                    self.error(number, 'adapter before a dispatcher line')
                name, opts = extra_option(rest, number, self)
                self.rows.append(Row('adapter', name, '', None, None, opts, self.current,
                                     number))
            elif word in ('routine', 'method', 'classmethod', 'ctor', 'prop'):
                m = ROW.match(line)
                if not m:
                    self.error(number, 'bad row: ' + line)
                r = Row(word, m.group(2), m.group(3), m.group(4), m.group(5),
                        parse_options(m.group(6)), self.current, number)
                if r.kind not in KINDS:
                    self.error(number, 'unknown result kind ' + r.kind)
                self.rows.append(r)
            else:
                self.error(number, 'unknown line: ' + line)
        if not self.library:
            raise TableError(self.path + ': no library line')


def extra_option(rest, number, table):
    """A class, constant or adapter row and its options: none, or extra alone."""
    text, _, options = rest.partition(';')
    if options.strip() and options.strip() != 'extra':
        table.error(number, 'a class, constant or adapter takes no option but extra')
    return text.strip(), {'extra': True} if options.strip() else {}


def script_name(name):
    return name.split('::')[-1]


def wrapper_name(table, row, prefix=''):
    owner = '' if row.cls == table.library else script_name(row.cls)
    return '__' + prefix + owner + row.name


def assign_wrappers(table):
    taken = {}
    for r in table.rows:
        if r.sort in ('class', 'const', 'adapter'):
            continue
        if r.sort == 'prop':
            names = [wrapper_name(table, r, 'Get'), wrapper_name(table, r, 'Set')]
        else:
            names = [wrapper_name(table, r)]
        out = []
        for n in names:
            count = taken.get(n, 0)
            taken[n] = count + 1
            out.append(n if count == 0 else '%s_%d' % (n, count + 1))
        r.wrapper = out


def check_types(table, row, types):
    for name, t, _ in row.args:
        if t and types.kind(t) is None and 'call' not in row.options and 'hand' not in row.options \
                and 'pending' not in row.options and 'refuse' not in row.options:
            table.error(row.line, 'unknown argument type %s of %s' % (t, row.name))


def emit_call_body(table, row, types, out):
    """The body of a mechanical method, routine or constructor wrapper."""
    opts = row.options
    nargs = len(row.args)
    ndef = int(opts.get('defaults', '0'))
    refs = [int(x) for x in opts.get('ref', '').replace(',', ' ').split()] if 'ref' in opts else []
    cls = row.cls
    is_lib = cls == table.library
    lines = []
    if not is_lib and row.sort in ('method',):
        cc = table.selfas.get(cls, types.cname(cls))
        lines.append('  %s* O = binding::Self<%s>(M);' % (cc, cc))
        lines.append('  (void)O;')
    counts = range(nargs - ndef, nargs + 1) if ndef else [nargs]
    for count in counts:
        ind = '  '
        if ndef:
            lines.append('  %sif (M->InputArgCount() == %d) {' % ('' if count == counts[0] else '} else ', count))
            ind = '    '
        for i in range(count):
            name, t, _ = row.args[i]
            if not t:
                table.error(row.line, 'untyped argument of %s needs hand' % row.name)
            ct = types.ctype(t)
            src = types.read(t, str(i))
            if i in refs and types.kind(t) == 'record':
                src = src[:-1] + ', true)'
            lines.append('%s%s a%d = %s;' % (ind, ct, i, src))
        args = ', '.join('a%d' % i for i in range(count))
        if 'call' in opts:
            call = opts['call'].replace('$args', args)
            for i in reversed(range(nargs)):
                call = call.replace('$%d' % i, 'a%d' % i)
        elif row.sort == 'ctor':
            call = None
        elif row.sort == 'method' and row.name == 'Destroy' and nargs == 0:
            call = 'binding::DestroySelf(M)'
        elif is_lib or row.sort == 'routine':
            call = '%s(%s)' % (row.name, args)
        elif row.sort == 'classmethod':
            call = '%s::%s(%s)' % (types.cname(cls), row.name, args)
        else:
            call = 'O->%s(%s)' % (row.name, args)
        for i in range(count):
            if call is not None and not re.search(r'\ba%d\b' % i, call):
                lines.append('%s(void)a%d;' % (ind, i))
        if row.sort == 'ctor' and 'call' not in opts:
            plain = 'true' if count == 0 else 'false'
            owner = 'a0' if count == 1 and row.args[0][1] == 'TComponent' else 'nullptr'
            make = '[&]() -> TObject* { return new %s(%s); }' % (types.cname(cls), args)
            lines.append('%sM->ReturnOutputArg(binding::Construct<%s>(M, %s, %s, %s));'
                         % (ind, types.cname(cls), make, plain, owner))
        elif row.kind == 'none' or not row.rtype:
            lines.append('%s%s;' % (ind, call))
        else:
            rt = row.rtype
            if row.kind == 'class' and types.kind(rt) is None:
                rt = rt  # an object result of a class this table knows only by name
                lines.append('%sM->ReturnOutputArg(ObjectToVar(%s));' % (ind, call))
            else:
                if types.kind(rt) is None:
                    table.error(row.line, 'unknown result type %s' % rt)
                lines.append('%sM->ReturnOutputArg(%s);' % (ind, types.result(rt, call)))
        for i in sorted(refs):
            if i < count:
                t = row.args[i][1]
                lines.append('%sM->SetInputArg(%d, %s);' % (ind, i, types.result(t, 'a%d' % i)))
    if ndef:
        lines.append('  }')
    out.extend(lines)


def cxx_string(text):
    return 'QStringLiteral("%s")' % text.replace('\\', '\\\\').replace('"', '\\"')


def generate(table, types, outdir):
    assign_wrappers(table)
    lib = table.library
    guard_stem = table.stem
    h = []
    h.append('#pragma once')
    h.append('// Generated by bindings/gen/bindgen.py from bindings/tables/%s.tbl.' % table.stem)
    h.append('')
    h.append('#include "bindings/frame/binding_frame.h"')
    h.append('#include "source/core/script_library.h"')
    if table.generic_dispatcher:
        h.append('#include "source/core/event_broker.h"')
    for u in table.uses:
        h.append('#include "bindings/%s_library.h"' % u)
    for inc in table.includes:
        h.append('#include "%s"' % inc)
    h.append('')
    h.append('#include <span>')
    h.append('')
    h.append('namespace orv {')
    h.append('')
    for wrapper, rec, fields, kept in table.records:
        h.append('class %s : public TatRecordWrapper {' % wrapper)
        h.append('  ORV_CLASS(%s, TatRecordWrapper)' % wrapper)
        h.append('public:')
        h.append('  using TRecord = %s;' % rec)
        h.append('  %s() = default;' % wrapper)
        h.append('  explicit %s(const TRecord& ARecord);' % wrapper)
        h.append('  TRecord ObjToRec() const;')
        for name, t, _ in fields:
            ct = 'QChar' if types.kind(t) == 'char' else (INT_TYPES.get(t) or types.ctype(t))
            h.append('  %s %s{};' % (ct, name))
        for name in kept:
            h.append('  // Carried but not published: scripts cannot reach it, yet it survives.')
            h.append('  decltype(TRecord::%s) %s{};' % (name, name))
        h.append('};')
        h.append('')
    if table.dispatcher and table.generic_dispatcher:
        h.append('// Its handlers are the generic ones of each adapted event type.')
        h.append('class %s : public TatEventDispatcher {' % table.dispatcher)
        h.append('  ORV_CLASS(%s, TatEventDispatcher)' % table.dispatcher)
        h.append('public:')
        h.append('  using TatEventDispatcher::TatEventDispatcher;')
        h.append('};')
        h.append('')
    h.append('class %s : public TatScripterLibrary {' % lib)
    h.append('  ORV_LIBRARY_CLASS(%s, TatScripterLibrary)' % lib)
    h.append('public:')
    h.append('  using TatScripterLibrary::TatScripterLibrary;')
    h.append('  static String LibraryName() { return %s; }' % cxx_string(table.libname))
    h.append('  void Init() override;')
    h.append('  // Every registration of Init, in order.')
    h.append('  static std::span<const binding::TBindingRow> Registrations();')
    h.append('  // What the platform cannot offer yet, and what the library has in full.')
    h.append('  static std::span<const binding::TBindingRow> Missing();')
    h.append('  static binding::TBindingTotals Totals();')
    h.append('')
    for r in table.rows:
        if r.wrapper:
            for w in r.wrapper:
                if r.sort == 'prop' and w.startswith('__Set') and 'ro' in r.options:
                    continue
                h.append('  void %s(TatVirtualMachine* M);' % w)
    h.append('};')
    h.append('')
    h.append('}  // namespace orv')
    h.append('')

    c = []
    c.append('// Generated by bindings/gen/bindgen.py from bindings/tables/%s.tbl.' % table.stem)
    c.append('#include "bindings/%s_library.h"' % table.stem)
    c.append('')
    c.append('#include "bindings/frame/library_loading.h"')
    c.append('#include "source/core/class_registry.h"')
    c.append('#include "source/core/scripter.h"')
    c.append('')
    c.append('#include <cstring>')
    c.append('')
    c.append('namespace orv {')
    c.append('')
    c.append('ORV_IMPLEMENT_CLASS(%s, "Bindings")' % lib)
    if table.dispatcher and table.generic_dispatcher:
        c.append('ORV_IMPLEMENT_CLASS(%s, "Bindings")' % table.dispatcher)
    for wrapper, rec, fields, kept in table.records:
        if fields:
            c.append('ORV_IMPLEMENT_PUBLISHED(%s, "Bindings",' % wrapper)
            c.append('    ' + ',\n    '.join('ORV_PROPERTY(%s, %s, %s)' % (n, n, n)
                                                for n, _, _ in fields) + ')')
        else:
            c.append('ORV_IMPLEMENT_CLASS(%s, "Bindings")' % wrapper)
        c.append('%s::%s(const TRecord& ARecord)' % (wrapper, wrapper))
        if fields:
            c.append('    : ' + ', '.join('%s(ARecord.%s)' % (n, n) for n, _, _ in fields) + ' {')
        else:
            c.append('{')
            c.append('  (void)ARecord;')
        for n in kept:
            c.append('  std::memcpy(&%s, &ARecord.%s, sizeof %s);' % (n, n, n))
        c.append('}')
        c.append('%s::TRecord %s::ObjToRec() const {' % (wrapper, wrapper))
        c.append('  TRecord record{};')
        for n, _, _ in fields:
            c.append('  record.%s = %s;' % (n, n))
        for n in kept:
            c.append('  std::memcpy(&record.%s, &%s, sizeof %s);' % (n, n, n))
        c.append('  return record;')
        c.append('}')
    c.append('')
    # Registrations
    c.append('std::span<const binding::TBindingRow> %s::Registrations() {' % lib)
    c.append('  static const binding::TBindingRow rows[] = {')
    sorts = {'class': 'bsClass', 'routine': 'bsMethod', 'method': 'bsMethod',
             'classmethod': 'bsMethod', 'ctor': 'bsMethod', 'prop': 'bsProperty',
             'const': 'bsConstant', 'adapter': 'bsAdapter'}
    for r in table.rows:
        flags = ''
        if 'extra' in r.options or 'pending' in r.options:
            flags = ', %s, %s' % ('true' if 'extra' in r.options else 'false',
                                  'true' if 'pending' in r.options else 'false')
        c.append('      {binding::%s, "%s", "%s"%s},' % (sorts[r.sort], script_name(r.cls or ''),
                                                   script_name(r.name), flags))
    c.append('  };')
    c.append('  return rows;')
    c.append('}')
    c.append('')
    msorts = {'class': 'bsClass', 'method': 'bsMethod', 'prop': 'bsProperty',
              'const': 'bsConstant', 'adapter': 'bsAdapter'}
    c.append('std::span<const binding::TBindingRow> %s::Missing() {' % lib)
    if table.missing:
        c.append('  static const binding::TBindingRow rows[] = {')
        for sort, cls, name in table.missing:
            if sort not in msorts:
                raise TableError('%s: unknown missing sort %s' % (table.path, sort))
            c.append('      {binding::%s, "%s", "%s"},' % (msorts[sort], script_name(cls),
                                                     script_name(name)))
        c.append('  };')
        c.append('  return rows;')
    else:
        c.append('  return {};')
    c.append('}')
    c.append('')
    t = table.totals or {}
    c.append('binding::TBindingTotals %s::Totals() {' % lib)
    c.append('  return {%s};' % ', '.join(str(t.get(k, -1)) for k in
                                          ('classes', 'methods', 'props', 'consts', 'adapters')))
    c.append('}')
    c.append('')
    c.append('void %s::Init() {' % lib)
    c.append('  binding::LibraryLoading();')
    for name in table.loads:
        c.append('  Scripter()->LoadLibrary(%s, false, false);' % cxx_string(name))
    c.append('  TatClass* k = nullptr;')
    for r in table.rows:
        if r.sort == 'class':
            c.append('  k = Scripter()->DefineClass(%s::StaticClass());' % r.name)
        elif r.sort == 'const':
            vt = r.rtype
            val = r.options['value']
            ct = VARIANT_CTOR.get(vt)
            if vt == 'string':
                expr = 'Variant(String(%s))' % (cxx_string(val[1:-1]) if val.startswith('"') else val)
            elif ct:
                # A 64-bit value above the signed range needs its suffix to be a C++ literal.
                suffix = 'ULL' if vt == 'UInt64' and val.isdigit() else ''
                expr = 'Variant(%s(%s%s))' % (ct, val, suffix)
            else:
                table.error(r.line, 'unknown constant type ' + vt)
            c.append('  k->AddConstant(QStringLiteral("%s"), %s);' % (r.name, expr))
        elif r.sort == 'adapter':
            c.append('  binding::RegisterEventAdapter("%s", TypeInfo<%s>(), %s::StaticClass(),'
                     % (script_name(r.name), r.name, table.dispatcher))
            if table.generic_dispatcher:
                c.append('                                EventHandlerCode<%s>());' % r.name)
            else:
                c.append('                                MethodCodeOf<&%s::__%s>());'
                         % (table.dispatcher, script_name(r.name)))
        elif r.sort == 'prop':
            get = 'MachineProc<&%s::%s>(this)' % (lib, r.wrapper[0])
            setp = 'TMachineProc()' if 'ro' in r.options else \
                'MachineProc<&%s::%s>(this)' % (lib, r.wrapper[1])
            pclass = 'nullptr'
            if r.kind == 'class' and r.rtype:
                pclass = '%s::StaticClass()' % types.cname(r.rtype)
            nidx = len(split_hint(r.options.get('index', '').strip('()')))
            stmt = 'k->DefineProp(QStringLiteral("%s"), %s, %s, %s, %s, false, %d)' % (
                r.name, KINDS[r.kind], get, setp, pclass, nidx)
            if 'default' in r.options:
                c.append('  k->SetDefaultProperty(%s);' % stmt)
            elif reads_no_object(table, r):
                c.append('  %s->SetReadsNoObject(true);' % stmt)
            else:
                c.append('  %s;' % stmt)
        else:
            rclass = 'nullptr'
            if r.kind == 'class':
                rclass = '%s::StaticClass()' % types.cname(r.rtype or r.cls)
            is_class = 'true' if r.sort in ('classmethod', 'ctor') else 'false'
            ndef = int(r.options.get('defaults', '0'))
            stmt = 'k->DefineMethod(QStringLiteral("%s"), %d, %s, %s, MachineProc<&%s::%s>(this), %s, %d, %s)' % (
                r.name, len(r.args), KINDS[r.kind], rclass, lib, r.wrapper[0], is_class, ndef,
                cxx_string(r.hint.strip()))
            if 'ref' in r.options:
                refs = r.options['ref'].replace(',', ' ').split()
                c.append('  %s->SetVarArgs({%s});' % (stmt, ', '.join(refs)))
            else:
                c.append('  %s;' % stmt)
    c.append('}')
    c.append('')
    # Wrappers
    for r in table.rows:
        if not r.wrapper or 'hand' in r.options:
            continue
        check_types(table, r, types)
        if r.sort == 'prop':
            emit_property(table, r, types, c)
            continue
        c.append('void %s::%s(TatVirtualMachine* M) {' % (lib, r.wrapper[0]))
        if 'pending' in r.options:
            c.append('  (void)M;')
            c.append('  binding::NotAvailable("%s");' % r.name)
        elif 'refuse' in r.options:
            c.append('  (void)M;')
            c.append('  binding::Refuse("%s", "%s");' % (r.name, r.options['refuse']))
        else:
            body = []
            emit_call_body(table, r, types, body)
            if not any(re.search(r'\bM\b', line) for line in body):
                c.append('  (void)M;')
            c.extend(body)
        c.append('}')
        c.append('')
    c.append('}  // namespace orv')
    c.append('')
    write(os.path.join(outdir, table.stem + '_library.h'), '\n'.join(h))
    write(os.path.join(outdir, table.stem + '_library.cpp'), '\n'.join(c))


def reads_no_object(table, r):
    """A read-only, unindexed property of a class whose getter is written without the object:
    scripts read it through the class as well as through its instances."""
    get = r.options.get('get')
    return (r.cls != table.library and 'ro' in r.options and 'index' not in r.options
            and 'pending' not in r.options and get is not None
            and not re.search(r'\bO\b', get))


def emit_property(table, r, types, c):
    lib = table.library
    cls = r.cls
    is_lib = cls == table.library
    idx = split_hint(r.options.get('index', '').strip('()'))
    t = r.rtype
    for which, w in zip(('get', 'set'), r.wrapper):
        if which == 'set' and 'ro' in r.options:
            continue
        c.append('void %s::%s(TatVirtualMachine* M) {' % (lib, w))
        if 'pending' in r.options:
            c.append('  (void)M;')
            c.append('  binding::NotAvailable("%s");' % r.name)
            c.append('}')
            c.append('')
            continue
        if not is_lib and not reads_no_object(table, r):
            cc = table.selfas.get(cls, types.cname(cls))
            c.append('  %s* O = binding::Self<%s>(M);' % (cc, cc))
            c.append('  (void)O;')
        for d, (_, it, _) in enumerate(idx):
            c.append('  %s const i%d = %s;' % (types.ctype(it), d, types.read(it, 'index:%d' % d)))
        ilist = ', '.join('i%d' % d for d in range(len(idx)))
        target = '' if is_lib else 'O->'
        if which == 'get':
            expr = r.options.get('get') or '%s%s(%s)' % (target, r.name, ilist)
            if r.kind == 'class' and types.kind(t) is None:
                c.append('  M->ReturnOutputArg(ObjectToVar(%s));' % expr)
            else:
                if types.kind(t) is None:
                    table.error(r.line, 'unknown property type %s' % t)
                c.append('  M->ReturnOutputArg(%s);' % types.result(t, expr))
        else:
            if types.kind(t) is None:
                table.error(r.line, 'unknown property type %s' % t)
            c.append('  %s const v = %s;' % (types.ctype(t), types.read(t, '0')))
            if 'set' in r.options:
                # A setter written out may convert the argument itself and leave v unused.
                if not re.search(r'\bv\b', r.options['set']):
                    c.append('  (void)v;')
                c.append('  %s;' % r.options['set'])
            else:
                args = ', '.join([('i%d' % d) for d in range(len(idx))] + ['v'])
                c.append('  %sSet%s(%s);' % (target, r.name, args))
        c.append('}')
        c.append('')


def write(path, text):
    """Writes only when the text changed, so that a regeneration rebuilds nothing needlessly."""
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    tmp = path + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    outdir = os.path.join(argv[1], 'bindings')
    os.makedirs(outdir, exist_ok=True)
    types = Types()
    tables = [Table(p, types) for p in argv[2:]]
    try:
        for t in tables:
            t.read()
        for t in tables:
            generate(t, types, outdir)
    except TableError as e:
        sys.stderr.write('bindgen: %s\n' % e)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
