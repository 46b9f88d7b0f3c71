#!/usr/bin/env python3
"""Writes DEMO.QWK, the sample packet of the demo.

A ZIP packet with MESSAGES.DAT and CONTROL.DAT stored in capitals, as DOS
mail doors made them: a dozen conferences (numbers below and above 255) and a
few hundred messages written with every kind of reader the program tells
apart, plain board messages without a mark among them, quiplets repeated and
blank ones. The output is the same byte for byte on every run.

Before writing, every message is checked against a small model of the mark
search, so each one is counted as the reader it was written for.

    python3 make_demo_packet.py [--output DEMO.QWK] [--summary]
"""

import argparse
import io
import random
import sys
import zipfile

BBS_NAME = "Harbor Lights BBS"
PACKET_DATE = "12-22-94"
FIXED_ZIP_TIME = (1994, 12, 22, 21, 14, 32)

# (number, name): three numbers above 255. A plain packet carries the 16-bit
# number in the header, and the program finds each in its own row (the DOS
# program read only the low byte: 300 fell into row 44, 1001 and 2000 into
# no row).
CONFERENCES = [
    (0, "Main Board"),
    (1, "Sysop Corner"),
    (2, "General Chat"),
    (5, "Programming"),
    (12, "Offline Readers"),
    (17, "Ham Radio"),
    (44, "Genealogy"),
    (101, "Games and Puzzles"),
    (200, "For Sale"),
    (300, "Internet Mail"),
    (1001, "Relay Hub Chat"),
    (2000, "QNet Backbone"),
]

# How many messages each conference gets (same order as CONFERENCES).
CONFERENCE_WEIGHTS = [40, 12, 45, 35, 40, 20, 20, 25, 18, 14, 10, 8]

QUIPLETS = [
    "A clean desk is a sign of a full wastebasket.",
    "Backup not found: (A)bort (R)etry (P)anic",
    "Modem noise is just the phone line singing.",
    "I'd rather be sailing. Or reading mail offline.",
    "Two wrongs don't make a right, but three lefts do.",
    "Why is it called a shortcut if it takes longer?",
    "Coffee: the other programming language.",
    "My other computer is an abacus.",
    "Time flies like an arrow. Fruit flies like a banana.",
    "Honk if you love 2400 baud.",
    "Press any key to continue... no, not THAT key!",
    "Hard work never hurt anyone, but why risk it?",
    "If at first you don't succeed, read the manual.",
    "The early bird gets the worm; the second mouse gets the cheese.",
    "Tagline under construction. Please excuse the dust.",
    "Never trust a computer you can't throw out a window.",
    "Reality is for people who can't handle offline readers.",
    "I came, I saw, I downloaded.",
    "A day without sunshine is like night.",
    "Keyboard not found. Press F1 to continue.",
    "My dog ate my message base.",
    "Spelling chequer: a tool four the rest of us.",
    "Help! I'm trapped in a tagline factory!",
    "Ham radio: talking to strangers since 1912.",
    "Old genealogists never die, they just lose their lineage.",
    "Always remember you're unique, just like everyone else.",
    "The floggings will continue until morale improves.",
    "Where there's a will, there's a relative.",
    "Chess players do it in sixty-four squares.",
    "Out of memory. We wish to hold the whole sky, but we never will.",
    "It's not a bug, it's an undocumented feature.",
    "Eat right, exercise, die anyway.",
    "Sysops do it on the board.",
    "Caution: tagline may contain nuts.",
    "Disk full. Delete Windows? (Y/N)",
    "A journey of a thousand miles begins with a dial tone.",
    "Nothing is foolproof to a sufficiently talented fool.",
    "The only thing worse than a cold is a cold modem.",
    "Offline reader: the fastest way to read slowly.",
    "He who laughs last thinks slowest.",
    "For sale: parachute. Used once, never opened.",
    "I used to have a handle on life, but it broke.",
]

# A few quiplets that everyone seems to use, to show repeats.
FAVOURITES = [0, 6, 10, 19, 30]

FIRST_NAMES = ["JOHN", "MARY", "PAT", "CHRIS", "DANA", "LEE", "SAM", "ROBIN", "TERRY",
               "JAMIE", "ALEX", "KIM", "JESSE", "MORGAN", "CASEY", "DREW", "FRAN", "GUS"]
LAST_NAMES = ["SMITH", "JONES", "BAKER", "HARPER", "KEELER", "OWENS", "FARRAR", "NASH",
              "VANCE", "ABBOTT", "CROWE", "DUNN", "EWING", "FOSTER", "GRAVES", "HOLT"]
SUBJECTS = ["Re: Hello all", "New member here", "Question about modems", "Weekend plans",
            "Re: Tagline contest", "Pascal help needed", "Re: Offline readers", "Swap meet",
            "Re: Storm last night", "Packet sizes", "Welcome back", "Re: Game night",
            "Antenna for sale", "Family tree software", "Re: Relay delays", "Upload ratios"]
SENTENCES = [
    "Thanks for the help with the setup yesterday.",
    "I finally got the new modem working at full speed.",
    "Has anyone tried the new version of the door yet?",
    "The storm knocked the power out for two hours here.",
    "I will bring the cables to the next meeting.",
    "That sounds like a good plan to me.",
    "My packets have been coming down much faster lately.",
    "Does the board still take new file uploads on weekends?",
    "I agree with what you said in your last message.",
    "We should get together for pizza some Friday.",
    "The tree on my side of the family goes back to 1820.",
    "Anyone interested in a used hard drive, forty megs?",
    "I read all my mail offline now and save a lot of time.",
    "Good to see some new faces in this conference.",
    "The repeater on the hill was down again this morning.",
    "Let me know if you need a copy of the source code.",
    "I think the sysop deserves a medal for keeping this going.",
    "My kids keep calling the board when I am not home.",
    "See you all in the chat conference tonight.",
    "Welcome aboard, glad you found us.",
]
# Lines of real messages that carry no reader mark, for the plain ones.
PLAIN_TRAILERS = [
    " * Origin: The Brook Forest Inn [714] 951-5282 (1:103/950)",
    " * Origin: SlugPoint * Coos Bay, OR USA (1:356/18.2)",
    " * PostLink(tm) v1.06  MIDAS (#887) : RelayNet(tm) Hub",
    "-> I'd like to add a thing that checks if the file is locked",
    "-> Does the \"lock\" occur on the open or the read of the file?",
]

FE = "\xfe"


# A real line of the family's DeLuxe reader, as it was written; the program
# takes its text from the closing square on, so these quiplets begin with it.
REAL_DELUXE = lambda q: " " + FE + " DeLuxe\xfd/386 1.25 #5060 " + FE + " " + q
REAL_DELUXE_USES = 3


def reader_marks():
    """Mark templates by reader kind; each takes the quiplet text."""
    return {
        "ezreader": [lambda q: FE + " EZ 1.20 " + FE + " " + q,
                     lambda q: FE + " EZ 1.31 " + FE + " " + q],
        "qmail": [lambda q: FE + " QDeLuxe\xfd 1.25 " + FE + " " + q,
                  lambda q: FE + " QDeLuxe\xfd 1.25 " + FE + " " + q,
                  lambda q: "* QPro 2.01 " + FE + " " + q,
                  lambda q: "* QPro 2.01 " + FE + " " + q,
                  lambda q: FE + " The Qwiker 1.0 " + FE + " " + q,
                  lambda q: FE + " The Qwiker 1.0 " + FE + " " + q],
        "relaymail": [lambda q: "-> RelayMail " + q],
        "prodoor": [lambda q: "* Via ProDoor 3.44 * Harbor Lights BBS, Portland OR"],
        "qnet": [lambda q: FE + " QNet 2.04: ILink: Harbor Lights BBS " + FE + " Portland OR"],
        "relaynet": [lambda q: "-> RelayNet(tm) #1234 HARBOR -> Portland, Oregon"],
        "pcboard": [lambda q: ""],
    }


# Counter names as the program keeps them, by reader kind.
KIND_COUNTER = {"ezreader": "ez", "qmail": "qmail", "relaymail": "relaymail", "prodoor": "prodoor",
                "qnet": "qnet", "relaynet": "relaynet"}

# How many messages of each kind (the total is the sum of CONFERENCE_WEIGHTS).
KIND_WEIGHTS = [("ezreader", 60), ("qmail", 72), ("relaymail", 32), ("prodoor", 26),
                ("qnet", 20), ("relaynet", 24), ("pcboard", 53)]


def cp437(text):
    return text.encode("latin-1")


def padded(text, width):
    return text[:width].ljust(width).encode("latin-1")


class Message:
    def __init__(self, number, conference, kind, quiplet, body_lines, sender, subject, date):
        self.number = number
        self.conference = conference
        self.kind = kind
        self.quiplet = quiplet  # the text the program should take, or None
        self.body_lines = body_lines
        self.sender = sender
        self.subject = subject
        self.date = date

    def text_bytes(self):
        body = b"".join(cp437(line) + b"\xe3" for line in self.body_lines)
        return body + b" " * (-len(body) % 128)

    def header(self, blocks, logical):
        h = b" "                                   # status: public, unread
        h += padded(str(self.number), 7)
        h += padded(self.date, 8)
        h += padded("21:%02d" % (self.number % 60), 5)
        h += padded("ALL", 25)
        h += padded(self.sender, 25)
        h += padded(self.subject, 25)
        h += padded("", 12)
        h += padded("", 8)
        h += padded(str(blocks), 6)
        h += b"\xe1"
        h += bytes([self.conference & 0xFF, self.conference >> 8])
        h += bytes([logical & 0xFF, logical >> 8])
        h += b" "
        assert len(h) == 128
        return h


def build_messages(rng):
    marks = reader_marks()
    kinds = [k for k, n in KIND_WEIGHTS for _ in range(n)]
    confs = [c for (c, _), n in zip(CONFERENCES, CONFERENCE_WEIGHTS) for _ in range(n)]
    assert len(kinds) == len(confs), (len(kinds), len(confs))
    rng.shuffle(kinds)
    messages = []
    real_deluxe_left = REAL_DELUXE_USES
    for i, (conference, kind) in enumerate(zip(confs, kinds)):
        number = 1000 + i
        body = [rng.choice(SENTENCES) for _ in range(rng.randint(1, 9))]
        quiplet = None
        line_text = ""
        if kind in ("ezreader", "qmail", "relaymail"):
            roll = rng.random()
            if kind != "relaymail" and roll < 0.07:
                quiplet = ""                      # two spaces: a blank quiplet
                line_text = " "
            elif roll < 0.35:
                quiplet = QUIPLETS[rng.choice(FAVOURITES)]
            else:
                quiplet = rng.choice(QUIPLETS)
            if quiplet:
                line_text = quiplet
        template = rng.choice(marks[kind])
        if kind == "qmail" and real_deluxe_left and quiplet:
            real_deluxe_left -= 1
            template = REAL_DELUXE
            quiplet = FE + " " + quiplet
        mark_line = template(line_text)
        if kind in ("prodoor", "qnet", "relaynet"):
            quiplet = None
        lines = body + [""]
        if kind == "pcboard":
            if rng.random() < 0.4:
                lines.append(rng.choice(PLAIN_TRAILERS))
        else:
            lines.append(mark_line)
        if kind in ("prodoor", "qnet") and rng.random() < 0.3:
            lines.append(rng.choice(PLAIN_TRAILERS[:3]))
        sender = rng.choice(FIRST_NAMES) + " " + rng.choice(LAST_NAMES)
        day = 1 + (i * 21) // len(confs)
        messages.append(Message(number, conference, kind, quiplet, lines, sender,
                                rng.choice(SUBJECTS), "12-%02d-94" % day))
    return messages


def packet_header():
    block = "Produced by Qmail...Copyright (c) 1987 by Sparkware.  All Rights Reserved"
    return padded(block, 128)


def build_messages_dat(messages):
    data = bytearray(packet_header())
    logical = 0
    for message in messages:
        # The logical number's bytes are searched like text after the flag:
        # numbering skips the values that read as a mark or a flag.
        logical += 1
        while logical & 0xFF in (0x2A, 0x2D, 0xE1, 0xFE):
            logical += 1
        text = message.text_bytes()
        data += message.header(1 + len(text) // 128, logical)
        data += text
    return bytes(data)


def build_control_dat(total):
    lines = [BBS_NAME, "Portland, OR", "503-555-0142", "Pat Keeper, Sysop", "00000,HARBOR",
             PACKET_DATE[:6] + "1994,21:14:32", "DEMO USER", "", "0", str(total),
             str(len(CONFERENCES) - 1)]
    for number, name in CONFERENCES:
        lines += [str(number), name]
    lines += ["WELCOME", "NEWS", "GOODBYE"]
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


# ---- A model of the scan, to check what the program will make of the packet.

CHUNK = 10240


def at(buf, i):
    return buf[i] if 0 <= i < len(buf) else 0


def mark_class(buf, q):
    """The class of the mark at q, "next" for a header flag, None for no mark."""
    b = [at(buf, q + k) for k in range(9)]
    star_or_fe = b[0] in (ord("*"), 0xFE)
    c = lambda i, ch: b[i] == ord(ch)
    patterns = [
        b[0] == 0xFE and c(2, "E") and c(3, "Z"),
        star_or_fe and c(2, "Q") and c(3, "D"),
        star_or_fe and c(2, "D") and c(3, "e"),
        star_or_fe and c(2, "Q") and c(3, "P"),
        star_or_fe and c(6, "Q") and c(7, "w"),
        c(0, "-") and c(1, ">") and c(8, "M"),
        c(0, "*") and c(6, "P"),
        star_or_fe and c(2, "Q") and c(3, "N"),
        c(0, "-") and c(1, ">") and c(8, "N"),
        b[0] == 0xE1,
    ]
    if not any(patterns):
        return None
    if b[0] == 0xFE and c(2, "E") and c(3, "Z"):
        return "ez"
    if star_or_fe and ((c(2, "Q") and c(3, "D")) or c(3, "P") or (c(2, "D") and c(3, "e"))
                       or (c(6, "Q") and c(7, "w"))):
        return "qmail"
    if c(0, "-") and c(1, ">") and c(8, "M"):
        return "relaymail"
    if c(0, "*") and c(6, "P"):
        return "prodoor"
    if star_or_fe and c(2, "Q") and c(3, "N"):
        return "qnet"
    if c(0, "-") and c(1, ">") and c(8, "N"):
        return "relaynet"
    return "next"


def take_quiplet(buf, q, end):
    """The text taking after a reader mark at q: (text or None, next position)."""
    p = q + 1
    while p < end and not (buf[p] == 0xFE or buf[p] == ord("#") or at(buf, p - 4) == ord("l")):
        p += 1
    if at(buf, p - 17) == 0xFE or at(buf, p - 10) == 0xFE:
        while p < end and buf[p] != 0xFE:
            if buf[p] == ord("#") and (at(buf, p - 15) == ord("D") or at(buf, p - 14) == ord("D")):
                while p < end and buf[p] != ord(" "):
                    p += 1
                break
            p += 1
    if at(buf, p + 4) == ord(":"):
        while p < end and buf[p] != ord(":"):
            p += 1
    while p < end and buf[p] != ord(" "):
        p += 1
    if at(buf, p - 1) == 0xE3 or at(buf, p + 1) == 0xE3:
        return None, p + 1
    while p < end and buf[p] == ord(" "):
        p += 1
    start = p
    while p < end and buf[p] not in (0xE3, 0):
        p += 1
    return bytes(buf[start:p])[:80].decode("latin-1"), p + 1


def recognise(buf, start, end):
    """The marks counted for one message, as [(kind, quiplet text or None)], and
    where the header search goes on."""
    counted = []
    q = start
    while q < end:
        kind = mark_class(buf, q)
        if kind is None:
            q += 1
            continue
        if kind == "next":
            return counted, q
        if kind in ("ez", "qmail", "relaymail"):
            text, after = take_quiplet(buf, q, end)
            counted.append((kind, text))
            if text is None:
                # Counted, but no text: the search goes on in the same message.
                q = after
                continue
            return counted, after
        counted.append((kind, None))
        return counted, q + 1
    return counted, end


def find_flag(buf, pos, end):
    while pos < end:
        if buf[pos] == 0xE1 and pos >= 3 and buf[pos - 1] == buf[pos - 2] == buf[pos - 3] == 0x20:
            return pos
        pos += 1
    return None


def check_each_message(messages, data):
    """Every message, seen whole, is counted as the reader it was written for
    and gives the quiplet text it was written with."""
    expected = {"ezreader": "ez", "qmail": "qmail", "relaymail": "relaymail", "prodoor": "prodoor",
                "qnet": "qnet", "relaynet": "relaynet", "pcboard": None}
    pos = 128
    for message in messages:
        flag = pos + 122
        counted, _ = recognise(data, flag + 1, len(data))
        want = expected[message.kind]
        kinds = [kind for kind, _ in counted]
        if kinds != ([want] if want else []):
            sys.exit("message %d (%s) would count as %s" % (message.number, message.kind, kinds))
        if message.quiplet is not None and counted[0][1] != message.quiplet:
            sys.exit("message %d: quiplet %r, wanted %r" % (message.number, counted[0][1], message.quiplet))
        pos = flag + 6 + len(message.text_bytes())


def scan_in_chunks(data, conference_numbers):
    """What the program counts: chunks of 10240 bytes, the conference's 16 bits."""
    rows = {n: {"messages": 0, "ez": 0, "qmail": 0, "relaymail": 0, "prodoor": 0, "qnet": 0,
                "relaynet": 0} for n in conference_numbers}
    stored = set()
    taken = 0
    for base in range(0, len(data), CHUNK):
        chunk = bytearray(data[base:base + CHUNK]) + bytes(CHUNK - len(data[base:base + CHUNK]) + 1)
        pos = 0
        while True:
            f = find_flag(chunk, pos, CHUNK)
            if f is None:
                break
            # The two bytes after the flag, low byte first; the byte after the chunk is zero.
            conference = chunk[f + 1] | (chunk[f + 2] << 8 if f + 2 < len(chunk) else 0)
            if conference >= 0x8000:
                conference -= 0x10000
            if conference not in rows:
                pos = f + 1
                continue
            row = rows[conference]
            row["messages"] += 1
            counted, pos = recognise(chunk, f + 1, CHUNK)
            for kind, text in counted:
                row[kind] += 1
                if text is not None:
                    stored.add(text)
                    taken += 1
    return rows, stored, taken


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", default="DEMO.QWK")
    parser.add_argument("--summary", action="store_true", help="print what the program should count")
    args = parser.parse_args()

    rng = random.Random(1994)
    messages = build_messages(rng)
    data = build_messages_dat(messages)
    check_each_message(messages, data)
    control = build_control_dat(len(messages))

    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as packet:
        for name, payload in (("MESSAGES.DAT", data), ("CONTROL.DAT", control)):
            info = zipfile.ZipInfo(name, FIXED_ZIP_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0   # made on DOS
            info.external_attr = 0x20
            packet.writestr(info, payload)
    with open(args.output, "wb") as f:
        f.write(out.getvalue())

    if args.summary:
        rows, stored, taken = scan_in_chunks(data, [n for n, _ in CONFERENCES])
        print("%d messages, %d bytes of MESSAGES.DAT" % (len(messages), len(data)))
        for number, name in CONFERENCES:
            row = rows.get(number)
            pcboard = row["messages"] - row["ez"] - row["qmail"] - row["relaymail"] - row["prodoor"]
            print("%5d %-20s msgs %3d  ez %2d  qmail %2d  relaymail %2d  prodoor %2d  pcboard %2d"
                  "  qnet %2d  relaynet %2d" % (number, name, row["messages"], row["ez"], row["qmail"],
                                                 row["relaymail"], row["prodoor"], pcboard, row["qnet"],
                                                 row["relaynet"]))
        texts = sorted(stored)
        print("\n".join("  %r" % t for t in texts if t.startswith(FE) or not t))
        print("quiplet texts taken %d, distinct %d (blank among them: %s)"
              % (taken, len(stored), "yes" if "" in stored else "no"))


if __name__ == "__main__":
    main()
