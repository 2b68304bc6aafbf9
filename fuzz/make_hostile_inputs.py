#!/usr/bin/python3
"""Writes the hand-made hostile inputs of the fuzz targets (run by hand; the
files are committed, and every build replays them):

  /usr/bin/python3 fuzz/make_hostile_inputs.py

fuzz/crashes/<target>/ gets inputs that once crashed, ran away or read wrong:
  sheetreader       text nested 60,000 elements deep inside a cell (inline and
                    shared strings), a directory entry naming 66 and 250 bytes,
                    a sector chain running in a circle, cell texts of 2 MiB,
                    one and two sheets claiming the whole grid up to IV65536,
                    row 2 five times, a cell A0 and one A1048577 after A2
                    (cells laid over others), two million filled cells in a
                    small file, a NUL inside a name of an .xls; .xls files
                    written here whose LABEL (BIFF8 and BIFF5) or FORMAT
                    record claims more characters than it holds, whose cell
                    A3 is written twice, whose DIMENSIONS record has 12 bytes
                    or claims more rows than the format (a worksheet, a chart
                    sheet, BIFF5), with no DIMENSIONS record and a cell in
                    IV65536, with a cell before DIMENSIONS, a LABEL of 2
                    bytes, a LABEL, STRING or FORMAT flagged as rich text or
                    extended past its record, a text formula without its
                    STRING, a shared text over three records, two sheet
                    entries for one sheet, a worksheet entry naming a chart,
                    an error value of no known code, a FILEPASS record, names
                    as text formulas saved with 0 as their results (BIFF8
                    and BIFF5, one shared); compound files whose workbook
                    entries disagree (a hostile "Book" before or after a
                    sound "Workbook", or in a storage of its own; "Workbook"
                    and "Book" in any letter case, twice, or only inside a
                    storage), whose stated size passes the chain, ends after
                    the first of eight sheets or lies below 4,096 bytes in
                    sectors of its own, whose chain runs past the stated size
                    into a hostile book, is shared by two entries, or whose
                    directory runs in a circle; a book of 10,001 sheets
  live_soap         a result and a faultstring nested 100,000 elements deep;
                    an envelope and a service description whose root carries
                    60,000 attributes, a description nested 10,000 deep
  registrationform  a club and a surname of one 512 KiB run, text nested deep;
                    as whole .docx files, a club of one 60 MiB run and a zip
                    directory naming another entry's local header
  sheetreader and   small packages whose XML is costly: a part nested two
  registrationform  million elements deep, a start tag with 100,000
                    attributes; a workbook of 1.5 million relationships
  sheetreader,      a part, document or reply declared "utf-16" in UTF-16BE
  registrationform  without a byte order mark and read on in UTF-16LE,
  and live_soap     hiding 2,000 levels and a tag of 4,000 attributes; a
                    reply whose result is given by reference (multiRef)
  http_reply        replies packed in two gzip members, with bytes after
                    the packed data, framed by their length under
                    "Transfer-Encoding: identity"
fuzz/corpus/<target>/ gets seeds for the paths organisers' files take, so the
fuzzer starts past the zip layer:
  http_reply        a reply packed with gzip as a transfer coding, in chunks
  sheetreader       shared strings with rich runs, number formats and dates,
                    the 1904 system, a stray cell far right, several sheets,
                    cells without references; the .xls above as sound
                    BIFF8 and BIFF5 books of LABEL records, and (BIFF8 and
                    BIFF5) without DIMENSIONS, with a chart sheet first and a
                    chart among the cells, with formulas of every result kind,
                    rich text, yes/no and error values; a shared text over two
                    records; a NUL in UTF-16 across two sectors of the file,
                    laid out of order; a name "EncryptedPackage"; books of a
                    "Workbook" and a "Book" stream; the organisers' sheets of the
                    tests (whole, and their first sheet's part bare) and the
                    small hostile sheets above as bare parts
  registrationform  the organisers' returned forms of the tests (whole, and
                    their main document bare) and the small hostile forms
                    above as bare parts
"""
import gzip
import io
import os
import struct
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"


def write(folder, name, data):
    path = os.path.join(ROOT, "fuzz", folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


class Zip(zipfile.ZipFile):
    """A deflated zip archive whose entries carry a fixed time, so the same
    input is written to the same bytes every run."""

    def __init__(self, out):
        super().__init__(out, "w", zipfile.ZIP_DEFLATED)

    def writestr(self, name, data):
        super().writestr(zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0)), data,
                         compress_type=zipfile.ZIP_DEFLATED)


def xlsx(sheets, shared=None, styles=None, workbook_pr=""):
    """An .xlsx of the given sheets (name, sheet data XML) in this order."""
    out = io.BytesIO()
    with Zip(out) as z:
        z.writestr("_rels/.rels", '<Relationships xmlns="%s"><Relationship Id="r1" Type="%s/officeDocument" '
                   'Target="xl/workbook.xml"/></Relationships>' % (PKG, REL))
        entries = "".join('<sheet name="%s" sheetId="%d" r:id="s%d"/>' % (name, i + 1, i + 1)
                          for i, (name, _) in enumerate(sheets))
        z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s">%s<sheets>%s</sheets></workbook>'
                   % (MAIN, REL, workbook_pr, entries))
        rels = "".join('<Relationship Id="s%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>'
                       % (i + 1, REL, i + 1) for i in range(len(sheets)))
        if shared is not None:
            rels += '<Relationship Id="t" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % REL
            z.writestr("xl/sharedStrings.xml", '<sst xmlns="%s">%s</sst>' % (MAIN, shared))
        if styles is not None:
            rels += '<Relationship Id="y" Type="%s/styles" Target="styles.xml"/>' % REL
            z.writestr("xl/styles.xml", '<styleSheet xmlns="%s">%s</styleSheet>' % (MAIN, styles))
        z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="%s">%s</Relationships>' % (PKG, rels))
        for i, (_, data) in enumerate(sheets):
            z.writestr("xl/worksheets/sheet%d.xml" % (i + 1),
                       '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (MAIN, data))
    return out.getvalue()


def part_of(archive, name):
    with zipfile.ZipFile(io.BytesIO(archive)) as z:
        return z.read(name)


def fixture(name):
    with open(os.path.join(ROOT, "tests", "output", "fixtures", name), "rb") as f:
        return f.read()


def nested(depth, text="x"):
    return "<i>" * depth + text + "</i>" * depth


def patched_xls(patch):
    """The committed players.xls with one change made by `patch(bytes, entries)`."""
    with open(os.path.join(ROOT, "tests", "output", "fixtures", "players.xls"), "rb") as f:
        data = bytearray(f.read())
    directory = (struct.unpack_from("<I", data, 48)[0] + 1) * 512
    patch(data, directory)
    return bytes(data)


def long_name(length):
    def patch(data, directory):
        struct.pack_into("<H", data, directory + 128 + 64, length)  # the entry after the root
    return patch


def circular_chain(data, directory):
    # The first stream: its first sector points at itself, in the short
    # allocation table for a stream below 4096 bytes, else in the main one.
    entry = directory + 128
    start = struct.unpack_from("<I", data, entry + 116)[0]
    short = struct.unpack_from("<I", data, entry + 120)[0] < 4096
    table = (struct.unpack_from("<I", data, 60 if short else 76)[0] + 1) * 512
    if data[entry + 66] != 2 or start >= 128:
        raise SystemExit("players.xls does not start its first stream where expected")
    struct.pack_into("<I", data, table + 4 * start, start)


def full_grids(data, directory):
    # Both sheets claim the whole grid, 65,536 rows by 256 columns, in their
    # DIMENSIONS records.
    each_dimensions(data, directory, lambda substream: substream > 1)


def each_dimensions(data, directory, which):
    # The DIMENSIONS records of the sheets `which` picks (by the number of
    # their substream, the globals being 1) claim the whole grid; the workbook
    # stream lies in one piece in the short stream, which starts at the root's
    # first sector.
    root, entry = directory, directory + 128
    if data[entry + 66] != 2 or struct.unpack_from("<I", data, entry + 116)[0] != 0:
        raise SystemExit("players.xls does not start its workbook stream where expected")
    at = (struct.unpack_from("<I", data, root + 116)[0] + 1) * 512
    end = at + struct.unpack_from("<I", data, entry + 120)[0]
    substream = 0
    while at + 4 <= end:
        kind, size = struct.unpack_from("<HH", data, at)
        substream += kind == 0x0809
        if kind == 0x0200 and which(substream):
            struct.pack_into("<I", data, at + 8, 65536)
            struct.pack_into("<H", data, at + 14, 256)
        at += 4 + size


def first_grid_full(data, directory):
    # The first sheet alone claims the whole grid, 65,536 rows by 256 columns.
    each_dimensions(data, directory, lambda substream: substream == 2)


def nul_in_schweiz(data, directory):
    # A NUL inside a text of the shared strings: "Sch\0eiz".
    at = data.index(b"Schweiz")
    data[at + 3] = 0


def record(kind, body):
    return struct.pack("<HH", kind, len(body)) + body


def biff_text(text, biff8, length_bytes=2, wide=False):
    """A text as a BIFF record holds it: its length, then in BIFF8 a byte of
    flags and UTF-16 (or Latin-1 when every character fits and not `wide`), in
    BIFF5 the bytes of the code page."""
    length = struct.pack("<H" if length_bytes == 2 else "<B", len(text))
    if not biff8:
        return length + text.encode("cp1252")
    try:
        if not wide:
            return length + b"\0" + text.encode("latin-1")
    except UnicodeEncodeError:
        pass
    return length + b"\1" + text.encode("utf-16-le")


def label(row, column, text, biff8=True, claimed=None, wide=False):
    """A LABEL record of a cell; `claimed` characters said where it holds fewer."""
    body = struct.pack("<HHH", row, column, 0) + biff_text(text, biff8, wide=wide)
    if claimed is not None:
        body = body[:6] + struct.pack("<H", claimed) + body[8:]
    return record(0x0204, body)


def dimensions(rows, columns, biff8=True):
    if biff8:
        return record(0x0200, struct.pack("<IIHHH", 0, rows, 0, columns, 0))
    return record(0x0200, struct.pack("<HHHHH", 0, rows, 0, columns, 0))


def biff_book(cells, biff8=True, formats=(), sheet_dimensions=None):
    """The workbook stream of one worksheet "Meldungen" holding the records
    `cells`, its range given by DIMENSIONS `sheet_dimensions` (default: 10 rows
    by 4 columns, b"" for none); `formats` are whole FORMAT records of the globals."""
    bof = (lambda kind: record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))) if biff8 \
        else (lambda kind: record(0x0809, struct.pack("<HHHH", 0x0500, kind, 0x0DBB, 0x07CC)))
    eof = record(0x000A, b"")
    name = biff_text("Meldungen", biff8, 1)
    head = bof(0x0005) + record(0x0042, struct.pack("<H", 1200 if biff8 else 1252)) + b"".join(formats)
    sheet_at = len(head) + 4 + 6 + len(name) + len(eof)
    globals_ = head + record(0x0085, struct.pack("<IBB", sheet_at, 0, 0) + name) + eof
    sheet = bof(0x0010) + (dimensions(10, 4, biff8) if sheet_dimensions is None else sheet_dimensions) \
        + b"".join(cells) + eof
    return globals_ + sheet


def compound_file(stream_name, stream, order=None):
    """A compound file (version 3, sectors of 512 bytes) of one stream, padded
    to the 4,096 bytes from which on a stream lies in sectors of its own;
    `order` gives the place of each of its sectors among them in the file
    (default: one after the other)."""
    stream = stream.ljust(4096, b"\0")
    sectors = (len(stream) + 511) // 512
    order = order or list(range(sectors))
    fat = [0xFFFFFFFD, 0xFFFFFFFE] + [0] * sectors
    for i in range(sectors):
        fat[2 + order[i]] = 2 + order[i + 1] if i + 1 < sectors else 0xFFFFFFFE
    fat += [0xFFFFFFFF] * (128 - len(fat))
    laid = bytearray(sectors * 512)
    for i in range(sectors):
        laid[order[i] * 512:(order[i] + 1) * 512] = stream[i * 512:(i + 1) * 512].ljust(512, b"\0")
    header = b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(16) + struct.pack(
        "<HHHHH6sIIIIIIIII", 0x3E, 3, 0xFFFE, 9, 6, bytes(6), 0, 1, 1, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0)
    header += struct.pack("<I", 0) + b"\xff" * 4 * 108

    def entry(name, kind, child, start, size):
        encoded = (name + "\0").encode("utf-16-le")
        return encoded.ljust(64, b"\0") + struct.pack("<HBBIII16sIQQIII", len(encoded), kind, 1, 0xFFFFFFFF,
                                                      0xFFFFFFFF, child, bytes(16), 0, 0, 0, start, size, 0)
    directory = entry("Root Entry", 5, 1, 0xFFFFFFFE, 0) + entry(stream_name, 2, 0xFFFFFFFF, 2 + order[0], len(stream))
    directory += (bytes(64) + struct.pack("<HBBIII", 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)).ljust(128, b"\0") * 2
    return header + struct.pack("<128I", *fat) + directory + bytes(laid)


def compound(entries):
    """A compound file (version 3, sectors of 512 bytes) whose root storage
    holds `entries`, each (name, data) or (name, data, options), linked one
    after another as right siblings; a stream's data is padded to the 4,096
    bytes from which on a stream lies in sectors of its own. Options: "size"
    (the size its entry states; default its padded data's), "sectors" (how
    many sectors its chain holds; fewer cut the data, more add sectors of
    zeros), "shares" (the index, from 1, of an earlier entry whose chain it
    names instead of one of its own), "storage" (a storage: data is then a
    list of entries inside it), "right" (the entry its right sibling link
    names, from 1, instead of the next)."""
    flat = []  # [name, kind, data, options, child]

    def add(items):
        indices = []
        for item in items:
            name, data, options = (tuple(item) + ({},))[:3]
            flat.append([name, 1 if options.get("storage") else 2, data, options, 0xFFFFFFFF])
            indices.append(len(flat))
            if options.get("storage"):
                at = len(flat) - 1
                flat[at][4] = add(data)
        for n, index in enumerate(indices):
            flat[index - 1].append(indices[n + 1] if n + 1 < len(indices) else 0xFFFFFFFF)
        return indices[0] if indices else 0xFFFFFFFF

    first = add(entries)
    directory_sectors = (128 * (len(flat) + 1) + 511) // 512
    chains, laid = {}, []
    for index, (name, kind, data, options, child, right) in enumerate(flat, 1):
        if kind != 2 or "shares" in options:
            continue
        data = data.ljust(4096, b"\0")
        count = options.get("sectors", (len(data) + 511) // 512)
        data = data[:count * 512].ljust(count * 512, b"\0")
        chains[index] = list(range(len(laid), len(laid) + count))
        laid += [data[i * 512:(i + 1) * 512] for i in range(count)]
    others = directory_sectors + len(laid)
    fat_sectors = next(k for k in range(1, 110) if 128 * k >= k + others)
    base = fat_sectors + directory_sectors
    fat = [0xFFFFFFFD] * fat_sectors
    fat += [fat_sectors + i + 1 for i in range(directory_sectors - 1)] + [0xFFFFFFFE]
    fat += [0xFFFFFFFF] * len(laid)
    for chain in chains.values():
        for n, sector in enumerate(chain):
            fat[base + sector] = base + chain[n + 1] if n + 1 < len(chain) else 0xFFFFFFFE
    fat += [0xFFFFFFFF] * (128 * fat_sectors - len(fat))
    header = b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(16) + struct.pack(
        "<HHHHH6sIIIIIIIII", 0x3E, 3, 0xFFFE, 9, 6, bytes(6), 0, fat_sectors, fat_sectors, 0, 4096, 0xFFFFFFFE, 0,
        0xFFFFFFFE, 0)
    header += struct.pack("<109I", *(list(range(fat_sectors)) + [0xFFFFFFFF] * (109 - fat_sectors)))

    def entry(name, kind, right, child, start, size):
        encoded = (name + "\0").encode("utf-16-le")
        return encoded.ljust(64, b"\0") + struct.pack("<HBBIII16sIQQIII", len(encoded), kind, 1, 0xFFFFFFFF, right,
                                                      child, bytes(16), 0, 0, 0, start, size, 0)
    directory = entry("Root Entry", 5, 0xFFFFFFFF, first, 0xFFFFFFFE, 0)
    for index, (name, kind, data, options, child, right) in enumerate(flat, 1):
        right = options.get("right", right)
        if kind == 1:
            directory += entry(name, 1, right, child, 0, 0)
            continue
        chain = chains[options.get("shares", index)]
        size = options.get("size", max(len(data), 4096))
        directory += entry(name, 2, right, 0xFFFFFFFF, base + chain[0], size)
    directory = directory.ljust(directory_sectors * 512, b"\0")
    return header + struct.pack("<%dI" % len(fat), *fat) + directory + b"".join(laid)


def players_stream(biff8=True, replace=None, extra=(), **book):
    """The workbook stream of a header row and two players; `replace` swaps
    the record at its index (0: A1 ... 5: B3) for others, `extra` come after."""
    cells = [label(0, 0, "Name", biff8), label(0, 1, "Vorname", biff8), label(1, 0, "Schulz", biff8),
             label(1, 1, "Jörg", biff8), label(2, 0, "Meier", biff8), label(2, 1, "Eva", biff8)]
    if replace:
        at, records = replace
        cells[at:at + 1] = records
    return biff_book(cells + list(extra), biff8, **book)


def players_biff(biff8=True, **stream):
    """players_stream() as an .xls."""
    return compound_file("Workbook" if biff8 else "Book", players_stream(biff8, **stream))


def bof(kind, biff8=True):
    if biff8:
        return record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))
    return record(0x0809, struct.pack("<HHHH", 0x0500, kind, 0x0DBB, 0x07CC))


EOF_RECORD = record(0x000A, b"")


def biff_workbook(sheets, biff8=True, head=b"", entries=None):
    """The workbook stream of `sheets`, each (name, kind of its sheet entry:
    0 worksheet, 2 chart; kind of its BOF: 0x10 worksheet, 0x20 chart; its
    records between BOF and EOF), in this order; `head` are records of the
    globals before the sheet entries; `entries` picks for each entry the
    sheet it names (default: its own)."""
    globals_head = bof(0x0005, biff8) + record(0x0042, struct.pack("<H", 1200 if biff8 else 1252)) + head
    names = [biff_text(name, biff8, 1) for name, *_ in sheets]
    at = len(globals_head) + sum(4 + 6 + len(name) for name in names) + len(EOF_RECORD)
    starts, substreams = [], b""
    for _, _, bof_kind, records in sheets:
        starts.append(at + len(substreams))
        substreams += bof(bof_kind, biff8) + records + EOF_RECORD
    picked = entries or range(len(sheets))
    entry_records = b"".join(record(0x0085, struct.pack("<IBB", starts[i], 0, sheets[n][1]) + names[n])
                             for n, i in enumerate(picked))
    return globals_head + entry_records + EOF_RECORD + substreams


def xls(sheets, biff8=True, **book):
    return compound_file("Workbook" if biff8 else "Book", biff_workbook(sheets, biff8, **book))


def formula(row, column, result, xf=0, tokens=None):
    """A FORMULA record whose stored result is `result`: a number, or the
    eight bytes of a text (0), yes/no (1), error (2) or empty text (3); its
    tokens of the same kind (1, 1&1, TRUE, the error) unless given."""
    if tokens is None and isinstance(result, float):
        tokens = b"\x1e\x01\x00"
    elif tokens is None:
        tokens = {0: b"\x1e\x01\x00\x1e\x01\x00\x08", 1: b"\x1d\x01", 2: b"\x1c" + result[2:3],
                  3: b"\x1e\x01\x00\x1e\x01\x00\x08"}[result[0]]
    result = struct.pack("<d", result) if isinstance(result, float) else result
    return record(0x0006, struct.pack("<HHH", row, column, xf) + result + struct.pack("<HIH", 0, 0, len(tokens)) + tokens)


def special_result(kind, value=0):
    return struct.pack("<BBBBHH", kind, 0, value, 0, 0, 0xFFFF)


def text_formula(row, column, text, biff8=True, wide=False):
    """A FORMULA record with a text result, the STRING record holding it."""
    return formula(row, column, special_result(0)) + record(0x0207, biff_text(text, biff8, wide=wide))


def boolerr(row, column, value, error=False):
    return record(0x0205, struct.pack("<HHHBB", row, column, 0, value, error))


def rich_label(row, column, text, biff8=True):
    """An RSTRING record: the text, then its runs of formatting."""
    runs = struct.pack("<HHHH", 2, 1, 0, 0) if biff8 else struct.pack("<BBBBB", 2, 0, 1, 2, 0)
    count = struct.pack("<H", 2) if biff8 else b""
    return record(0x00D6, struct.pack("<HHH", row, column, 0) + biff_text(text, biff8) + count + runs)


def shared_texts(texts):
    """An SST record and the CONTINUE records it runs on into, of at most
    8,224 bytes each; a text's characters carry on in the next with a byte of
    flags before them, as Excel writes it."""
    records, body = [], struct.pack("<II", len(texts), len(texts))
    for text in texts:
        wide = any(ord(c) > 255 for c in text)
        header = struct.pack("<HB", len(text), 1 if wide else 0)
        if len(body) + len(header) + (2 if wide else 1) > 8224:
            records.append(body)
            body = b""
        body += header
        for c in text:
            unit = c.encode("utf-16-le" if wide else "latin-1")
            if len(body) + len(unit) > 8224:
                records.append(body)
                body = b"\x01" if wide else b"\x00"
            body += unit
    records.append(body)
    return record(0x00FC, records[0]) + b"".join(record(0x003C, r) for r in records[1:])


def labelsst(row, column, index):
    return record(0x00FD, struct.pack("<HHHI", row, column, 0, index))


def formats_and_cell_formats(biff8):
    """A number format "hh:mm" (164) and three cell formats: General, the
    built-in date 14 and 164."""
    time = record(0x041E, struct.pack("<H", 164) + biff_text("hh:mm", biff8, 2 if biff8 else 1))
    xf = lambda fmt: record(0x00E0, struct.pack("<HH", 0, fmt) + bytes(16 if biff8 else 12))
    return time + xf(0) + xf(14) + xf(164)


def formulas_xls(biff8):
    """Formulas of every result kind, rich text, yes/no and error values: the
    cells that once read empty or wrong."""
    # In BIFF8 a formula's text runs on into a CONTINUE record, in UTF-16 there.
    continued = formula(3, 0, special_result(0)) + record(0x0207, struct.pack("<HB", 7, 0) + b"Sch") \
        + record(0x003C, b"\x01" + "äfer".encode("utf-16-le")) if biff8 else text_formula(3, 0, "Schäfer", False)
    cells = [label(0, c, name, biff8) for c, name in
             enumerate(["Name", "Vorname", "Verein", "Geburtstag", "Zeit", "Aktiv", "Quote"])]
    cells += [text_formula(1, 0, "Müller", biff8), text_formula(1, 1, "Jürgen", biff8, wide=True),
              rich_label(1, 2, "TTC Großdorf", biff8), formula(1, 3, 30748.0, xf=1), formula(1, 4, 0.75, xf=2),
              boolerr(1, 5, 1), boolerr(1, 6, 0x07, True),
              text_formula(2, 0, "Özdemir", biff8),
              formula(2, 1, special_result(3)) if biff8 else text_formula(2, 1, "", biff8),
              label(2, 2, "", biff8), formula(2, 3, 1433.5), boolerr(2, 4, 0),
              formula(2, 5, special_result(1, 0)), formula(2, 6, special_result(2, 0x2A)),
              continued, rich_label(3, 1, "Weiß", biff8), formula(3, 2, 1520.0),
              formula(3, 5, special_result(1, 1)), formula(3, 6, special_result(2, 0x17))]
    return xls([("Meldungen", 0, 0x10, dimensions(4, 7, biff8) + b"".join(cells))], biff8,
               head=formats_and_cell_formats(biff8))


def players_records(biff8=True):
    return [label(0, 0, "Name", biff8), label(0, 1, "Vorname", biff8), label(1, 0, "Schulz", biff8),
            label(1, 1, "Jörg", biff8), label(2, 0, "Meier", biff8), label(2, 1, "Eva", biff8)]


def chart_sheet_first(biff8, chart_dimensions=None):
    """A chart sheet before the worksheet, which holds a chart of its own
    between its cells."""
    chart = chart_dimensions or dimensions(3, 3, biff8)
    embedded = bof(0x0020, biff8) + dimensions(2, 2, biff8) + EOF_RECORD
    cells = players_records(biff8)
    return xls([("Diagramm", 2, 0x20, chart),
                ("Meldungen", 0, 0x10, dimensions(10, 4, biff8) + b"".join(cells[:3]) + embedded
                 + b"".join(cells[3:]))], biff8)


def shared_text_players(long_text):
    """Players whose cells name shared texts; A2 the long one."""
    texts = ["Name", "Vorname", long_text, "Eva", "Meier"]
    cells = [labelsst(0, 0, 0), labelsst(0, 1, 1), labelsst(1, 0, 2), labelsst(1, 1, 3), labelsst(2, 0, 4),
             labelsst(2, 1, 3)]
    return xls([("Meldungen", 0, 0x10, dimensions(3, 2) + b"".join(cells))], head=shared_texts(texts))


def nul_across_sectors():
    """A NUL in a label in UTF-16 whose two bytes lie in two sectors, the
    second and third of the stream swapped in the file, so that the byte after
    the first sector in the file is the "o" of the label "Vorname"."""
    def stream(first, second):
        cells = [label(0, 2, "x" * first), label(1, 0, "Sch\0fer", wide=True), label(1, 2, "y" * second),
                 label(0, 0, "Name"), label(0, 1, "Vorname"), label(1, 1, "Eva")]
        return biff_book(cells)
    first = next(n for n in range(1, 1000) if stream(n, 1).index("S\0c\0h\0\0\0".encode()) + 6 == 511)
    second = next(n for n in range(1, 1000) if stream(first, n).index(b"Vorname") + 1 == 1024)
    return compound_file("Workbook", stream(first, second), order=[0, 2, 1] + list(range(3, 8)))


def xls_read_as_shown():
    """The .xls cells that once read empty or wrong, or not at all, and
    the files that lie about their cells or sheets."""
    write("corpus/sheetreader", "formulas_biff8.xls", formulas_xls(True))
    write("corpus/sheetreader", "formulas_biff5.xls", formulas_xls(False))
    write("corpus/sheetreader", "no_dimensions_biff8.xls", players_biff(sheet_dimensions=b""))
    write("corpus/sheetreader", "no_dimensions_biff5.xls", players_biff(False, sheet_dimensions=b""))
    write("corpus/sheetreader", "chart_sheet_first_biff8.xls", chart_sheet_first(True))
    write("corpus/sheetreader", "chart_sheet_first_biff5.xls", chart_sheet_first(False))
    write("corpus/sheetreader", "shared_text_over_two_records.xls", shared_text_players("y" * 9000))
    book = nul_across_sectors()
    write("corpus/sheetreader", "nul_across_two_sectors.xls", book)
    # A text over three records, once read from memory never written.
    write("crashes/sheetreader", "shared_text_over_three_records.xls", shared_text_players("ж" * 8300))
    # A range past the format's grid: the row loop ran four billion times.
    write("crashes/sheetreader", "dimensions_of_4294967280_rows.xls",
          players_biff(sheet_dimensions=record(0x0200, struct.pack("<IIHHH", 0, 0xFFFFFFF0, 0, 0, 0))))
    write("crashes/sheetreader", "chart_dimensions_of_4294967280_rows.xls",
          chart_sheet_first(True, record(0x0200, struct.pack("<IIHHH", 0, 0xFFFFFFF0, 0, 0, 0))))
    write("crashes/sheetreader", "biff5_dimensions_of_16385_rows.xls",
          players_biff(False, sheet_dimensions=dimensions(16385, 4, False)))
    # No range: the grid up to the last cell, for which room was once made.
    write("crashes/sheetreader", "no_dimensions_cell_in_iv65536.xls",
          players_biff(sheet_dimensions=b"", extra=[label(65535, 255, "x")]))
    # A cell before DIMENSIONS, once left out.
    write("crashes/sheetreader", "cell_a1_before_dimensions.xls",
          players_biff(sheet_dimensions=b"", replace=(1, [label(0, 1, "Vorname"), dimensions(10, 4)])))
    # Too short to name its cell.
    write("crashes/sheetreader", "label_of_2_bytes.xls", players_biff(replace=(4, [record(0x0204, b"\x02\0")])))
    # Flags of rich text and an extension, with which the text reads 2 and 4
    # bytes later, past the record.
    meier = label(2, 0, "Meier")
    write("crashes/sheetreader", "label_flagged_as_rich_text.xls",
          players_biff(replace=(4, [meier[:4 + 8] + b"\x08" + meier[4 + 9:]])))
    write("crashes/sheetreader", "format_flagged_with_extension.xls",
          players_biff(formats=[record(0x041E, struct.pack("<HHB", 164, 8, 0x04) + b"dd.mm.yy")]))
    string = text_formula(2, 0, "Meier")
    write("crashes/sheetreader", "string_flagged_as_rich_text.xls",
          players_biff(replace=(4, [string[:-6] + b"\x0c" + string[-5:]])))
    write("crashes/sheetreader", "formula_without_its_text.xls",
          players_biff(replace=(4, [formula(2, 0, special_result(0))])))
    write("crashes/sheetreader", "two_entries_for_one_sheet.xls",
          xls([("A", 0, 0x10, dimensions(3, 2) + b"".join(players_records())),
               ("B", 0, 0x10, dimensions(1, 1) + label(0, 0, "B"))], entries=[1, 1]))
    write("crashes/sheetreader", "unknown_error_value.xls", players_biff(extra=[boolerr(2, 2, 0x99, True)]))
    # Saved with a password: the records after FILEPASS are encrypted.
    write("crashes/sheetreader", "saved_with_a_password.xls",
          xls([("Meldungen", 0, 0x10, dimensions(3, 2) + b"".join(players_records()))],
              head=record(0x002F, struct.pack("<HHH", 1, 1, 1) + bytes(48))))
    write("crashes/sheetreader", "entry_of_no_worksheet.xls",
          xls([("Meldungen", 0, 0x20, dimensions(3, 2) + b"".join(players_records()))]))
    # A name as a formula saved with 0 as its result, which would import as "0".
    write("crashes/sheetreader", "stale_text_formulas_biff8.xls", stale_formulas(True))
    write("crashes/sheetreader", "stale_text_formulas_biff5.xls", stale_formulas(False))
    # A name that holds the name of an encrypted package's stream.
    write("corpus/sheetreader", "name_encryptedpackage.xls",
          players_biff(replace=(4, [label(2, 0, "EncryptedPackage", wide=True)])))
    workbook_entries()


def sheet_starts(stream):
    """Where the sheets of a workbook stream begin, by its sheet entries."""
    at, starts = 0, []
    while at + 4 <= len(stream):
        kind, size = struct.unpack_from("<HH", stream, at)
        if kind == 0x0085:
            starts.append(struct.unpack_from("<I", stream, at + 4)[0])
        at += 4 + size
    return starts


def workbook_entries():
    """Compound files whose stated size, workbook entries and sector chains
    disagree. The reader takes the stream "Workbook" of the root storage
    (letter case aside), else "Book", exactly as long as its entry states: a
    hostile book beside it or in another storage is never read, two entries of
    one name, a chain too short, shared or a directory in a circle refuse the
    file. The book that once read past a buffer (a label claiming 65,535
    characters) stands beside sound ones."""
    good, good5 = players_stream(), players_stream(False)
    other, other5 = biff_book([label(0, 0, "falsch")]), biff_book([label(0, 0, "falsch", False)], False)
    overflowing = players_stream(replace=(4, [label(2, 0, "Meier", claimed=65535, wide=True)]))
    storage = {"storage": True}
    cases = {
        "book_before_workbook.xls": [("Book", overflowing), ("Workbook", good)],
        "workbook_before_book.xls": [("Workbook", good), ("Book", overflowing)],
        "workbook_in_capitals.xls": [("WORKBOOK", good)],
        "book_then_workbook_in_small_letters.xls": [("Book", other5), ("workbook", good)],
        "book_alone_in_capitals.xls": [("BOOK", good5)],
        "workbook_twice.xls": [("Workbook", good), ("WorkBook", other)],
        "book_twice.xls": [("Book", good5), ("Book", other5)],
        "workbook_only_in_a_storage.xls": [("MBD0000A1B2", [("Workbook", good)], storage)],
        "workbook_in_a_storage_and_the_root.xls": [("MBD0000A1B2", [("Workbook", overflowing)], storage),
                                                   ("Workbook", good)],
        "stated_size_past_the_chain.xls": [("Workbook", good, {"size": 6000})],
        "chain_longer_than_the_stated_size.xls": [("Workbook", good.ljust(4096, b"\0") + overflowing * 4,
                                                   {"size": 4096})],
        "two_entries_share_a_chain.xls": [("Workbook", good), ("Book", b"", {"shares": 1})],
        "directory_in_a_circle.xls": [("Book", other5), ("Workbook", good, {"right": 1})],
        "stated_size_below_4096_in_sectors.xls": [("Workbook", good, {"size": len(good)})],
    }
    for name, entries in cases.items():
        write("crashes/sheetreader", name, compound(entries))
    # Sound books of two streams, as seeds: Excel 97's book kept for Excel 95 too.
    write("corpus/sheetreader", "workbook_and_book.xls", compound([("Workbook", good), ("Book", good5)]))
    write("corpus/sheetreader", "book_then_workbook.xls", compound([("Book", other5), ("Workbook", good)]))

    # 120 players on the first sheet and seven sheets behind it, each claiming
    # the grid to IV65536 with a cell there: read whole, and with the stated
    # size ending after the first sheet.
    rows = [label(0, 0, "Name"), label(0, 1, "Vorname")]
    for row in range(1, 121):
        rows += [label(row, 0, "Spieler %d" % row), label(row, 1, "Vorname %d" % row)]
    sheets = [("Meldungen", 0, 0x10, dimensions(121, 2) + b"".join(rows))]
    sheets += [("Blatt %d" % n, 0, 0x10, dimensions(65536, 256) + label(65535, 255, "x")) for n in range(2, 9)]
    stream = biff_workbook(sheets)
    write("crashes/sheetreader", "seven_sheets_claiming_iv65536.xls", compound([("Workbook", stream)]))
    write("crashes/sheetreader", "stated_size_ends_after_the_first_sheet.xls",
          compound([("Workbook", stream, {"size": sheet_starts(stream)[1]})]))
    # More sheet entries than a workbook may hold, each naming a sheet of its own.
    many = [("Meldungen", 0, 0x10, dimensions(3, 2) + b"".join(players_records()))]
    many += [("B%d" % n, 0, 0x10, b"") for n in range(10000)]
    write("crashes/sheetreader", "sheets_10001.xls", compound([("Workbook", biff_workbook(many))]))


def stale_formulas(biff8):
    """Names as formulas =C2&"" and =C3&"" saved with 0 as their results,
    the second a shared formula of the first; the names typed in column C."""
    if biff8:
        ref = lambda row: struct.pack("<BHH", 0x44, row, 0xC002)
        text = b"\x17\x00\x00"
    else:
        ref = lambda row: struct.pack("<BHB", 0x44, 0xC000 | row, 2)
        text = b"\x17\x00"
    relative = b"\x4c" + (struct.pack("<HH", 0, 0xC002) if biff8 else struct.pack("<HB", 0xC000, 2))
    tokens = relative + text + b"\x08"
    shared = record(0x04BC, struct.pack("<HHBBBBH", 2, 3, 0, 0, 0, 2, len(tokens)) + tokens)
    exp = struct.pack("<BHH", 0x01, 2, 0)
    cells = [label(0, 0, "Name", biff8), label(0, 1, "Vorname", biff8),
             formula(1, 0, 0.0, tokens=ref(1) + text + b"\x08"), label(1, 1, "Jörg", biff8), label(1, 2, "Schulz", biff8),
             formula(2, 0, 0.0, tokens=exp) + shared, label(2, 1, "Eva", biff8), label(2, 2, "Meier", biff8),
             formula(3, 0, 0.0, tokens=exp), label(3, 1, "Lena", biff8), label(3, 2, "Weiß", biff8)]
    return compound_file("Workbook" if biff8 else "Book", biff_book(cells, biff8))


def docx(document):
    """A .docx of just its main document part, named by the package's relationships."""
    out = io.BytesIO()
    with Zip(out) as z:
        z.writestr("_rels/.rels", '<Relationships xmlns="%s"><Relationship Id="r1" Type="%s/officeDocument" '
                   'Target="word/document.xml"/></Relationships>' % (PKG, REL))
        z.writestr("word/document.xml", document)
    return out.getvalue()


def directory_names_first_header(archive):
    """Every entry of the zip's central directory names the first entry's local
    header, so each but the first points at another entry's header."""
    data = bytearray(archive)
    end = data.rindex(b"PK\x05\x06")
    at = struct.unpack_from("<I", data, end + 16)[0]
    while data[at:at + 4] == b"PK\x01\x02":
        struct.pack_into("<I", data, at + 42, 0)
        names, extra, comment = struct.unpack_from("<HHH", data, at + 28)
        at += 46 + names + extra + comment
    return bytes(data)


def attributes(count):
    """`count` attributes of distinct short names, each with an empty value."""
    return "".join(' a%x=""' % i for i in range(count))


def costly_xml():
    """XML that is small but costs the parser seconds: nesting two million
    deep, a tag of 100,000 attributes, a root of 60,000 attributes, many
    relationships."""
    deep = "<i>" * 2000000
    wide = "<row r=\"1\"%s/>" % attributes(100000)
    write("crashes/sheetreader", "sheet_nested_2_million.xlsx", xlsx([("A", deep)]))
    write("crashes/sheetreader", "start_tag_of_100000_attributes.xlsx", xlsx([("A", wide)]))
    out = io.BytesIO()
    with Zip(out) as z:
        z.writestr("_rels/.rels", '<Relationships xmlns="%s"><Relationship Id="r1" Type="%s/officeDocument" '
                   'Target="xl/workbook.xml"/></Relationships>' % (PKG, REL))
        z.writestr("xl/workbook.xml", '<workbook xmlns="%s"><sheets/></workbook>' % MAIN)
        z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="%s">%s</Relationships>' % (
            PKG, "".join('<Relationship Id="%x" Type="t" Target="s"/>' % min(i, 20000) for i in range(1500000))))
    write("crashes/sheetreader", "relationships_1500000.xlsx", out.getvalue())

    body = '<w:body><w:p><w:r><w:t>Verein</w:t></w:r></w:p>%s</w:body>'
    word = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
    write("crashes/registrationform", "document_nested_2_million.docx",
          docx('<w:document %s>%s</w:document>' % (word, body % deep)))
    write("crashes/registrationform", "start_tag_of_100000_attributes.docx",
          docx('<w:document %s>%s</w:document>' % (word, body % ("<w:p%s/>" % attributes(100000)))))

    envelope = ('<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/"%s><e:Body><r:GetKlassenResponse '
                'xmlns:r="urn:x"><return>#-#</return></r:GetKlassenResponse></e:Body></e:Envelope>')
    write("crashes/live_soap", "envelope_of_60000_attributes.xml", (envelope % attributes(60000)).encode())
    definitions = ('<definitions xmlns="http://schemas.xmlsoap.org/wsdl/"%s><service name="IServerInfoservice"/>'
                   '</definitions>')
    write("crashes/live_soap", "description_of_60000_attributes.xml", (definitions % attributes(60000)).encode())
    write("crashes/live_soap", "description_nested_10000.xml",
          (definitions % "").replace("<service", nested(10000, "") + "<service").encode())


def declared_utf16(xml):
    """`xml` in UTF-16LE after an XML declaration of "utf-16" in UTF-16BE
    without a byte order mark: big-endian to the look before the parser, and
    little-endian to the parser once it has read the declaration."""
    return '<?xml version="1.0" encoding="utf-16"?>'.encode("utf-16-be") + xml.encode("utf-16-le")


def http_reply(piece, head, body):
    """An input of the http_reply target: the piece size, then a reply of
    status 200 with these header lines and this body."""
    return (bytes([piece]) + b"HTTP/1.1 200 OK\r\n" + head + b"Content-Length: %d\r\n\r\n" % len(body)
            + body)


def declared_encodings_and_references():
    """Markup hidden from the bounds by a declared encoding (2,000 levels and
    a tag of 4,000 attributes), a result given by reference, replies packed in
    two gzip members or followed by more than the packed data, a body framed
    by its length under "identity"; and LibreOffice's workbook in Strict Open
    XML as a seed."""
    costly = nested(2000) + "<i%s/>" % attributes(4000)
    out = io.BytesIO()
    with Zip(out) as z:
        z.writestr("_rels/.rels", '<Relationships xmlns="%s"><Relationship Id="r1" Type="%s/officeDocument" '
                   'Target="xl/workbook.xml"/></Relationships>' % (PKG, REL))
        z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="A" sheetId="1" '
                   'r:id="s1"/></sheets></workbook>' % (MAIN, REL))
        z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="%s"><Relationship Id="s1" '
                   'Type="%s/worksheet" Target="worksheets/sheet1.xml"/></Relationships>' % (PKG, REL))
        z.writestr("xl/worksheets/sheet1.xml", declared_utf16(
            '<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>%s</t></is></c></row>'
            '</sheetData></worksheet>' % (MAIN, costly)))
    write("crashes/sheetreader", "utf16_declared_without_a_mark.xlsx", out.getvalue())
    write("crashes/registrationform", "utf16_declared_without_a_mark.xml", declared_utf16(
        '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r>'
        '<w:t>%s</w:t></w:r></w:p></w:body></w:document>' % costly))
    envelope = ('<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/"><e:Body><r:GetKlassenResponse '
                'xmlns:r="urn:x"><return>%s</return></r:GetKlassenResponse></e:Body></e:Envelope>')
    write("crashes/live_soap", "utf16_declared_without_a_mark.xml", declared_utf16(envelope % costly))
    write("crashes/live_soap", "result_by_reference.xml", (
        '<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/" '
        'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><e:Body '
        'e:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><r:GetKlassenResponse xmlns:r="urn:x">'
        '<return href="#1"/></r:GetKlassenResponse><multiRef id="1" xsi:type="xsd:string">#-#</multiRef>'
        '</e:Body></e:Envelope>').encode())

    reply = b"<e:Envelope xmlns:e='http://schemas.xmlsoap.org/soap/envelope/'><e:Body/></e:Envelope>"
    members = gzip.compress(reply[:30], mtime=0) + gzip.compress(reply[30:], mtime=0)
    write("crashes/http_reply", "gzip_of_two_members", http_reply(3, b"Content-Encoding: gzip\r\n", members))
    write("crashes/http_reply", "gzip_then_bytes_of_no_member",
          http_reply(5, b"Content-Encoding: gzip\r\n", gzip.compress(reply, mtime=0) + b"<x/>"))
    write("crashes/http_reply", "identity_with_a_length",
          http_reply(7, b"Transfer-Encoding: identity\r\n", reply))
    # One of the organisers' sheets of the tests, beside those copied in main().
    write("corpus/sheetreader", "players-libreoffice-strict.xlsx", fixture("players-libreoffice-strict.xlsx"))


def main():
    costly_xml()
    xls_read_as_shown()
    declared_encodings_and_references()
    # A reply packed as a transfer coding before its chunks, cut into pieces of 4 bytes.
    packed = gzip.compress(b"<e:Envelope xmlns:e='http://schemas.xmlsoap.org/soap/envelope/'><e:Body/></e:Envelope>",
                           mtime=0)
    write("corpus/http_reply", "gzip_transfer_coding_in_chunks",
          b"\x03HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n%x\r\n%s\r\n0\r\n\r\n" % (len(packed), packed))
    deep = nested(60000)
    write("crashes/sheetreader", "inline_text_nested_60000.xlsx",
          xlsx([("A", '<row r="1"><c r="A1" t="inlineStr"><is><t>%s</t></is></c></row>' % deep)]))
    write("crashes/sheetreader", "shared_text_nested_60000.xlsx",
          xlsx([("A", '<row r="1"><c r="A1" t="s"><v>0</v></c></row>')], shared="<si><t>%s</t></si>" % deep))
    run = "A" * (2 * 1024 * 1024)
    write("crashes/sheetreader", "cell_texts_of_2_mib.xlsx",
          xlsx([("A", '<row r="1"><c r="A1" t="inlineStr"><is><t>%s</t></is></c><c r="B1" t="s"><v>0</v></c></row>'
                 % run)], shared="<si><t>%s</t></si>" % run))
    write("crashes/sheetreader", "directory_name_of_66_bytes.xls", patched_xls(long_name(66)))
    write("crashes/sheetreader", "directory_name_of_250_bytes.xls", patched_xls(long_name(250)))
    write("crashes/sheetreader", "sector_chain_in_a_circle.xls", patched_xls(circular_chain))
    write("crashes/sheetreader", "two_sheets_claiming_iv65536.xls", patched_xls(full_grids))
    write("crashes/sheetreader", "one_sheet_claiming_iv65536.xls", patched_xls(first_grid_full))
    write("crashes/sheetreader", "nul_inside_a_name.xls", patched_xls(nul_in_schweiz))
    # Texts that claim more characters than their records hold: once read past
    # a buffer, or from the bytes of the record before.
    write("crashes/sheetreader", "label_claiming_65535_characters.xls",
          players_biff(replace=(4, [label(2, 0, "Meier", claimed=65535, wide=True)])))
    write("crashes/sheetreader", "label_claiming_9_characters_of_5.xls",
          players_biff(replace=(4, [label(2, 0, "Meier", claimed=9)])))
    write("crashes/sheetreader", "biff5_label_claiming_65535_characters.xls",
          players_biff(False, replace=(4, [label(2, 0, "Meier", False, claimed=65535)])))
    write("crashes/sheetreader", "format_claiming_65535_characters.xls",
          players_biff(formats=[record(0x041E, struct.pack("<H", 164) + struct.pack("<H", 65535) + b"\0dd.mm.yy")]))
    # Two labels for A3: "Meier" would be gone.
    write("crashes/sheetreader", "cell_a3_twice.xls", players_biff(extra=[label(2, 0, "Schulz")]))
    # A DIMENSIONS record of 12 bytes that was read in the older layout: a
    # few kilobytes that once built a grid of 16 million cells.
    write("crashes/sheetreader", "dimensions_of_12_bytes.xls",
          players_biff(sheet_dimensions=record(0x0200, struct.pack("<IIHH", 0, 65536, 0, 256))))
    write("corpus/sheetreader", "players_biff8.xls", players_biff())
    write("corpus/sheetreader", "players_biff5.xls", players_biff(False))
    # Cells laid over others: each would drop a player without a word.
    header = '<row r="1"><c r="A1" t="inlineStr"><is><t>Name</t></is></c>' \
             '<c r="B1" t="inlineStr"><is><t>Vorname</t></is></c></row>'
    meier = '<c r="A2" t="inlineStr"><is><t>Meier</t></is></c><c r="B2" t="inlineStr"><is><t>Eva</t></is></c>'
    five_rows = header + "".join('<row r="2"><c r="A2" t="inlineStr"><is><t>Spieler %d</t></is></c>'
                                 '<c r="B2" t="inlineStr"><is><t>Vorname</t></is></c></row>' % i for i in range(5))
    a0 = header + '<row r="2">%s<c r="A0" t="inlineStr"><is><t>Anna</t></is></c></row>' % meier
    a_past = header + '<row r="2">%s<c r="A1048577" t="inlineStr"><is><t>Anna</t></is></c></row>' % meier
    write("crashes/sheetreader", "row_2_five_times.xlsx", xlsx([("A", five_rows)]))
    write("crashes/sheetreader", "reference_without_a_row.xlsx", xlsx([("A", a0)]))
    write("crashes/sheetreader", "reference_past_the_last_row.xlsx", xlsx([("A", a_past)]))
    # Two million filled cells that pack into some hundred kilobytes.
    write("crashes/sheetreader", "two_million_cells.xlsx",
          xlsx([("A", "<row>%s</row>" % ("<c><v>1</v></c>" * 16000) * 125)]))
    for name, data in (("row_2_five_times.xml", five_rows), ("reference_without_a_row.xml", a0),
                       ("reference_past_the_last_row.xml", a_past)):
        write("corpus/sheetreader", name,
              ('<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (MAIN, data)).encode())
    # The organisers' sheets, whole and their first sheet bare.
    for name in ("players.xlsx", "players-libreoffice.xlsx", "players.xls"):
        write("corpus/sheetreader", name, fixture(name))
    write("corpus/sheetreader", "players_sheet1.xml", part_of(fixture("players.xlsx"), "xl/worksheets/sheet1.xml"))
    write("corpus/sheetreader", "players-libreoffice_sheet1.xml",
          part_of(fixture("players-libreoffice.xlsx"), "xl/worksheets/sheet1.xml"))

    env = '<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/"><e:Body>'
    write("crashes/live_soap", "result_nested_100000.xml",
          (env + '<r:GetKlassenResponse xmlns:r="urn:x"><return>%s</return></r:GetKlassenResponse></e:Body>'
           '</e:Envelope>' % nested(100000)).encode())
    write("crashes/live_soap", "faultstring_nested_100000.xml",
          (env + "<e:Fault><faultcode>e:Server</faultcode><faultstring>%s</faultstring></e:Fault></e:Body>"
           "</e:Envelope>" % nested(100000)).encode())

    with open(os.path.join(ROOT, "fuzz", "corpus", "registrationform", "fields.xml"), "rb") as f:
        fields = f.read().decode()
    short_run = "A" * (512 * 1024)
    write("crashes/registrationform", "club_of_512_kib.xml",
          fields.replace("<w:t>TT</w:t>", "<w:t>%s</w:t>" % short_run, 1).encode())
    write("crashes/registrationform", "surname_of_512_kib.xml",
          fields.replace("<w:t>Meier</w:t>", "<w:t>%s</w:t>" % short_run, 1).encode())
    write("crashes/registrationform", "club_nested_60000.xml",
          fields.replace("<w:t>TT</w:t>", "<w:t>%s</w:t>" % deep, 1).encode())
    # Whole returned forms, as the import dialog reads them: a club of one run
    # of 60 MiB that packs into some 60 KB, and an archive whose directory
    # names another entry's local header.
    write("crashes/registrationform", "club_of_60_mib.docx",
          docx(fields.replace("<w:t>TT</w:t>", "<w:t>%s</w:t>" % ("A" * (60 * 1024 * 1024)), 1)))
    write("crashes/registrationform", "directory_names_another_header.docx",
          directory_names_first_header(docx(fields)))
    # The organisers' returned forms, whole and their main document bare.
    for name in ("libreoffice_saved_filled.docx", "libreoffice_saved_twice.docx"):
        write("corpus/registrationform", name, fixture(name))
        write("corpus/registrationform", name.replace(".docx", "_document.xml"),
              part_of(fixture(name), "word/document.xml"))
    write("corpus/registrationform", "club_nested_8.xml",
          fields.replace("<w:t>TT</w:t>", "<w:t>%s</w:t>" % nested(8), 1).encode())

    styles = ('<numFmts><numFmt numFmtId="170" formatCode="&quot;am &quot;d/m/yy"/>'
              '<numFmt numFmtId="172" formatCode="[h]:mm"/></numFmts>'
              '<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="170"/><xf numFmtId="21"/>'
              '<xf numFmtId="172"/></cellXfs>')
    write("corpus/sheetreader", "shared_rich_formats.xlsx", xlsx(
        [("Meldungen", '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>'
                       '<c r="C1" t="inlineStr"><is><r><t>Ver</t></r><r><t>ein</t></r></is></c></row>'
                       '<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" s="1"><v>30000</v></c>'
                       '<c r="C2" s="2"><v>45000.5</v></c><c r="D2" s="3"><v>0.75</v></c>'
                       '<c r="E2" s="4"><v>1.25</v></c><c r="F2" t="b"><v>0</v></c>'
                       '<c r="G2" t="e"><v>#WERT!</v></c><c r="H2" t="d"><v>2024-02-29T00:00:00</v></c></row>'),
         ("Zweites", '<row r="1"><c r="A1" t="inlineStr"><is><t>nicht gelesen</t></is></c></row>')],
        shared='<si><t>Name</t></si><si><r><t>Vor</t></r><r><t>name</t></r><rPh><t>x</t></rPh></si>'
               '<si><t xml:space="preserve"> Müller </t></si>',
        styles=styles))
    write("corpus/sheetreader", "date1904_stray_far_cell.xlsx", xlsx(
        [("A", '<row r="1"><c r="A1" t="inlineStr"><is><t>Name</t></is></c><c r="XFD1"><v>1</v></c></row>'
               '<row><c s="1"><v>0</v></c><c><v>-1.5E+3</v></c></row>')],
        styles='<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs>',
        workbook_pr='<workbookPr date1904="true"/>'))
    write("corpus/sheetreader", "stray_far_cell.xml",
          b'<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="XFD1" t="s"><v>1</v></c></row>'
          b'<row r="3"><c r="B3"><v>2</v></c></row><row r="1048576"><c r="C1048576"><v>3</v></c></row>'
          b'</sheetData></worksheet>')


if __name__ == "__main__":
    main()
