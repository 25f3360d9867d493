#!/usr/bin/env python3
"""Writes the older divider page's data files: "impimage.vek" (a placeable
Windows metafile, the divider's picture) and "impentet.vek" (the RTF fragment
of the divider page). Run from this folder; the files are shipped as written."""
import struct

W, H = 193, 125  # 51 x 33 mm at 96 units an inch


def record(function, words=b""):
    return struct.pack("<IH", (6 + len(words)) // 2, function) + words


def rgb(r, g, b):
    return r | (g << 8) | (b << 16)


def metafile():
    recs, objects = [], 0

    def brush(colour):
        recs.append(record(0x02FC, struct.pack("<HIH", 0, colour, 0)))

    def pen(colour, width=1, style=0):
        recs.append(record(0x02FA, struct.pack("<HhhI", style, width, 0, colour)))

    def select(i):
        recs.append(record(0x012D, struct.pack("<H", i)))

    def delete(i):
        recs.append(record(0x01F0, struct.pack("<H", i)))

    def rect(l, t, r, b):
        recs.append(record(0x041B, struct.pack("<hhhh", b, r, t, l)))

    def ellipse(l, t, r, b):
        recs.append(record(0x0418, struct.pack("<hhhh", b, r, t, l)))

    def polygon(points):
        recs.append(record(0x0324, struct.pack("<h", len(points)) + b"".join(struct.pack("<hh", x, y) for x, y in points)))

    recs.append(record(0x020B, struct.pack("<hh", 0, 0)))
    recs.append(record(0x020C, struct.pack("<hh", H, W)))
    # Each object created takes slot 0 once the previous one is deleted.
    def fill(colour, shape, *args):
        pen(colour); select(0); brush(colour); select(1)
        shape(*args)
        delete(0); delete(1)

    fill(rgb(244, 244, 246), rect, 0, 0, W, H)
    fill(rgb(222, 226, 232), ellipse, 108, 4, 190, 86)
    fill(rgb(200, 207, 217), ellipse, 124, 20, 174, 70)
    bars = [(18, 70), (44, 52), (70, 38), (96, 24)]
    shades = [rgb(176, 186, 199), rgb(150, 162, 178), rgb(121, 135, 154), rgb(92, 108, 130)]
    for (x, top), colour in zip(bars, shades):
        fill(colour, rect, x, top, x + 20, 108)
    fill(rgb(70, 84, 104), polygon, [(12, 112), (181, 112), (181, 116), (12, 116)])
    body = b"".join(recs) + record(0x0000)
    size_words = (18 + len(body)) // 2
    max_record = max(struct.unpack_from("<I", r)[0] for r in recs)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, size_words, 2, max_record, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, W, H, 96, 0)
    checksum = 0
    for (w,) in struct.iter_unpack("<H", placeable):
        checksum ^= w
    return placeable + struct.pack("<H", checksum) + header + body


def hexlines(data, count):
    text = data.hex()
    width = -(-len(text) // count)
    width += width % 2
    lines = [text[i:i + width] for i in range(0, len(text), width)]
    return lines + [""] * (count - len(lines))


def box_height(title_size):
    """The height in twips of a title box that holds two lines of its bold
    Arial (size in half-points): the longest divider titles ("LES INDEMNITES
    DE FIN DE CARRIERE PREVISIONS ET FINANCEMENT", 137 mm at 11 points) wrap
    once in the box's 125 mm of text. A line is 1.2 times the size; the box
    keeps a margin of 0.05 inch (72 twips) above and below its text. Rounded
    up to 20 twips."""
    lines = 2 * 12 * title_size  # 2 x 1.2 x (size / 2) points x 20 twips
    return -(-(lines + 2 * 72) // 20) * 20


def mark(left_twips, top_twips, title_size, lid, on_page=False):
    """Lines of a title box and three squares: the title on the second and
    fourth lines, the square colours on the 7th, 10th and 13th. Placed from
    the paragraph, or from the page's top-left corner. The box is 130 mm wide
    and two lines high (box_height)."""
    anchor = "\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore" if on_page else \
        "\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore"
    place = "\\shpfhdr0" + anchor + "\\shpwr3\\shpwrk0\\shpfblwtxt0"
    x = left_twips + 1191
    top = top_twips - 60
    height = box_height(title_size)
    lines = [
        "{\\shp{\\*\\shpinst\\shpleft%d\\shptop%d\\shpright%d\\shpbottom%d%s\\shpz3\\shplid%d{\\sp{\\sn shapeType}{\\sv 202}}"
        "{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn fFilled}{\\sv 0}}{\\shptxt \\pard\\plain \\ql\\b\\f1\\fs%d\\lang1036 "
        % (x, top, x + 7371, top + height, place, lid, title_size),
        "TITRE",
        "\\par }}{\\shprslt{\\*\\do\\dobxcolumn\\dobypara\\dodhgt8195\\dptxbx\\dptxlrtb{\\dptxbxtext\\pard\\plain \\ql\\b\\f1\\fs%d\\lang1036 "
        % title_size,
        "TITRE",
        "\\par }\\dpx%d\\dpy%d\\dpxsize7371\\dpysize%d\\dpfillpat0\\dplinehollow}}}" % (x, top, height),
    ]
    for n in range(3):
        left = left_twips + n * 283
        lines += [
            "{\\shp{\\*\\shpinst\\shpleft%d\\shptop%d\\shpright%d\\shpbottom%d%s\\shpz2\\shplid%d{\\sp{\\sn shapeType}{\\sv 1}}"
            % (left, top_twips, left + 170, top_twips + 170, place, lid + 1 + n),
            "{\\sp{\\sn fillColor}{\\sv 26367}}",
            "{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}}}",
        ]
    return lines


def fragment(wmf):
    pict = "{\\pict\\wmetafile8\\picw5100\\pich3300\\picwgoal2892\\pichgoal1871 "
    lines = ["{\\pard\\plain \\ql\\li2892\\sb0\\sa0\\fs20\\lang1036 {\\*\\shppict" + pict]
    lines += hexlines(wmf[22:], 358)                    # lines 1 to 358
    lines += ["}}\\par }"]                              # 359
    lines += ["{\\pard\\plain \\ql\\li0\\sb600\\sa0\\fs20\\lang1036 "]  # 360
    # 361 to 373: the title and the squares, in the page's body.
    block = mark(1247, 0, 22, 1040)
    lines += block[1:2]
    lines[360] += block[0]
    lines += block[2:]
    lines += ["\\par }"]                                # 374
    # 375 to 1253: space down to the foot of the page.
    lines += [""] * (1254 - len(lines))
    lines += ["{\\pard\\plain \\ql\\li0\\sb0\\sa0\\fs16\\lang1036 "]  # 1254
    # The foot of the page: 20 mm from its bottom edge, from the left margin.
    # Kept in a group that readers skip ("{\*\..."): drawn, it repeated the
    # title over the footer's sentence, where the PDF shows the title once.
    foot = mark(1134 + 1247, 15705, 18, 1050, on_page=True)
    foot[0] = "{\\*\\ifctitrepied " + foot[0]
    foot[-1] += "}"
    lines += [foot[0]]                                  # 1255
    lines += foot[1:]                                   # 1256 to 1268
    lines += ["\\par }"]
    assert lines[361] == "TITRE" and lines[363] == "TITRE", (lines[361], lines[363])
    assert lines[1256] == "TITRE" and lines[1258] == "TITRE"
    for n in (366, 369, 372, 1261, 1264, 1267):
        assert "\\sv 26367" in lines[n], n
    return "\r\n".join(lines) + "\r\n"


wmf = metafile()
open("impimage.vek", "wb").write(wmf)
open("impentet.vek", "w", newline="").write(fragment(wmf))
