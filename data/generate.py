#!/usr/bin/env python3
"""Writes the delivered data of the 6347 radio family into this folder.

The files are generated so that the repetitive parts (two languages, five
frequency ranges, the tone tables, the per-block test data) cannot drift
apart. Edit this script, run it, and commit its output:

    python3 data/generate.py            # writes next to this script
    python3 data/generate.py OUTDIR     # writes into OUTDIR (used by checks)

Only the Python standard library is used. The output is byte-for-byte
deterministic: UTF-8 without BOM, LF line ends.
"""

import os
import struct
import sys
import zlib

MODEL = "6347"
MODEL_NAME = "HT-6347"
VERSION = "V1.00"
RELEASE = "2026-12-12"

CN, EN = 1, 2                      # values of [Setting] Language
LANGS = (CN, EN)
LIST_BASE = {CN: 100000, EN: 200000}
LANG_OFFSET = 10000000             # EN block = CN block + this
BLOCK_BASE = 10000000              # first CN block
MODEL_LIST_NUM = 300

# One model (t = 0) with one range per band code of the alignment tool's
# band table. Frequencies in 10 Hz units.
#   code: range code = band code (hex text of slot 7)
#   align: the three alignment frequencies of the band table (MHz text)
RANGES = [
    dict(code="F1", low=13600000, high=17400000, name="HT-6347 VHF",
         default=14500000, step=250000, uhf=False),
    dict(code="F8", low=40000000, high=42000000, name="HT-6347 UHF1",
         default=41000000, step=125000, uhf=True),
    dict(code="F3", low=42000000, high=46000000, name="HT-6347 UHF2",
         default=44000000, step=250000, uhf=True),
    dict(code="F2", low=44000000, high=48000000, name="HT-6347 UHF3",
         default=46000000, step=250000, uhf=True),
    dict(code="F4", low=45000000, high=47000000, name="HT-6347 UHF4",
         default=46000000, step=125000, uhf=True),
]

CHANNELS = 16
TEST_CHANNELS = 16


def mhz(units):
    """10 Hz units to a short MHz text: 13600000 -> '136'."""
    text = "%d.%05d" % (units // 100000, units % 100000)
    return text.rstrip("0").rstrip(".")


def block_number(r, lang):
    cn = BLOCK_BASE + 1000 * r
    return cn if lang == CN else cn + LANG_OFFSET


def bcd(n):
    """Two decimal digits as one packed-BCD byte value: 36 -> 0x36."""
    return (n // 10) * 16 + n % 10


def model_bytes(rng):
    """Model parameter bytes 1..8 (slots 5..12): model code 6347 in BCD,
    range code, channel count, lower and upper band edge in MHz as BCD."""
    lo = rng["low"] // 100000
    hi = rng["high"] // 100000
    return [0x63, 0x47, int(rng["code"], 16), CHANNELS,
            bcd(lo // 100), bcd(lo % 100), bcd(hi // 100), bcd(hi % 100)]


# ---------------------------------------------------------------- texts

TEXT = {
    "description": {
        CN: "{lo}-{hi}MHz {n}信道",
        EN: "{lo}-{hi} MHz, {n} channels",
    },
    "caption": {
        CN: MODEL_NAME + " 编程软件 " + VERSION,
        EN: MODEL_NAME + " Programming Software " + VERSION,
    },
    "grid": {
        CN: "^信道|^接收频率(MHz)|^发射频率(MHz)|^接收亚音|^发射亚音|^宽窄带",
        EN: "^Ch|^Rx Freq (MHz)|^Tx Freq (MHz)|^Decode|^Encode|^W/N",
    },
    "version": {CN: "版本: " + VERSION, EN: "Version: " + VERSION},
    "release": {CN: "发布日期: " + RELEASE, EN: "Release: " + RELEASE},
    "help": {CN: "HELP_6347C.html", EN: "HELP_6347E.html"},
    "bandwidth": {CN: ["宽带", "窄带"], EN: ["Wide", "Narrow"]},
}

# [OptFace] texts 1..33 (0 and 34..60 are read but never shown).
OPT_FACE = {
    1: ("按键提示音", "Beep Tone"),
    2: ("静噪等级", "Squelch Level"),
    3: ("监听键", "Monitor Key"),
    4: ("发射限时", "Time-out Timer"),
    5: ("省电模式", "Battery Save"),
    6: ("开", "On"),
    7: ("关", "Off"),
    8: ("点按监听", "Momentary"),
    9: ("锁定监听", "Toggle"),
    10: ("静噪关闭", "Squelch Off"),
    11: ("确定", "&OK"),
    12: ("可选功能", "Optional Features"),
    13: ("整机设置", "Radio Settings"),
    14: ("存为默认值", "Save as Default"),
    15: ("扫描", "Scan"),
    16: ("关", "Off"),
    17: ("1级", "Level 1"),
    18: ("2级", "Level 2"),
    19: ("3级", "Level 3"),
    20: ("4级", "Level 4"),
    21: ("5级", "Level 5"),
    22: ("6级", "Level 6"),
    23: ("7级", "Level 7"),
    24: ("8级", "Level 8"),
    25: ("功率设置", "Power Settings"),
    26: ("功率切换", "Power Switch"),
    27: ("允许", "Enable"),
    28: ("禁止", "Disable"),
    29: ("发射功率", "TX Power"),
    30: ("高", "High"),
    31: ("低", "Low"),
    32: ("语音提示", "Voice Prompt"),
    33: ("秒", "s"),
}

# Option defaults, slots 501..511 (options 1..11); current values 551..561
# start equal to them.
#   1 beep on, 2 squelch 5, 3 monitor momentary, 4 time-out 60 s,
#   5 battery save on, 6 scan on, 7 high power, 8 power switch enabled,
#   9 voice prompt off, 10/11 (bits 6/7 of the option flag byte) clear.
OPTION_DEFAULTS = [0, 5, 1, 2, 0, 1, 1, 1, 0, 0, 0]

# Test tool texts (test slots 860..886); CN, EN.
TEST_TEXT = {
    700: ("^序号|^接收频率(MHz)|^发射频率(MHz)",
          "^No.|^Rx Freq (MHz)|^Tx Freq (MHz)"),
    850: ("^序号|^调整项目|^当前值|^默认值", "^No.|^Item|^Value|^Default"),
    860: (MODEL_NAME + " 测试调整", MODEL_NAME + " Test & Alignment"),
    861: ("测试频率", "Test Frequency"),
    865: ("测试信道:", "Test Channel:"),
    866: ("参数调整", "Alignment"),
    867: ("调整(&A)", "&Adjust"),
    868: ("确定(&O)", "&OK"),
    869: ("取消(&C)", "&Cancel"),
    870: ("退出测试(&T)", "Leave &Test Mode"),
    871: ("进入测试(&T)", "Enter &Test Mode"),
    872: ("写入当前值", "Write Current Values"),
    873: ("写入默认值(&D)", "Write &Default Values"),
    874: ("退出(&X)", "E&xit"),
    875: ("提示", "Notice"),
    876: ("对讲机无应答,请检查连线及端口!",
          "No answer from the radio. Check cable and port!"),
    877: ("对讲机应答数据错误!", "The radio answered with unexpected data!"),
    878: ("接收频率:", "Rx Frequency:"),
    879: ("发射频率:", "Tx Frequency:"),
    880: ("通信", "Communication"),
    881: ("当前值设为默认值", "Current Value to Default"),
    882: ("测试频率", "Test Frequency"),
    883: ("确定", "OK"),
    884: ("操作:", "Operation:"),
    885: ("全部当前值设为默认值", "All Current Values to Defaults"),
    886: ("^序号|^项目|^数值", "^No.|^Item|^Value"),
}

# Alignment items 1..9: names (CN, EN), VHF default, UHF default.
ALIGN_ITEMS = [
    ("大功率(高端)", "Hi Power @ High Freq", 200, 210),
    ("大功率(中端)", "Hi Power @ Mid Freq", 195, 205),
    ("大功率(低端)", "Hi Power @ Low Freq", 190, 200),
    ("小功率(高端)", "Lo Power @ High Freq", 100, 110),
    ("小功率(中端)", "Lo Power @ Mid Freq", 95, 105),
    ("小功率(低端)", "Lo Power @ Low Freq", 90, 100),
    ("静噪电平", "Squelch Level", 15, 15),
    ("调制度", "TX Deviation", 12, 12),
    ("低电压报警", "Low Battery Level", 10, 10),
]

# ---------------------------------------------------------------- scripts
# The command set is described in docs/command-mode.md.

ENTRY = "TX" + "02" + "TESTMODE".encode("ascii").hex().upper() + "RX06"
IDENTIFY = "TX49RX496347VAVAVAVAVA"   # V1..V4 version and counts, V5 band code
LEAVE = "TX45RX06"


def item_scripts(code):
    """Start, new value, stop for an item whose code the script carries."""
    return ("TX41VA%sVARX06EN" % code, "TX56%sVARX06EN" % code, "TX51VARX06EN")


SCRIPTS = {
    1: "TX54VAVAVARX06EN",                 # T ch FF FF: test mode on channel
    2: ENTRY + IDENTIFY + "RF03F002EN",    # enter, band code to V5, read 0x3F0..0x3FF
    3: "TX54VAFFFFRX06EN",                 # switch test channel (T again)
    4: "EN",
    5: "TX41VAVAVARX06EN",                 # A ch code value
    6: "TX56VAVARX06EN",                   # V code value
    7: "TX51VARX06EN",                     # Q ch
    17: "EN",
    18: LEAVE + "EN",                      # E: no VA, variable bytes are stale
    19: "WF03F002EN",                      # write the alignment block
}
for first_mode, code in ((8, "37"), (11, "38"), (14, "39")):
    for k, script in enumerate(item_scripts(code)):
        SCRIPTS[first_mode + k] = script
for mode in range(20, 26):
    SCRIPTS[mode] = "EN"

OCOM_SCRIPTS = {
    # batch writer: write transfer indexes 1058..1073 to 0x3F0..0x3FF
    "2": ENTRY + IDENTIFY + "WF03F002" + LEAVE + "EN",
    # version reader: radio 0x3B8..0x3BF to transfer indexes 1002..1009
    "100": ENTRY + IDENTIFY + "RF03B801" + LEAVE + "EN",
}

# ---------------------------------------------------------------- tones

CTCSS = [
    670, 719, 744, 770, 797, 825, 854, 885, 915, 948, 974, 1000, 1035,
    1072, 1109, 1148, 1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514,
    1567, 1622, 1679, 1738, 1799, 1862, 1928, 2035, 2107, 2181, 2257,
    2336, 2418, 2503,
]  # the 38 standard tones, tenths of a hertz

DCS = [
    "023", "025", "026", "031", "032", "043", "047", "051", "054", "065",
    "071", "072", "073", "074", "114", "115", "116", "125", "131", "132",
    "134", "143", "152", "155", "156", "162", "165", "172", "174", "205",
    "223", "226", "243", "244", "245", "251", "261", "263", "265", "271",
    "306", "311", "315", "331", "343", "346", "351", "364", "365", "371",
    "411", "412", "413", "423", "431", "432", "445", "464", "465", "466",
    "503", "506", "516", "532", "546", "565", "606", "612", "624", "627",
    "631", "632", "654", "662", "664", "703", "712", "723", "731", "732",
    "734", "743", "754",
]  # the 83 standard codes, octal

CODE_SECTION = "QTDQT_204"
LIST_SECTION = "QTDQTLIST_204"


def tone_table():
    """(code text, display text) for indexes 0..204."""
    table = [("0000", "OFF")]
    for tenths in CTCSS:
        table.append(("%04d" % tenths, "%d.%d" % (tenths // 10, tenths % 10)))
    for flag, suffix in (("8", "N"), ("C", "I")):
        for octal in DCS:
            table.append((flag + octal, "D" + octal + suffix))
    return table


# ---------------------------------------------------------------- writers


def ini_text(sections, header):
    lines = ["; " + line for line in header]
    for name, items in sections:
        if lines:
            lines.append("")
        lines.append("[%s]" % name)
        for key, value in items:
            lines.append("%s=%s" % (key, value))
    return "\n".join(lines) + "\n"


HEADER = [
    "Delivered data of the 6347 radio family.",
    "Generated by data/generate.py: change the generator, not this file.",
]


def setting_section():
    r0 = RANGES[0]
    return [
        ("Language", EN),
        ("COM", 1),
        ("CanGridMouseMove", "no"),
        ("PrintNow", "no"),
        ("FactComProgress", "yes"),
        ("ModelType", 0),
        ("ModelRange", 0),
        ("FreParaFir", block_number(0, EN)),
        ("OptNumMax", len(OPTION_DEFAULTS)),
        ("CompanyCode", "HALVERN"),
        ("ChannelLock", "ShowNo"),
        ("ReadMcuVer", "yes"),
        ("McuVerTool", "MCUT_6347.exe"),
        ("ModelFreFlag", 0),
        ("ModelFreAddr", 978),
        ("FreMin", 10000000),
        ("FreMax", 99900000),
        ("InitDtmfPara", "no"),
        ("EngFont", "Times New Roman"),
        ("ChsFont", "Noto Sans CJK SC"),
        ("GridChFontSize", 10),
        ("ShowReadData", 0),
        ("AutoRwInterval", 2500),
        ("TestItem", 9),
        # Written by the main program before they are needed; delivered
        # consistent with range 0 in English.
        ("FreLow", r0["low"]),
        ("FreHigh", r0["high"]),
        ("ChNumMax", CHANNELS),
        ("ChItemMax", 5),
        ("QTDQT", CODE_SECTION),
        ("QTDQTList", LIST_SECTION),
        ("CtcDcsMax", 204),
        ("DatNum", 1073),
        ("TestChNum", TEST_CHANNELS),
        ("TestItemNum", 2),
        ("OverColor", 255),
        ("DefColor", 0),
    ]


def model_list(lang):
    base = LIST_BASE[lang]
    items = [(base + 0, MODEL_NAME)]
    for r, rng in enumerate(RANGES):
        n = r * 10
        desc = TEXT["description"][lang].format(
            lo=mhz(rng["low"]), hi=mhz(rng["high"]), n=CHANNELS)
        items += [
            (base + n + 1, rng["name"]),
            (base + n + 2, desc),
            (base + n + 3, block_number(r, lang)),
            (base + n + 4, TEXT["caption"][lang]),
            (base + n + 5, rng["code"]),
        ]
    items.append((base + len(RANGES) * 10 + 1, "None"))   # ends the ranges
    items.append((base + 100, "None"))                    # ends the models
    return items


def parameter_block(r, lang):
    rng = RANGES[r]
    wide, narrow = TEXT["bandwidth"][lang]
    slots = {
        3: rng["low"],
        4: rng["high"],
        20: CODE_SECTION,
        21: LIST_SECTION,
        22: 127,            # read blocks 0-67 and 117-127: the whole image
        23: 125,            # write stops before the alignment block 0x3F0
        24: "Grid_6347.png",
        25: "COMM_6347.exe",
        26: 204,
        27: "DATA_6347.dat",
        28: CHANNELS,
        29: 600,
        30: 330,
        31: 300,
        34: 8400,
        35: 8200,
        39: MODEL,
        40: TEXT["grid"][lang],
        42: TEXT["version"][lang],
        43: TEXT["release"][lang],
        44: TEXT["help"][lang],
        45: 255,
        46: 0,
        47: "OPTI_6347.exe",
        48: "FTOD_6347.exe",
        49: "DTOF_6347.exe",
        50: "TEST_6347.exe",
        51: "ShowTestMode",
        52: "ShowHelpTopic",
        53: 1073,
        54: "6347_" + rng["code"],
        55: "HT6347",
        56: "ShowPrintFile",
        57: 0,
        59: 0,
        60: 0,
        61: 0,
        62: "ShowBatchTestVal",
        63: "BATC_6347.exe",
        64: 0,
        65: 0,
        66: 0,
        67: 0,
        70: 5,
        71: 1500,
        72: 1500,
        73: 1300,
        74: 1300,
        75: 1100,
        100: "RxFre",
        102: rng["default"],
        120: "TxFre",
        122: rng["default"],
        140: "CtcssDcsDec",
        142: 0,
        160: "CtcssDcsEnc",
        162: 0,
        180: wide + "|" + narrow,
        181: 2,
        182: 0,
        183: wide,
        184: narrow,
    }
    for k, value in enumerate(model_bytes(rng), start=1):
        slots[4 + k] = value
    for n, value in enumerate(OPTION_DEFAULTS, start=1):
        slots[500 + n] = value
        slots[550 + n] = value
    base = block_number(r, lang)
    return [(base + slot, slots[slot]) for slot in sorted(slots)]


def conf_ini():
    model = [("ModelListNum", MODEL_LIST_NUM)]
    for lang in LANGS:
        model += model_list(lang)
    for lang in LANGS:
        for r in range(len(RANGES)):
            model += parameter_block(r, lang)
    face = []
    for lang in LANGS:
        base = 10000 if lang == CN else 20000
        for i in range(61):
            text = OPT_FACE.get(i, ("", ""))[0 if lang == CN else 1]
            face.append((base + i, text))
    dtmf = [(10000 + j, 0) for j in range(1, 221)]
    dtmf += [(20000 + j, 0) for j in range(1, 221)]
    return ini_text([("Setting", setting_section()), ("Model", model),
                     ("OptFace", face), ("DTMF", dtmf)], HEADER)


def test_frequencies(rng):
    """Receive = transmit frequency of test channels 1..16."""
    first = rng["low"] + 5000            # 50 kHz inside the lower edge
    return [first + (t - 1) * rng["step"] for t in range(1, TEST_CHANNELS + 1)]


def test_block(r, lang):
    rng = RANGES[r]
    li = 0 if lang == CN else 1
    slots = {
        700: TEST_TEXT[700][li],
        701: TEST_CHANNELS,
        702: 2,
        703: 285,
        704: 600,
        705: 1500,
        706: 1500,
    }
    for t, freq in enumerate(test_frequencies(rng), start=1):
        slots[709 + 2 * t] = freq
        slots[710 + 2 * t] = freq
    for i in range(1, 25):
        if i <= len(ALIGN_ITEMS):
            item = ALIGN_ITEMS[i - 1]
            value = item[3] if rng["uhf"] else item[2]
        else:
            value = 0
        slots[800 + i] = value
        slots[824 + i] = value
    for slot, texts in TEST_TEXT.items():
        if slot not in (700,):
            slots[slot] = texts[li]
    for i, item in enumerate(ALIGN_ITEMS, start=1):
        slots[850 + i] = item[li]
    for mode in range(1, 26):
        slots[900 + mode] = SCRIPTS[mode]
    base = block_number(r, lang)
    return [(base + slot, slots[slot]) for slot in sorted(slots)]


def test_ini():
    model = []
    for lang in LANGS:
        for r in range(len(RANGES)):
            model += test_block(r, lang)
    return ini_text([("Model", model), ("TestChTable", [])], HEADER)


def qtdqt_ini():
    table = tone_table()
    codes = [(i, code) for i, (code, _) in enumerate(table)]
    texts = [(i, text) for i, (_, text) in enumerate(table)]
    return ini_text([(CODE_SECTION, codes), (LIST_SECTION, texts)], HEADER)


def ocom_ini():
    config = [
        ("ComResult", 0),
        ("COM", 1),
        ("NowComMode", 2),
        ("TransferData", "OCOM_COMM.dat"),
        ("ShowForm", 0),
    ]
    protocol = list(OCOM_SCRIPTS.items())
    return ini_text([("Config", config), ("Protocol", protocol)], HEADER)


# ---------------------------------------------------------------- picture


def png(width, height, pixel):
    """A truecolour PNG from pixel(x, y) -> (r, g, b)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)                       # filter: none
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return (struct.pack(">I", len(data)) + body
                + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def grid_pixel(x, y):
    """A light tile: the plain grid colour 247,247,247 with a faint blue
    diagonal hatch and a faint dot lattice. The tile repeats seamlessly."""
    r = g = b = 247
    if (x + y) % 12 == 0:
        r, g, b = 238, 241, 247
    if x % 24 == 12 and y % 24 == 12:
        r, g, b = 232, 236, 245
    return (r, g, b)


# ---------------------------------------------------------------- help

# The help pages share one stylesheet; only the font and the line height differ.
HELP_STYLE = """<style>
body {{ font-family: {font}; max-width: 46em; margin: 2em auto; padding: 0 1em; line-height: {line_height}; color: #222; }}
h1 {{ font-size: 1.5em; border-bottom: 2px solid #4a6fa5; padding-bottom: .2em; }}
h2 {{ font-size: 1.15em; color: #2c4c7c; margin-top: 1.6em; }}
table {{ border-collapse: collapse; }}
td, th {{ border: 1px solid #bbb; padding: .2em .6em; text-align: left; }}
kbd {{ border: 1px solid #aaa; border-radius: 3px; padding: 0 .3em; background: #f4f4f4; }}
.note {{ background: #f3f6fb; border-left: 4px solid #4a6fa5; padding: .4em .8em; }}
</style>
"""
HELP_FONT = {EN: ("sans-serif", "1.45"), CN: ('"Noto Sans CJK SC", sans-serif', "1.6")}


HELP = {
    EN: """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>HT-6347 Programming Software - User Guide</title>
{style}</head>
<body>
<h1>HT-6347 Programming Software {version}</h1>
<p>This program reads the memory of an HT-6347 hand-held radio, lets you edit its
channels and optional features, keeps them in data files and writes them back to the radio.</p>

<h2>1. Connecting the radio</h2>
<ol>
<li>Switch the radio off, plug the programming cable into the radio's accessory socket
and into a serial or USB port of the computer, then switch the radio on.</li>
<li>Choose <b>Settings &gt; Communication Port</b> and select the port of the cable
(COM1 to COM16). Ports that cannot be opened are greyed out.</li>
<li>On Linux the port names COM1&hellip;COM16 are mapped to devices in the file
<code>SerialPorts.ini</code> of the data folder, section <code>[SerialPorts]</code>,
for example <code>COM1=/dev/ttyUSB0</code>. Without an entry, COM<i>n</i> is the
<i>n</i>-th serial port of the system. If the port cannot be opened for lack of
permission, add your user to the group that owns the device (usually <code>dialout</code>).</li>
</ol>

<h2>2. Reading and writing</h2>
<ul>
<li><b>Program &gt; Read</b> (toolbar <b>Read</b>) reads the radio. The software then
selects the frequency range that matches the radio and shows its channels.</li>
<li><b>Program &gt; Write</b> (toolbar <b>Write</b>) writes the channels, test channels
and optional features into the radio. The radio's alignment values are never overwritten
by a normal write.</li>
<li><b>Program &gt; Auto Read/Write Radio</b> repeats a read or a write for a series of
radios, with a pause between two radios.</li>
</ul>
<p class="note">Read a radio before you write it for the first time: a write sends the
whole channel memory.</p>

<h2>3. Model and frequency range</h2>
<p><b>Option &gt; Model</b> chooses the frequency range. Changing it clears the channel table.</p>
<table>
<tr><th>Range</th><th>Frequencies</th></tr>
{ranges}
</table>

<h2>4. Editing channels</h2>
<p>The grid shows 16 channels. Columns: receive frequency, transmit frequency, decode
tone, encode tone and bandwidth (W/N).</p>
<ul>
<li>Type a receive frequency in MHz (for example <code>145.0125</code>) to open a channel.
The frequency is rounded to the nearest 5 kHz or 6.25 kHz step. Frequencies outside the
range of the radio are shown in red.</li>
<li>Clear the receive frequency to delete the channel; clear the transmit frequency to
make the channel receive-only.</li>
<li>Double-click the transmit cell of a receive-only channel to copy the receive
frequency; double-click a tone cell to copy the tone of the other side; double-click the
bandwidth cell to switch between Wide and Narrow.</li>
<li>Tones: "None", the 38 standard CTCSS tones (67.0&ndash;250.3 Hz) and the 83 standard
DCS codes, normal (D023N) and inverted (D023I).</li>
<li>Right-click a channel for <b>Open channel</b>, <b>Save as default</b> (the values
of this channel become the defaults of every newly opened channel), <b>Delete channel</b>
and <b>Delete all channels</b>.</li>
<li><b>Option &gt; Lock Channel Interface</b> protects the grid against accidental changes.</li>
</ul>

<h2>5. Optional features</h2>
<p><b>Option &gt; Optional Feature</b> sets the radio-wide features: beep tone, squelch
level, monitor key, time-out timer, battery save, scan, voice prompt, transmit power and
power switching. Right-click the window to store the shown values as defaults.</p>

<h2>6. Files</h2>
<p><b>File &gt; Save As</b> stores the radio's data in a data file (*.dat), which holds
the radio's memory byte for byte; <b>File &gt; Open</b> loads one. <b>File &gt; New</b>
starts with empty channels and default features.</p>

<h2>7. Printing</h2>
<p><b>File &gt; Print</b> prints a cover page, the optional features and the channel table;
choose the parts in the print window.</p>

<h2>8. Language</h2>
<p><b>Settings &gt; Language Settings</b> switches between Chinese and English at once.</p>

<h2>9. Radio version</h2>
<p><b>Option &gt; Radio Version</b> shows the firmware version of the radio, its firmware
date and the date on which it was last written by this software.</p>

<h2>10. Factory functions</h2>
<p><b>Program &gt; Test Frequency</b> edits the 16 test channels that the radio uses
during alignment. <b>Program &gt; Test Mode</b> (after a read or write, with the access
code of the service documentation) opens the alignment tool: choose a test channel, select
an item, press <b>Adjust</b> and move the slider while you measure the radio; <b>OK</b>
keeps the value, <b>Cancel</b> restores it. <b>Program &gt; Batch Write Test Data</b>
writes the reference alignment values into a radio in one step.</p>
<p class="note">Alignment changes the radio's transmit power, deviation and squelch.
Only trained staff with suitable measuring equipment should use these functions.</p>

<h2>Keyboard</h2>
<table>
<tr><td><kbd>Ctrl</kbd>+<kbd>N</kbd> / <kbd>O</kbd> / <kbd>S</kbd></td><td>New, Open, Save</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>R</kbd> / <kbd>W</kbd></td><td>Read, Write</td></tr>
<tr><td><kbd>F2</kbd></td><td>Auto read/write</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>M</kbd></td><td>Model and range</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>F</kbd></td><td>Optional features</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>L</kbd></td><td>Lock the channel interface</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>P</kbd></td><td>Print</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>T</kbd></td><td>Test mode</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>B</kbd></td><td>Batch write test data</td></tr>
<tr><td><kbd>F1</kbd></td><td>This help</td></tr>
<tr><td>arrow keys</td><td>move between the grid cells</td></tr>
</table>
</body>
</html>
""",
    CN: """<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>HT-6347 编程软件 使用说明</title>
{style}</head>
<body>
<h1>HT-6347 编程软件 {version}</h1>
<p>本软件用于读取 HT-6347 对讲机的存储数据，编辑信道和可选功能，保存为数据文件，并写回对讲机。</p>

<h2>1. 连接对讲机</h2>
<ol>
<li>关闭对讲机，将写频线插入对讲机附件插孔和电脑的串口或 USB 口，然后打开对讲机。</li>
<li>选择 <b>设置 &gt; 通信端口</b>，选择写频线所在的端口（COM1 至 COM16）。无法打开的端口显示为灰色。</li>
<li>在 Linux 下，COM1&hellip;COM16 与设备的对应关系写在数据文件夹的 <code>SerialPorts.ini</code>
文件 <code>[SerialPorts]</code> 段中，例如 <code>COM1=/dev/ttyUSB0</code>。没有该项时，COM<i>n</i>
为系统的第 <i>n</i> 个串口。如因权限无法打开端口，请将用户加入设备所属的用户组（通常为 <code>dialout</code>）。</li>
</ol>

<h2>2. 读频与写频</h2>
<ul>
<li><b>编程 &gt; 读频</b>（工具栏 <b>读频</b>）读取对讲机数据，软件自动选择与对讲机相符的频段并显示信道。</li>
<li><b>编程 &gt; 写频</b>（工具栏 <b>写频</b>）将信道、测试信道和可选功能写入对讲机。普通写频不会改写对讲机的调整参数。</li>
<li><b>编程 &gt; 自动读写频率</b> 对多台对讲机连续读频或写频，两台之间可设定间隔时间。</li>
</ul>
<p class="note">第一次写频前请先读频：写频会写入全部信道数据。</p>

<h2>3. 机型与频段</h2>
<p><b>选项 &gt; 机型</b> 选择频段。更换频段会清除信道数据。</p>
<table>
<tr><th>频段</th><th>频率范围</th></tr>
{ranges}
</table>

<h2>4. 编辑信道</h2>
<p>表格显示 16 个信道，各列依次为：接收频率、发射频率、接收亚音、发射亚音、宽窄带。</p>
<ul>
<li>输入接收频率（单位 MHz，例如 <code>145.0125</code>）即开启信道。频率自动取整到最接近的 5 kHz 或 6.25 kHz 步进。超出对讲机频段的频率以红色显示。</li>
<li>清除接收频率即删除该信道；清除发射频率则该信道只接收。</li>
<li>双击只接收信道的发射频率格，复制接收频率；双击亚音格，复制另一侧的亚音；双击宽窄带格，在宽带与窄带之间切换。</li>
<li>亚音：无、38 个标准 CTCSS 亚音（67.0&ndash;250.3 Hz）以及 83 个标准 DCS 数字亚音，正码（D023N）与反码（D023I）。</li>
<li>右击信道可选择 <b>开启信道</b>、<b>存为默认值</b>（该信道的设置成为新开启信道的默认值）、<b>删除信道</b> 和 <b>删除所有信道</b>。</li>
<li><b>选项 &gt; 锁定信道界面</b> 防止误改信道。</li>
</ul>

<h2>5. 可选功能</h2>
<p><b>选项 &gt; 可选功能</b> 设置整机功能：按键提示音、静噪等级、监听键、发射限时、省电模式、扫描、语音提示、发射功率和功率切换。在窗口中右击可将当前值存为默认值。</p>

<h2>6. 文件</h2>
<p><b>文件 &gt; 另存为</b> 将对讲机数据保存为数据文件（*.dat），文件逐字节保存对讲机存储内容；<b>文件 &gt; 打开</b> 读入数据文件；<b>文件 &gt; 新建</b> 清空信道并恢复默认功能。</p>

<h2>7. 打印</h2>
<p><b>文件 &gt; 打印</b> 可打印封面、可选功能和信道表，在打印窗口中选择打印内容。</p>

<h2>8. 语言</h2>
<p><b>设置 &gt; 语言设置</b> 立即在中文与英文之间切换。</p>

<h2>9. 对讲机版本</h2>
<p><b>选项 &gt; 对讲机版本</b> 显示对讲机的 MCU 版本、MCU 日期以及上次用本软件写频的日期。</p>

<h2>10. 生产测试功能</h2>
<p><b>编程 &gt; 测试频率</b> 编辑对讲机调整时使用的 16 个测试信道。<b>编程 &gt; 测试模式</b>（须先读频或写频，并输入维修资料中的密码）打开调整工具：选择测试信道和调整项目，按 <b>调整</b> 后一边测量一边拖动滑块；<b>确定</b> 保存数值，<b>取消</b> 恢复原值。<b>编程 &gt; 批写测试数据</b> 一次将参考调整值写入对讲机。</p>
<p class="note">调整会改变对讲机的发射功率、调制度和静噪。只应由受过培训并具备测量仪器的人员使用。</p>

<h2>快捷键</h2>
<table>
<tr><td><kbd>Ctrl</kbd>+<kbd>N</kbd> / <kbd>O</kbd> / <kbd>S</kbd></td><td>新建、打开、保存</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>R</kbd> / <kbd>W</kbd></td><td>读频、写频</td></tr>
<tr><td><kbd>F2</kbd></td><td>自动读写频率</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>M</kbd></td><td>机型与频段</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>F</kbd></td><td>可选功能</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>L</kbd></td><td>锁定信道界面</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>P</kbd></td><td>打印</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>T</kbd></td><td>测试模式</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>B</kbd></td><td>批写测试数据</td></tr>
<tr><td><kbd>F1</kbd></td><td>本帮助</td></tr>
<tr><td>方向键</td><td>在表格单元之间移动</td></tr>
</table>
</body>
</html>
""",
}


def help_html(lang):
    rows = []
    for rng in RANGES:
        rows.append("<tr><td>%s (%s)</td><td>%s&ndash;%s MHz</td></tr>"
                    % (rng["name"], rng["code"], mhz(rng["low"]), mhz(rng["high"])))
    font, line_height = HELP_FONT[lang]
    style = HELP_STYLE.format(font=font, line_height=line_height)
    return HELP[lang].format(version=VERSION, ranges="\n".join(rows), style=style)


# ---------------------------------------------------------------- main


def outputs():
    return {
        "CONF_6347.ini": conf_ini().encode("utf-8"),
        "QTDQT_6347.ini": qtdqt_ini().encode("utf-8"),
        "TEST_6347.ini": test_ini().encode("utf-8"),
        "OCOM_6347.ini": ocom_ini().encode("utf-8"),
        "OCOM_COMM.dat": bytes(2098),
        TEXT["help"][EN]: help_html(EN).encode("utf-8"),
        TEXT["help"][CN]: help_html(CN).encode("utf-8"),
        os.path.join("Image", "Grid_6347.png"): png(96, 96, grid_pixel),
    }


def main(argv):
    out = argv[1] if len(argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, data in outputs().items():
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
