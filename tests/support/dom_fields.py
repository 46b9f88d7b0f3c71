#!/usr/bin/env python3
"""Reads a web page of quiplets as a browser left it (Chromium's --dump-dom)
and prints what a test compares, one item a line, fields split by tabs and
each text as JSON with non-ASCII characters escaped:

  element   TAG                      every element of the page, by its tag
  body      NAME  VALUE              every attribute of <body>
  title     TEXT
  row       PART  CELL  CELL ...     rows of the usage table (head, body, foot)
  bar       CHART READER COUNT WIDTH bars of the charts, WIDTH from the style
  analyzed  TEXT
  summary   LABEL COUNT
  quiplet   TEXT  COUNT
  program   TABLE NAME  COUNT         rows of the census's tables ("Messages Counted" too)
"""
import html.parser
import json
import re
import sys


def text(value):
    return json.dumps(value, ensure_ascii=True)


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []  # (tag, attributes) of the open elements
        self.out = []
        self.collecting = None  # the text being gathered for the innermost item
        self.row = None
        self.part = None
        self.chart = None
        self.bar = None
        self.summary_label = None
        self.bar_width = "none"
        self.quiplet = None
        self.table = None
        self.program = None

    def inside(self, tag=None, cls=None, ident=None):
        for open_tag, attributes in self.stack:
            classes = (attributes.get("class") or "").split()
            if ((tag is None or open_tag == tag) and (cls is None or cls in classes)
                    and (ident is None or attributes.get("id") == ident)):
                return True
        return False

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        self.out.append(("element", tag))
        if tag == "body":
            for name, value in attrs:
                self.out.append(("body", name, text(value or "")))
        if tag not in ("meta", "br", "link", "img", "input", "hr"):
            self.stack.append((tag, attributes))
        classes = (attributes.get("class") or "").split()
        if tag in ("thead", "tbody", "tfoot"):
            self.part = tag[1:]
        elif tag == "tr" and self.inside(ident="usage"):
            self.row = []
        elif tag in ("td", "th") and self.row is not None:
            self.collecting = ""
        elif tag == "h3" and (self.inside(ident="charts") or self.inside(ident="programs")):
            self.collecting = ""
        elif tag == "tr" and self.inside(ident="programs"):
            self.program = []
        elif tag in ("td", "th") and self.program is not None:
            self.collecting = ""
        elif tag == "div" and "bar" in classes:
            self.bar = []
        elif tag == "span" and self.bar is not None and "fill" in classes:
            width = re.search(r"width:\s*([0-9.]+)%", attributes.get("style") or "")
            self.bar_width = width.group(1) if width else "none"
        elif tag == "span" and self.bar is not None and "track" not in classes:
            self.collecting = ""
        elif tag == "p" and "analyzed" in classes:
            self.collecting = ""
        elif tag in ("dt", "dd") and self.inside(cls="summary"):
            self.collecting = ""
        elif tag == "li" and self.inside(cls="quiplets"):
            self.quiplet = []
        elif tag == "span" and self.quiplet is not None:
            self.collecting = ""
        elif tag == "title":
            self.collecting = ""

    def handle_endtag(self, tag):
        while self.stack:
            open_tag, _ = self.stack.pop()
            if open_tag == tag:
                break
        gathered = self.collecting
        if tag in ("td", "th") and self.row is not None and gathered is not None:
            self.row.append(text(gathered))
        elif tag == "tr" and self.row is not None:
            self.out.append(("row", self.part) + tuple(self.row))
            self.row = None
        elif tag == "h3" and gathered is not None:
            if self.inside(ident="programs"):
                self.table = gathered
            else:
                self.chart = gathered
        elif tag in ("td", "th") and self.program is not None and gathered is not None:
            self.program.append(gathered)
        elif tag == "tr" and self.program is not None:
            if self.part != "head":
                self.out.append(("program", text(self.table)) + tuple(text(cell) for cell in self.program))
            self.program = None
        elif tag == "span" and self.bar is not None and gathered is not None:
            self.bar.append(gathered)
        elif tag == "span" and self.quiplet is not None and gathered is not None:
            self.quiplet.append(gathered)
        elif tag == "div" and self.bar is not None:
            label, count = (self.bar + ["", ""])[:2]
            self.out.append(("bar", text(self.chart), text(label), text(count), self.bar_width))
            self.bar = None
        elif tag == "p" and gathered is not None:
            self.out.append(("analyzed", text(gathered)))
        elif tag == "dt" and gathered is not None:
            self.summary_label = gathered
        elif tag == "dd" and gathered is not None:
            self.out.append(("summary", text(self.summary_label), text(gathered)))
        elif tag == "li" and self.quiplet is not None:
            self.out.append(("quiplet",) + tuple(text(part) for part in self.quiplet))
            self.quiplet = None
        elif tag == "title" and gathered is not None:
            self.out.append(("title", text(gathered)))
        if tag in ("td", "th", "h3", "span", "p", "dt", "dd", "li", "title"):
            self.collecting = None

    def handle_data(self, data):
        if self.collecting is not None:
            self.collecting += data


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        page = Page()
        page.feed(f.read())
        page.close()
    for item in page.out:
        print("\t".join(item))
    return 0


if __name__ == "__main__":
    sys.exit(main())
