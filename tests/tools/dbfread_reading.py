#!/usr/bin/env python3
"""Compares an independent reader's values of a table with tarnix-dump's CSV of it.

Usage: dbfread_reading.py TABLE.DBF DUMP.CSV
Reads TABLE.DBF (and its memo file) with dbfread, code page 437, and the CSV that tarnix-dump
wrote for it; prints every value on which they differ and exits 1 when there is one. Records
are paired in file order, the deleted and the others separately, as dbfread gives them.
"""
import csv
import datetime
import sys

from dbfread import DBF


def logical(text):
    if text in ("", "?"):
        return None
    return text in "TtYy"


def expected_from_dump(field, text):
    """tarnix-dump's text of a value as dbfread types it."""
    if field.type == "N":
        if text == "":
            return None
        number = float(text)
        return int(number) if "." not in text else number
    if field.type == "D":
        return datetime.date(int(text[:4]), int(text[4:6]), int(text[6:8])) if text else None
    if field.type == "L":
        return logical(text)
    return text


def main(table_path, dump_path):
    table = DBF(table_path, encoding="cp437", char_decode_errors="strict", lowernames=False)
    with open(dump_path, newline="", encoding="utf-8") as dump_file:
        dumped = list(csv.DictReader(dump_file))
    kept = [row for row in dumped if row["_deleted"] == ""]
    deleted = [row for row in dumped if row["_deleted"] == "*"]
    problems = []
    for label, theirs, ours in (("record", list(table), kept),
                                ("deleted record", list(table.deleted), deleted)):
        if len(theirs) != len(ours):
            problems.append(f"{len(theirs)} {label}s read, {len(ours)} dumped")
            continue
        for record, row in zip(theirs, ours):
            for field in table.fields:
                want = expected_from_dump(field, row[field.name])
                got = record[field.name]
                if field.type == "M" and got is None:
                    got = ""  # no memo block: an empty memo
                if field.type == "N" and want is not None and got is not None:
                    same = abs(float(got) - float(want)) <= 1e-9 * max(1.0, abs(float(want)))
                else:
                    same = got == want
                if not same:
                    problems.append(f"{label} {row['_recno']} {field.name}: "
                                    f"dbfread {got!r}, tarnix-dump {want!r}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
