#!/usr/bin/env python3
"""Turns the user guide (docs/user-guide.md) into the help page the program opens.

Only what the guide uses is understood: headings (#, ##, ###), paragraphs, bullet and numbered
lists, fenced code blocks, tables with a header row, images, links, `code`, **bold** and *italic*.
Text is HTML-escaped, so the page holds nothing the guide did not say. The pictures the guide shows
by a name relative to its folder are copied beside the page (one not there is left out of the copy).

usage: md2html.py INPUT.md OUTPUT.html
"""
import html
import os
import re
import shutil
import sys

STYLE = """
body { font-family: sans-serif; max-width: 60em; margin: 2em auto; padding: 0 1em; line-height: 1.45; }
code, pre { font-family: monospace; background: #f3f3f3; }
pre { padding: 0.6em; overflow-x: auto; }
table { border-collapse: collapse; margin: 0.8em 0; }
th, td { border: 1px solid #bbb; padding: 0.25em 0.6em; text-align: left; vertical-align: top; }
img { max-width: 100%; border: 1px solid #ccc; }
nav li { list-style: none; }
"""


def inline(text):
    """Inline markup of one line of text, escaped first."""
    parts = re.split(r"(`[^`]+`)", text)
    out = []
    for part in parts:
        if part.startswith("`") and part.endswith("`") and len(part) > 1:
            out.append("<code>" + html.escape(part[1:-1]) + "</code>")
            continue
        part = html.escape(part, quote=False)
        part = re.sub(r"!\[([^\]]*)\]\(([^)]+)\)", r'<img alt="\1" src="\2">', part)
        part = re.sub(r"\[([^\]]+)\]\(([^)]+)\)", r'<a href="\2">\1</a>', part)
        part = re.sub(r"\*\*([^*]+)\*\*", r"<strong>\1</strong>", part)
        part = re.sub(r"(?<![*\w])\*([^*\s][^*]*)\*(?!\w)", r"<em>\1</em>", part)
        out.append(part)
    return "".join(out)


def anchor(title):
    return re.sub(r"[^a-z0-9]+", "-", title.lower()).strip("-")


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def convert(lines):
    body = []
    toc = []
    title = "Help"
    paragraph = []
    lists = []  # the open list kinds, innermost last

    def close_paragraph():
        if paragraph:
            body.append("<p>" + inline(" ".join(paragraph)) + "</p>")
            paragraph.clear()

    def close_lists():
        while lists:
            body.append("</li></%s>" % lists.pop())

    i = 0
    while i < len(lines):
        line = lines[i].rstrip("\n")
        stripped = line.strip()
        if stripped.startswith("```"):
            close_paragraph()
            close_lists()
            code = []
            i += 1
            while i < len(lines) and not lines[i].strip().startswith("```"):
                code.append(lines[i].rstrip("\n"))
                i += 1
            body.append("<pre><code>" + html.escape("\n".join(code)) + "</code></pre>")
            i += 1
            continue
        heading = re.match(r"^(#{1,3})\s+(.*)$", line)
        if heading:
            close_paragraph()
            close_lists()
            level = len(heading.group(1))
            text = heading.group(2).strip()
            if level == 1:
                title = text
                body.append("<h1>" + inline(text) + "</h1>")
            else:
                toc.append((level, text))
                body.append('<h%d id="%s">%s</h%d>' % (level, anchor(text), inline(text), level))
            i += 1
            continue
        if stripped.startswith("|") and i + 1 < len(lines) and re.match(r"^\s*\|[\s:|-]+\|\s*$", lines[i + 1]):
            close_paragraph()
            close_lists()
            rows = ["<table>", "<tr>" + "".join("<th>" + inline(c) + "</th>" for c in cells(line)) + "</tr>"]
            i += 2
            while i < len(lines) and lines[i].strip().startswith("|"):
                rows.append("<tr>" + "".join("<td>" + inline(c) + "</td>" for c in cells(lines[i])) + "</tr>")
                i += 1
            rows.append("</table>")
            body.extend(rows)
            continue
        item = re.match(r"^(\s*)([-*]|\d+\.)\s+(.*)$", line)
        if item:
            close_paragraph()
            kind = "ol" if item.group(2)[0].isdigit() else "ul"
            depth = len(item.group(1)) // 2 + 1
            while len(lists) > depth:
                body.append("</li></%s>" % lists.pop())
            if len(lists) == depth and lists[-1] != kind:
                body.append("</li></%s>" % lists.pop())
            if len(lists) < depth:
                body.append("<%s><li>" % kind)
                lists.append(kind)
            else:
                body.append("</li><li>")
            body.append(inline(item.group(3)))
            i += 1
            continue
        if not stripped:
            close_paragraph()
            close_lists()
            i += 1
            continue
        if lists:
            body.append(inline(stripped))
        else:
            paragraph.append(stripped)
        i += 1
    close_paragraph()
    close_lists()

    nav = ["<nav><ul>"]
    for level, text in toc:
        indent = "&nbsp;&nbsp;&nbsp;&nbsp;" if level == 3 else ""
        nav.append('<li>%s<a href="#%s">%s</a></li>' % (indent, anchor(text), inline(text)))
    nav.append("</ul></nav>")
    head = (
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>%s</title>\n"
        "<style>%s</style>\n</head>\n<body>\n" % (html.escape(title), STYLE)
    )
    # The contents go after the title.
    first = body[:1]
    return head + "\n".join(first + nav + body[1:]) + "\n</body>\n</html>\n"


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(sys.argv[1], encoding="utf-8") as source:
        text = source.read()
    page = convert(text.splitlines(keepends=True))
    with open(sys.argv[2], "w", encoding="utf-8") as target:
        target.write(page)
    source_dir = os.path.dirname(os.path.abspath(sys.argv[1]))
    target_dir = os.path.dirname(os.path.abspath(sys.argv[2]))
    for name in re.findall(r"!\[[^\]]*\]\(([^)/:]+)\)", text):
        picture = os.path.join(source_dir, name)
        if os.path.isfile(picture):
            shutil.copyfile(picture, os.path.join(target_dir, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
