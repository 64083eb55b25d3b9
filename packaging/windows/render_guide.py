#!/usr/bin/env python3
"""Writes a user guide (Markdown) as a page of its own for the Windows
installer: UTF-8, its pictures beside it in images/, opened from the Start
menu in the system's browser.

Usage: render_guide.py GUIDE.md OUT.html TITLE"""
import re
import sys

import markdown


def main():
    source, target, title = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        body = markdown.markdown(f.read(), extensions=["tables", "fenced_code", "toc"])
    # The other language's guide is installed beside this one, as a page too.
    body = re.sub(r'href="(guide\.[a-z]+)\.md"', r'href="\1.html"', body)
    page = f"""<!DOCTYPE html>
<html lang="{'ko' if '.ko.' in source else 'en'}">
<head>
<meta charset="utf-8">
<title>{title}</title>
<style>
body {{ font-family: "Malgun Gothic", "NanumGothic", sans-serif; max-width: 58em; margin: 2em auto; padding: 0 1em; line-height: 1.55; }}
img {{ max-width: 100%; }}
code, pre {{ font-family: Consolas, monospace; background: #f3f3f3; }}
pre {{ padding: 0.6em; overflow-x: auto; }}
table {{ border-collapse: collapse; }}
td, th {{ border: 1px solid #bbb; padding: 0.2em 0.5em; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""
    with open(target, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
